#include "CliOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>

#include "Gif2VideoClass.h"
#include "OutputLength.h"
#include "OutputTitle.h"
#include "SeriesFiles.h"
#include "TaskDefaults.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/Rounding.h"
#include "video/EncoderLimits.h"
#include "video/VideoOutputInfo.h"

namespace framvex::cli {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

[[noreturn]] void BadValue(const std::string& option, const std::string& text, const std::string& why) {
  RaiseError("Bad value for " + option + ": \"" + text + "\" (" + why + ")");
}

int ParseInt(const std::string& option, const std::string& text, int minimum, int maximum, const std::string& range) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) BadValue(option, text, range);
  if (ec != std::errc() || end != text.data() + text.size()) BadValue(option, text, "not a whole number; " + range);
  if (value < minimum || value > maximum) BadValue(option, text, range);
  return static_cast<int>(value);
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
  if (!std::filesystem::is_regular_file(status)) return "\"" + input + "\" is not a file";
  if (::access(input.c_str(), R_OK) != 0) return "Cannot read \"" + input + "\": permission denied";
  if (ImageType(input) == ikUnknown) {
    const std::string what = Lower(ExtractFileExt(input)) == ".gif" ? "is not a GIF" : "is not a picture";
    return "\"" + input + "\" " + what + ": its content is none of GIF, BMP, JPEG or PNG";
  }
  return {};
}

std::string Normal(const std::string& path) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(path, error);
  if (error) absolute = path;
  return absolute.lexically_normal().string();
}

// Two inputs of one run must not write the same file; refused before anything is written.
void RefuseClashes(std::vector<TCliTask>& tasks, TConvertMode mode) {
  auto clash = [](const TCliTask& a, const TCliTask& b, const std::string& file) {
    RaiseError("\"" + a.Input + "\" and \"" + b.Input + "\" would both write \"" + file +
               "\"; convert them into different folders");
  };
  if (mode == cmVideo) {
    std::map<std::string, const TCliTask*> byOutput;
    for (const TCliTask& t : tasks) {
      if (!t.Problem.empty()) continue;
      const auto [it, added] = byOutput.emplace(Normal(t.Flag.OutputPath), &t);
      if (!added) clash(*it->second, t, t.Flag.OutputPath);
    }
    return;
  }
  // Series names are the prefix and a number: only inputs of one name can meet, and only those
  // are decoded to see which numbers they write.
  std::map<std::string, std::vector<TCliTask*>> byPrefix;
  for (TCliTask& t : tasks)
    if (t.Problem.empty()) byPrefix[Normal(t.Flag.OutputPath + t.Flag.ImagePrefix)].push_back(&t);
  for (auto& [prefix, group] : byPrefix) {
    if (group.size() < 2) continue;
    std::map<std::string, const TCliTask*> byFile;
    for (TCliTask* t : group) {
      std::vector<std::string> files;
      try {
        files = SeriesFiles(t->Flag);
      } catch (const std::exception& e) {
        t->Problem = e.what();
        continue;
      }
      for (const std::string& file : files) {
        const auto [it, added] = byFile.emplace(Normal(file), t);
        if (!added) clash(*it->second, *t, file);
      }
    }
  }
}

}  // namespace

std::string UsageText() {
  return "usage: framvex-convert [options] INPUT OUTPUT.avi\n"
         "       framvex-convert [options] INPUT... OUTDIR/\n"
         "       framvex-convert [options] INPUT... OUTDIR/ png|jpeg|bmp [QUALITY]\n"
         "Converts GIF animations (and BMP, JPEG or PNG pictures) to AVI videos, or writes each\n"
         "GIF's frames as numbered pictures INPUTNAME_N in OUTDIR (JPEG QUALITY 0-100, default 90).\n"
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
         "  --help, -h             show this text\n"
         "  --version              show the program's version\n"
         "Options take their value as --opt VALUE or --opt=VALUE; after -- every word is a file.\n"
         "A video lasts at most " + std::to_string(kMaxOutputSeconds / 3600) + " hours.\n"
         "Exit status: 0 all converted (or skipped as existing), 1 some input failed,\n"
         "2 cancelled, 3 the command line was refused and nothing was converted.\n";
}

std::string VersionText() { return std::string("framvex-convert ") + FramvexVersion() + "\n"; }

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions result;
  // What the engine's default task leaves to the options; the rest comes from DefaultTaskFlag.
  TTaskDefaults defaults;
  std::string encoder;
  TConvertFlagV base;
  std::vector<std::string> videoOnly;  // options given that only a video uses
  bool backgroundGiven = false;

  std::vector<std::string> positional;
  bool filesOnly = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (filesOnly || a.size() < 2 || a[0] != '-' || a == "-") {
      positional.push_back(a);
      continue;
    }
    if (a == "--") {
      filesOnly = true;
      continue;
    }
    std::string inlineValue;
    bool hasInline = false;
    if (const auto eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
      inlineValue = a.substr(eq + 1);
      a.resize(eq);
      hasInline = true;
    }
    auto value = [&]() -> std::string {
      if (hasInline) return inlineValue;
      if (i + 1 >= args.size()) RaiseError("Option " + a + " needs a value");
      return args[++i];
    };
    auto noValue = [&] {
      if (hasInline) RaiseError("Option " + a + " takes no value");
    };
    if (a == "--help" || a == "-h") {
      result.ShowHelp = true;
      return result;
    } else if (a == "--version") {
      result.ShowVersion = true;
      return result;
    } else if (a == "--fps") {
      defaults.FPS = ParseInt(a, value(), 1, 1000000, "frames per second, at least 1");
    } else if (a == "--encoder") {
      encoder = value();
      if (encoder.empty() || TVideoOutputInfo::VideoEncoderCode(encoder).empty())
        RaiseError("There is no video encoder \"" + encoder + "\"; AVI videos here take: " +
                   TVideoOutputInfo(vfAVI).AvailableVideoEncoder());
    } else if (a == "--bitrate") {
      defaults.CustomBitrate = ParseInt(a, value(), 1000, 1000000000, "bit/s, from 1000 to 1000000000");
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
    } else if (a == "--no-loop-audio") {
      noValue();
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
    } else if (a == "--overwrite") {
      noValue();
      result.Overwrite = true;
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
  if (!series && (!encoder.empty() || defaults.FPS > 0 || defaults.Width > 0)) {
    // What was given is checked once, before anything runs; the pictures' own sizes are
    // checked in their turn.
    const TVideoOutputInfo info(vfAVI);
    const int fps = FormatFPS(vfAVI, defaults.FPS > 0 ? defaults.FPS : DefFPSValue(info));
    const bool sized = defaults.Width > 0 && defaults.Height > 0;
    const std::string problem = VideoEncoderProblem(encoder.empty() ? info.DefVideoEncoder() : encoder,
                                                    sized ? RoundUp4(defaults.Width) : 16, sized ? RoundUp4(defaults.Height) : 16, fps);
    if (!problem.empty()) RaiseError(problem);
  }

  // The engine's default task, with what the options changed.
  auto taskOf = [&](const std::string& input) {
    TConvertFlagV task = DefaultTaskFlag(input, defaults);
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

  result.Mode = series ? cmImageSerial : cmVideo;
  for (const std::string& input : inputs) {
    TCliTask entry;
    entry.Input = input;
    entry.Problem = InputProblem(input);
    if (entry.Problem.empty()) {
      try {
        entry.Flag = taskOf(input);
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
