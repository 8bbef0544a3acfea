#include "CliOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>

#include "CliWords.h"
#include "Gif2VideoClass.h"
#include "MemoryBudget.h"
#include "OutputLength.h"
#include "OutputTitle.h"
#include "PlannedOutputs.h"
#include "TaskDefaults.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"
#include "util/Rounding.h"
#include "video/EncoderLimits.h"
#include "video/VideoOutputInfo.h"

namespace framvex::cli {

namespace {

// More would only crowd the memory: each task holds its frames and its encoder.
constexpr int kMaxJobs = 256;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

[[noreturn]] void BadValue(const std::string& option, const std::string& text, const std::string& why) {
  RaiseError("Bad value for " + option + ": \"" + text + "\" (" + why + ")");
}

long long ParseWhole(const std::string& option, const std::string& text, long long minimum, long long maximum,
                     const std::string& range) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) BadValue(option, text, range);
  if (ec != std::errc() || end != text.data() + text.size()) BadValue(option, text, "not a whole number; " + range);
  if (value < minimum || value > maximum) BadValue(option, text, range);
  return value;
}

int ParseInt(const std::string& option, const std::string& text, int minimum, int maximum, const std::string& range) {
  return static_cast<int>(ParseWhole(option, text, minimum, maximum, range));
}

double ParseSpeed(const std::string& text) {
  const std::string why = "a number above 0: 1 plays at the GIF's own speed, 2 twice as fast";
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value <= 0)
    BadValue("--speed", text, why);
  return value;
}

bool ImageFormatWord(const std::string& word, TGPImageType& kind) {
  const std::string w = Lower(word);
  if (w == "png") kind = gitPNG;
  else if (w == "jpeg" || w == "jpg") kind = gitJPEG;
  else if (w == "bmp" || w == "bitmap") kind = gitBMP;
  else return false;
  return true;
}

bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Why an input cannot be converted, in the words of what was given; "" when it is a picture.
std::string InputProblem(const std::string& input) {
  std::error_code error;
  const auto status = std::filesystem::status(input, error);
  if (!std::filesystem::exists(status)) return "\"" + input + "\" not found";
  if (std::filesystem::is_directory(status)) return "\"" + input + "\" is a folder, not a picture";
  if (const std::string refusal = NotARegularFileText(input); !refusal.empty()) return refusal;
  if (::access(input.c_str(), R_OK) != 0) return "Cannot read \"" + input + "\": permission denied";
  if (ImageType(input) == ikUnknown) {
    const std::string what = Lower(ExtractFileExt(input)) == ".gif" ? "is not a GIF" : "is not a picture";
    return "\"" + input + "\" " + what + ": its content is none of GIF, BMP, JPEG or PNG";
  }
  return {};
}

const std::vector<TOptionName>& KnownOptions() {
  static const std::vector<TOptionName> known = {
      {"--help", "-h", false},      {"--version", "", false},     {"--fps", "", true},
      {"--encoder", "", true},      {"--bitrate", "", true},      {"--size", "", true},
      {"--speed", "", true},        {"--loop-times", "", true},   {"--duration", "", true},
      {"--music", "", true},        {"--no-loop-audio", "", false}, {"--background", "", true},
      {"--quiet", "-q", false},     {"--overwrite", "", false},   {"--jobs", "", true},
      {"--memory", "", true},
  };
  return known;
}

// Two inputs of one run must not write the same file; refused before anything is written.
void RefuseClashes(std::vector<TCliTask>& tasks, TConvertMode mode) {
  std::vector<const TConvertFlagV*> records;
  for (const TCliTask& t : tasks) records.push_back(t.Problem.empty() ? &t.Flag : nullptr);
  std::vector<TUnlistedOutput> unlisted;
  const std::optional<TOutputClash> clash = FindOutputClash(records, mode, &unlisted);
  if (clash) {
    RaiseError("\"" + tasks[clash->First].Input + "\" and \"" + tasks[clash->Second].Input + "\" would both write \"" +
               clash->File + "\"; convert them into different folders");
  }
  for (const TUnlistedOutput& u : unlisted) tasks[u.Index].Problem = u.Reason;
}

}  // namespace

