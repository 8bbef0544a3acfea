#include "CliOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "TaskDefaults.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "video/VideoOutputInfo.h"

namespace framvex::cli {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

int ParseInt(const std::string& option, const std::string& text, int minimum) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < minimum)
    RaiseError("Bad value for " + option + ": \"" + text + "\"");
  return value;
}

double ParseDouble(const std::string& option, const std::string& text) {
  size_t used = 0;
  double value = 0;
  try {
    value = std::stod(text, &used);
  } catch (...) {
    used = 0;
  }
  if (used != text.size() || value < 0) RaiseError("Bad value for " + option + ": \"" + text + "\"");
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

}  // namespace

std::string UsageText() {
  return "usage: framvex-convert [options] INPUT OUTPUT.avi\n"
         "       framvex-convert [options] INPUT... OUTDIR/\n"
         "       framvex-convert [options] INPUT... OUTDIR/ png|jpeg|bmp [QUALITY]\n"
         "options:\n"
         "  --fps N                frames per second (default 25)\n"
         "  --encoder NAME         video encoder (default mpeg4)\n"
         "  --bitrate BPS          video bit rate in bit/s (default: High quality for the size)\n"
         "  --size WxH             output frame size (default: the picture's own size)\n"
         "  --speed X              playback speed factor (default: the GIF's own speed)\n"
         "  --loop-times N         extra replays of the animation\n"
         "  --duration hh:mm:ss.zzz  output duration\n"
         "  --music FILE           background music\n"
         "  --no-loop-audio        play the music once instead of repeating it\n"
         "  --background RRGGBB    background colour instead of the GIF's own\n"
         "  --overwrite            replace existing outputs without asking\n";
}

TCliOptions ParseCommandLine(const std::vector<std::string>& args) {
  TCliOptions result;
  // What the engine's default task leaves to the options; the rest comes from DefaultTaskFlag.
  TTaskDefaults defaults;
  std::string encoder;
  TConvertFlagV base;

  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) RaiseError("Option " + a + " needs a value");
      return args[++i];
    };
    if (a == "--help" || a == "-h") {
      result.ShowHelp = true;
      return result;
    } else if (a == "--fps") {
      defaults.FPS = ParseInt(a, value(), 1);
    } else if (a == "--encoder") {
      encoder = value();
    } else if (a == "--bitrate") {
      defaults.CustomBitrate = ParseInt(a, value(), 1);
      defaults.Quality = vqCustom;
    } else if (a == "--size") {
      const std::string& v = value();
      const auto x = v.find_first_of("xX*");
      if (x == std::string::npos) RaiseError("Bad value for --size: \"" + v + "\" (use WxH)");
      defaults.Width = ParseInt(a, v.substr(0, x), 1);
      defaults.Height = ParseInt(a, v.substr(x + 1), 1);
    } else if (a == "--speed") {
      base.Speed = ParseDouble(a, value());
    } else if (a == "--loop-times") {
      base.LoopTimes = ParseInt(a, value(), 0);
      base.LoopDuration = 0;
    } else if (a == "--duration") {
      base.LoopDuration = StrToPTS(value(), 3);
      base.LoopTimes = 0;
    } else if (a == "--music") {
      base.AudioFile = value();
    } else if (a == "--no-loop-audio") {
      base.LoopAudio = false;
    } else if (a == "--background") {
      const std::string& v = value();
      if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
        RaiseError("Bad value for --background: \"" + v + "\" (use RRGGBB)");
      const unsigned rgb = static_cast<unsigned>(std::stoul(v, nullptr, 16));
      base.BackColor = RGBColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
      base.AutoBackColor = false;
    } else if (a == "--overwrite") {
      result.Overwrite = true;
    } else if (a.size() > 2 && a.rfind("--", 0) == 0) {
      RaiseError("Unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }

  // Image series: ... OUTDIR png|jpeg|bmp [QUALITY]
  TGPImageType kind = gitPNG;
  size_t n = positional.size();
  int quality = 90;
  bool series = false;
  if (n >= 3 && IsNumber(positional[n - 1]) && ImageFormatWord(positional[n - 2], kind)) {
    quality = std::clamp(ParseInt("QUALITY", positional[n - 1], 0), 0, 100);
    series = true;
    n -= 2;
  } else if (n >= 3 && ImageFormatWord(positional[n - 1], kind)) {
    series = true;
    n -= 1;
  }
  if (n < 2) RaiseError("Give at least one input and an output");
  const std::string output = positional[n - 1];
  const std::vector<std::string> inputs(positional.begin(), positional.begin() + static_cast<ptrdiff_t>(n - 1));
  for (const std::string& input : inputs) {
    if (!FileExists(input)) RaiseError("Input file not found: " + input);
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

  if (series) {
    result.Mode = cmImageSerial;
    for (const std::string& input : inputs) {
      TConvertFlagV task = taskOf(input);
      task.OutputPath = AddDirChar(output);
      task.ImageFormat = kind;
      task.ImageQuality = static_cast<uint8_t>(quality);
      task.ImagePrefix = PureFileName(input) + "_";
      result.Tasks.push_back(task);
    }
    return result;
  }

  // Several inputs, or an output that names a folder: one video per input in that folder.
  const bool toFolder = inputs.size() > 1 || output.back() == '/' || DirectoryExists(output);
  if (!toFolder && Lower(ExtractFileExt(output)) != ALL_VFS[vfAVI].Ext)
    RaiseError("The output must be an AVI file (name ending in .avi): " + output);
  for (const std::string& input : inputs) {
    TConvertFlagV task = taskOf(input);
    task.OutputPath = toFolder ? AddDirChar(output) + PureFileName(input) + ALL_VFS[vfAVI].Ext : output;
    result.Tasks.push_back(task);
  }
  return result;
}

}  // namespace framvex::cli
