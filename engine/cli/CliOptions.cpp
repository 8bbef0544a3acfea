#include "CliOptions.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "CliWords.h"
#include "Gif2VideoClass.h"
#include "ImageFormatWords.h"
#include "InputCheck.h"
#include "MusicFile.h"
#include "OutputLength.h"
#include "OutputTitle.h"
#include "PlannedOutputs.h"
#include "TaskDefaults.h"
#include "TaskLimits.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"
#include "util/FileUtils.h"

namespace framvex::cli {

namespace {

// Works byte by byte. The unsigned char parameter matters: tolower is undefined for the negative
// values a plain char can hold.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool LooksLikeFolder(const std::string& word) { return word.back() == '/' || DirectoryExists(word); }

// The words after the options, as one of the three forms. CLI11 takes no part here: the
// series form is known by its last words, after any number of inputs.
struct TForm {
  std::vector<std::string> Inputs;
  std::string Output;
  bool Series = false;
  TGPImageType Kind = gitPNG;
  std::string FormatWord;  // as typed, for the messages
  int Quality = kDefaultImageQuality;
  bool QualityGiven = false;
  bool ToFolder = false;  // videos: one per input in the folder Output
};

TForm ReadForm(const std::vector<std::string>& files) {
  TForm form;
  size_t n = files.size();
  const auto format = [&](size_t at) { return n >= 3 ? ImageFormatOfWord(files[at]) : std::nullopt; };
  if (const std::optional<TGPImageType> kind = format(n - 1)) {
    form.Series = true;
    form.Kind = *kind;
    form.FormatWord = files[n - 1];
    n -= 1;
  } else if (const std::optional<TGPImageType> kind = format(n - 2)) {
    // The word after the format is its QUALITY, whatever it is: a number, or 90.
    const std::string& word = files[n - 1];
    form.Quality = ImageQualityOfWord(word);
    if (form.Quality < 0 || form.Quality > 100)
      RaiseError("Bad value for QUALITY: \"" + word + "\" (0 to 100; 0 gives " + std::to_string(kDefaultImageQuality) + ")");
    form.Series = true;
    form.Kind = *kind;
    form.FormatWord = files[n - 2];
    form.QualityGiven = true;
    n -= 2;
  }
  if (n < 2) RaiseError("Give at least one input and an output");
  form.Output = files[n - 1];
  form.Inputs.assign(files.begin(), files.begin() + static_cast<ptrdiff_t>(n - 1));
  // Several inputs, or an output that names a folder: one video per input in that folder.
  form.ToFolder = !form.Series && LooksLikeFolder(form.Output);
  return form;
}

// What the options and the form refuse together, before any input is read.
void CheckForm(const TForm& form, const TGivenOptions& given) {
  if (form.Series) {
    const std::string word = Lower(form.FormatWord);
    if (!given.VideoOnly.empty())
      RaiseError(given.VideoOnly.front() + " applies to videos only; " + word + " pictures keep each frame as the GIF shows it");
    if (given.BackgroundGiven && form.Kind == gitPNG)
      RaiseError("--background does nothing for PNG pictures: they keep the GIF's transparency");
    if (form.QualityGiven && form.Kind != gitJPEG) RaiseError("A QUALITY applies to JPEG pictures only");
    if (FileExists(form.Output)) RaiseError("The output folder \"" + form.Output + "\" is a file");
    return;
  }
  if (form.ToFolder) return;
  // "anim.gif out/ gif": a picture format misspelt after the output folder.
  if (form.Inputs.size() > 1 && form.Output.find('/') == std::string::npos && LooksLikeFolder(form.Inputs.back()))
    RaiseError("\"" + form.Output + "\" after the output folder \"" + form.Inputs.back() +
               "\" is no picture format: use png, jpeg (or jpg) or bmp (or bitmap)");
  if (form.Inputs.size() > 1)
    RaiseError("Several inputs need an output folder (a name ending in /), not \"" + form.Output + "\"");
  if (Lower(ExtractFileExt(form.Output)) != ALL_VFS[vfAVI].Ext)
    RaiseError("The output must be an AVI file (name ending in .avi) or a folder: " + form.Output);
  if (const std::string problem = OutputTitleProblem(PureFileName(form.Output)); !problem.empty())
    RaiseError("Bad output file name \"" + form.Output + "\": " + problem);
}

// The settings given, checked once before anything runs by the rule every client asks; the
// pictures' own sizes (and the rates made for them) are checked in their turn. Music that
// gives no sound would fail every input in its turn: it is asked once here too.
void CheckSettings(const TForm& form, TGivenOptions& given) {
  if (!given.Base.AudioFile.empty())
    if (const std::string problem = MusicFileProblem(given.Base.AudioFile); !problem.empty()) RaiseError(problem);
  TTaskDefaults& defaults = given.Defaults;
  const bool custom = defaults.Quality == vqCustom;
  if (form.Series || (given.Encoder.empty() && defaults.FPS <= 0 && defaults.Width <= 0 && !custom)) return;
  TVideoOutputConfig video = DefaultsVideoConfig(defaults);
  if (!given.Encoder.empty()) video.VideoCodec = given.Encoder;
  if (const std::string problem = VideoSettingsProblem(video, custom ? given.Bitrate : 0); !problem.empty())
    RaiseError(problem);
  if (custom) defaults.CustomBitrate = static_cast<int>(given.Bitrate);
}

// The engine's default task of Input, with what the options changed.
TConvertFlagV TaskOf(const std::string& input, const TGivenOptions& given) {
  TConvertFlagV task = DefaultTaskFlag(input, given.Defaults);
  const TConvertFlagV& base = given.Base;
  if (!given.Encoder.empty()) task.VideoConfig.VideoCodec = given.Encoder;
  task.Speed = base.Speed;
  task.LoopTimes = base.LoopTimes;
  task.LoopDuration = base.LoopDuration;
  task.AudioFile = base.AudioFile;
  task.LoopAudio = base.LoopAudio;
  task.AutoBackColor = base.AutoBackColor;
  if (!base.AutoBackColor) task.BackColor = base.BackColor;
  return task;
}

// One input's task, or why it cannot be converted: it fails alone, in its turn.
TCliTask MakeTask(const std::string& input, const TForm& form, const TGivenOptions& given) {
  TCliTask entry;
  entry.Input = input;
  entry.Problem = CheckInputFile(input).Problem;
  if (entry.Problem.empty()) {
    try {
      entry.Flag = TaskOf(input, given);
    } catch (const std::exception& e) {
      entry.Problem = e.what();
    }
  }
  entry.Flag.InputFile = input;
  // A still picture is written as it is; only a GIF's frames are composed over a background.
  if (form.Series && given.BackgroundGiven && entry.Problem.empty() && ImageType(input) != ikGIF)
    entry.Problem = "--background does nothing for the still picture \"" + input + "\": it applies to GIFs";
  if (form.Series) {
    entry.Flag.OutputPath = AddDirChar(form.Output);
    entry.Flag.ImageFormat = form.Kind;
    entry.Flag.ImageQuality = static_cast<uint8_t>(form.Quality);
    entry.Flag.ImagePrefix = SeriesPrefix(input);
  } else {
    entry.Flag.OutputPath =
        form.ToFolder ? VideoOutputFile(AddDirChar(form.Output), DefaultOutputTitle(input), vfAVI) : form.Output;
  }
  return entry;
}

// Two inputs of one run must not write the same file; refused before anything is written.
void RefuseClashes(std::vector<TCliTask>& tasks, TConvertMode mode) {
  // Tasks that already have a Problem go in as null rather than being left out, so an index into
  // records is also an index into tasks. The pointers lead into the vector, which must not grow
  // while they are in use.
  std::vector<const TConvertFlagV*> records;
  for (const TCliTask& t : tasks) records.push_back(t.Problem.empty() ? &t.Flag : nullptr);
  std::vector<TUnlistedOutput> unlisted;
  const std::optional<TOutputClash> clash = FindOutputClash(records, mode, &unlisted);
  if (clash) {
    RaiseError("\"" + tasks[clash->First].Input + "\" and \"" + tasks[clash->Second].Input + "\" would both write \"" +
               clash->File + "\"; convert them into different folders");
  }
  // Fails this one input with the reason given, unlike a clash, which refuses the whole command
  // line.
  for (const TUnlistedOutput& u : unlisted) tasks[u.Index].Problem = u.Reason;
}

}  // namespace

std::string UsageText() {
  return "usage: framvex-convert [options] INPUT OUTPUT.avi\n"
         "       framvex-convert [options] INPUT... OUTDIR/\n"
         "       framvex-convert [options] INPUT... OUTDIR/ png|jpeg|bmp [QUALITY]\n"
         "Converts GIF animations (and BMP, JPEG or PNG pictures) to AVI videos, or writes each\n"
         "GIF's frames as numbered pictures in OUTDIR: INPUTNAME_1 up to the frame count, with as\n"
         "many digits as the count has (anim_01 ... anim_12).\n" +
         ImageWordsHelpText() + OptionsHelpText() +
         "Options take their value as --opt VALUE or --opt=VALUE; after -- every word is a file.\n"
         "A video lasts at most " + std::to_string(kMaxOutputSeconds / 3600) + " hours.\n"
         "Exit status: 0 all converted (or skipped as existing); 1 some input failed, or the\n"
         "answer c cancelled the run; 2 the command line was refused and nothing was converted;\n"
         "128 + the signal's number when SIGINT (130), SIGTERM (143) or SIGHUP (129) cancelled it.\n";
}

std::string VersionText() { return std::string("framvex-convert ") + FramvexVersion() + "\n"; }

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions result;
  TGivenOptions given = ReadOptions(args);
  result.ShowHelp = given.Help;
  result.ShowVersion = given.Version;
  if (given.Help || given.Version) return result;
  result.Quiet = given.Quiet;
  result.Overwrite = given.Overwrite;
  result.Jobs = given.Jobs;
  result.MemoryBytes = given.MemoryBytes;
  const TForm form = ReadForm(given.Files);
  CheckForm(form, given);
  CheckSettings(form, given);
  result.Mode = form.Series ? cmImageSerial : cmVideo;
  for (const std::string& input : form.Inputs) result.Tasks.push_back(MakeTask(input, form, given));
  RefuseClashes(result.Tasks, result.Mode);
  return result;
}

}  // namespace framvex::cli