std::string UsageText() {
  return "usage: framvex-convert [options] INPUT OUTPUT.avi\n"
         "       framvex-convert [options] INPUT... OUTDIR/\n"
         "       framvex-convert [options] INPUT... OUTDIR/ png|jpeg|bmp [QUALITY]\n"
         "Converts GIF animations (and BMP, JPEG or PNG pictures) to AVI videos, or writes each\n"
         "GIF's frames as numbered pictures in OUTDIR: INPUTNAME_1 up to the frame count, with as\n"
         "many digits as the count has (anim_01 ... anim_12); JPEG QUALITY 0-100, default 90.\n"
         "options for videos:\n"
         "  --fps N                frames per second (default 25)\n"
         "  --encoder NAME         video encoder (default mpeg4)\n"
         "  --bitrate BPS          video bit rate in bit/s (default: High quality for the size)\n"
         "  --size WxH             output frame size (default: the picture's own size); each side\n"
         "                         is stretched up to a multiple of 4\n"
         "  --speed X              playback speed factor above 0 (default 1, the GIF's own speed)\n"
         "  --loop-times N         extra replays of the animation\n"
         "  --duration hh:mm:ss.zzz  output duration\n"
         "  --music FILE           background music\n"
         "  --no-loop-audio        play the music once instead of repeating it\n"
         "  --background RRGGBB    background colour instead of the GIF's own (videos, and a\n"
         "                         GIF's frames as JPEG or BMP pictures)\n"
         "options for both:\n"
         "  --overwrite            replace existing outputs without asking\n"
         "  --jobs N               tasks converted side by side (default: one per core it may\n"
         "                         use); lines and questions still come in the inputs' order\n"
         "  --memory SIZE          what the tasks side by side may take together, by the\n"
         "                         estimate of each from its picture's size (default: three\n"
         "                         quarters of the machine's memory), e.g. 8G or 512M\n"
         "  -q, --quiet            print nothing but errors\n"
         "  --help, -h             show this text\n"
         "  --version              show the program's version\n"
         "Options take their value as --opt VALUE or --opt=VALUE; after -- every word is a file.\n"
         "A video lasts at most " + std::to_string(kMaxOutputSeconds / 3600) + " hours.\n"
         "Exit status: 0 all converted (or skipped as existing); 1 some input failed, or the\n"
         "answer c cancelled the run; 2 the command line was refused and nothing was converted;\n"
         "128 + the signal's number when SIGINT (130), SIGTERM (143) or SIGHUP (129) cancelled it.\n";
}

std::string VersionText() { return std::string("framvex-convert ") + FramvexVersion() + "\n"; }

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions result;
  // What the engine's default task leaves to the options; the rest comes from DefaultTaskFlag.
  TTaskDefaults defaults;
  std::string encoder;
  TConvertFlagV base;
  long long bitrate = 0;  // --bitrate as given; the encoder's limits decide below
  std::vector<std::string> videoOnly;  // options given that only a video uses
  bool backgroundGiven = false;

  const TCommandWords words = SplitCommandLine(args, KnownOptions());
  // The files; a word before "--" that looks like an option is none we know.
  std::vector<std::string> positional;
  bool filesOnly = false;
  for (const std::string& word : words.Others) {
    if (!filesOnly && word == "--") {
      filesOnly = true;
      continue;
    }
    if (!filesOnly && word.size() > 1 && word[0] == '-') RaiseError("Unknown option " + word.substr(0, word.find('=')));
    positional.push_back(word);
  }
  for (const TGivenOption& given : words.Options) {
    const std::string& a = given.Name;
    auto value = [&] { return given.Value; };
    if (a == "--help") {
      result.ShowHelp = true;
      return result;
    } else if (a == "--version") {
      result.ShowVersion = true;
      return result;
    } else if (a == "--fps") {
      defaults.FPS = ParseInt(a, value(), 1, INT_MAX, "frames per second, at least 1");
    } else if (a == "--encoder") {
      encoder = value();
      if (encoder.empty() || TVideoOutputInfo::VideoEncoderCode(encoder).empty())
        RaiseError("There is no video encoder \"" + encoder + "\"; AVI videos here take: " +
                   TVideoOutputInfo(vfAVI).AvailableVideoEncoder());
    } else if (a == "--bitrate") {
      bitrate = ParseWhole(a, value(), 1, LLONG_MAX, "bit/s, a whole number above 0");
      defaults.Quality = vqCustom;
    } else if (a == "--size") {
      const std::string v = value();
      const auto x = v.find_first_of("xX*");
      if (x == std::string::npos) BadValue(a, v, "use WxH, e.g. 320x240");
      const std::string range = "width and height are whole numbers of at least 1, as in 320x240";
      int side[2] = {0, 0};
      const std::string parts[2] = {v.substr(0, x), v.substr(x + 1)};
      for (int k = 0; k < 2; ++k) {
        const auto [end, ec] = std::from_chars(parts[k].data(), parts[k].data() + parts[k].size(), side[k]);
        if (ec != std::errc() || end != parts[k].data() + parts[k].size() || side[k] < 1) BadValue(a, v, range);
      }
      defaults.Width = side[0];
      defaults.Height = side[1];
    } else if (a == "--speed") {
      base.Speed = ParseSpeed(value());
    } else if (a == "--loop-times") {
      base.LoopTimes = ParseInt(a, value(), 0, 1000000000, "a whole number of replays, 0 or more");
      base.LoopDuration = 0;
    } else if (a == "--duration") {
      const std::string v = value();
      base.LoopDuration = StrToPTS(v, 3);
      if (base.LoopDuration <= 0) BadValue(a, v, "a duration above 0, as hh:mm:ss.zzz");
      if (base.LoopDuration > kMaxOutputSeconds * Unit_Nano)
        BadValue(a, v, "the longest video made is " + std::to_string(kMaxOutputSeconds / 3600) + " hours");
      base.LoopTimes = 0;
    } else if (a == "--music") {
      base.AudioFile = value();
      if (!FileExists(base.AudioFile)) {
        RaiseError(DirectoryExists(base.AudioFile) ? "The music \"" + base.AudioFile + "\" is a folder, not a file"
                                                   : "Music file not found: \"" + base.AudioFile + "\"");
      }
      if (const std::string reason = NotAFileReason(base.AudioFile); !reason.empty())
        RaiseError("The music file \"" + base.AudioFile + "\" cannot be opened: " + reason);
    } else if (a == "--no-loop-audio") {
      base.LoopAudio = false;
    } else if (a == "--background") {
      std::string v = value();
      if (!v.empty() && v[0] == '#') v.erase(0, 1);
      if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
        BadValue(a, v, "use RRGGBB, e.g. FF8000");
      const unsigned rgb = static_cast<unsigned>(std::stoul(v, nullptr, 16));
      base.BackColor = RGBColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
      base.AutoBackColor = false;
      backgroundGiven = true;
      continue;
    } else if (a == "--quiet") {
      result.Quiet = true;
      continue;
    } else if (a == "--overwrite") {
      result.Overwrite = true;
      continue;
    } else if (a == "--memory") {
      const std::string v = value();
      result.MemoryBytes = ParseMemorySize(v);
      if (result.MemoryBytes < 0) BadValue(a, v, "a size from 64M up, such as 512M or 8G");
      continue;
    } else if (a == "--jobs") {
      result.Jobs = static_cast<size_t>(ParseInt(a, value(), 1, kMaxJobs, "tasks side by side, 1 to " + std::to_string(kMaxJobs)));
      continue;
    } else {
      RaiseError("Unknown option " + a);
    }
    videoOnly.push_back(a);
  }

  // Image series: ... OUTDIR png|jpeg|bmp [QUALITY]
  TGPImageType kind = gitPNG;
  size_t n = positional.size();
  int quality = 90;
  bool series = false;
  bool qualityGiven = false;
  if (n >= 3 && IsNumber(positional[n - 1]) && ImageFormatWord(positional[n - 2], kind)) {
    quality = ParseInt("QUALITY", positional[n - 1], 0, 100, "0 to 100");
    series = true;
    qualityGiven = true;
    n -= 2;
  } else if (n >= 3 && ImageFormatWord(positional[n - 1], kind)) {
    series = true;
    n -= 1;
  }
  if (n < 2) RaiseError("Give at least one input and an output");
  const std::string output = positional[n - 1];
  const std::vector<std::string> inputs(positional.begin(), positional.begin() + static_cast<ptrdiff_t>(n - 1));

  if (series) {
    const std::string word = Lower(positional[n]);
    if (!videoOnly.empty())
      RaiseError(videoOnly.front() + " applies to videos only; " + word + " pictures keep each frame as the GIF shows it");
    if (backgroundGiven && kind == gitPNG)
      RaiseError("--background does nothing for PNG pictures: they keep the GIF's transparency");
    if (qualityGiven && kind != gitJPEG) RaiseError("A QUALITY applies to JPEG pictures only");
    if (FileExists(output)) RaiseError("The output folder \"" + output + "\" is a file");
  }

  // Several inputs, or an output that names a folder: one video per input in that folder.
  const bool toFolder = !series && (output.back() == '/' || DirectoryExists(output));
  if (!series && !toFolder) {
    if (inputs.size() > 1)
      RaiseError("Several inputs need an output folder (a name ending in /), not \"" + output + "\"");
    if (Lower(ExtractFileExt(output)) != ALL_VFS[vfAVI].Ext)
      RaiseError("The output must be an AVI file (name ending in .avi) or a folder: " + output);
    if (const std::string problem = OutputTitleProblem(PureFileName(output)); !problem.empty())
      RaiseError("Bad output file name \"" + output + "\": " + problem);
  }
  // The engine's default task, with what the options changed: every task of this command line
  // is made here. Facts stand in for a picture's own when the check below has none.
  auto taskOf = [&](const std::string& input, const TInputFacts* facts) {
    TConvertFlagV task = facts ? DefaultTaskFlag(input, *facts, defaults) : DefaultTaskFlag(input, defaults);
    if (!encoder.empty()) task.VideoConfig.VideoCodec = encoder;
    task.Speed = base.Speed;
    task.LoopTimes = base.LoopTimes;
    task.LoopDuration = base.LoopDuration;
    task.AudioFile = base.AudioFile;
    task.LoopAudio = base.LoopAudio;
    task.AutoBackColor = base.AutoBackColor;
    if (!base.AutoBackColor) task.BackColor = base.BackColor;
    return task;
  };

  if (!series && (!encoder.empty() || defaults.FPS > 0 || defaults.Width > 0 || defaults.Quality == vqCustom)) {
    // What was given is checked once, before anything runs, by the rule every client asks;
    // the pictures' own sizes (and the rates made for them) are checked in their turn.
    TInputFacts anyPicture;
    anyPicture.Kind = ikGIF;
    anyPicture.Width = anyPicture.Height = 16;
    TConvertFlagV given = taskOf(std::string(), &anyPicture);
    given.VideoConfig.VideoBitrate = 0;
    std::string problem = PlannedOutputProblem(given, cmVideo);
    // A rate past the task's 32-bit field is asked of the rule alone.
    if (problem.empty() && defaults.Quality == vqCustom)
      problem = VideoBitrateProblem(given.VideoConfig.VideoCodec, bitrate);
    if (!problem.empty()) RaiseError(problem);
    if (defaults.Quality == vqCustom) defaults.CustomBitrate = static_cast<int>(bitrate);
  }

  result.Mode = series ? cmImageSerial : cmVideo;
  for (const std::string& input : inputs) {
    TCliTask entry;
    entry.Input = input;
    entry.Problem = InputProblem(input);
    if (entry.Problem.empty()) {
      try {
        entry.Flag = taskOf(input, nullptr);
      } catch (const std::exception& e) {
        entry.Problem = e.what();
      }
    }
    entry.Flag.InputFile = input;
    // A still picture is written as it is; only a GIF's frames are composed over a background.
    if (series && backgroundGiven && entry.Problem.empty() && ImageType(input) != ikGIF)
      entry.Problem = "--background does nothing for the still picture \"" + input + "\": it applies to GIFs";
    if (series) {
      entry.Flag.OutputPath = AddDirChar(output);
      entry.Flag.ImageFormat = kind;
      entry.Flag.ImageQuality = static_cast<uint8_t>(quality);
      entry.Flag.ImagePrefix = PureFileName(input) + "_";
    } else {
      entry.Flag.OutputPath = toFolder ? AddDirChar(output) + PureFileName(input) + ALL_VFS[vfAVI].Ext : output;
    }
    result.Tasks.push_back(std::move(entry));
  }
  RefuseClashes(result.Tasks, result.Mode);
  return result;
}

}  // namespace framvex::cli
