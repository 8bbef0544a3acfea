#include "CliWords.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

#include "MemoryBudget.h"
#include "OutputLength.h"
#include "util/Errors.h"
#include "video/VideoOutputInfo.h"

namespace framvex::cli {

namespace {

// More would only crowd the memory: each task holds its frames and its encoder.
constexpr int kMaxJobs = 256;

// A value check's refusal, with our text: CLI11 prefixes the option's name, which ours has.
struct TBadValue {
  std::string Text;
};

[[noreturn]] void BadValue(const std::string& option, const std::string& text, const std::string& why) {
  throw TBadValue{"Bad value for " + option + ": \"" + text + "\" (" + why + ")"};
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

// Bit/s as a whole number, or with k (1000) or M (1000000) after it: "800k", "2M".
long long ParseBitrate(const std::string& text) {
  const std::string why = "bit/s, a whole number above 0, or with k or M after it (800k, 2M)";
  long long scale = 1;
  std::string digits = text;
  if (!digits.empty() && (digits.back() == 'k' || digits.back() == 'K')) scale = 1000;
  else if (!digits.empty() && digits.back() == 'M') scale = 1000000;
  if (scale != 1) digits.pop_back();
  return ParseWhole("--bitrate", digits, 1, LLONG_MAX / scale, why) * scale;
}

void ParseSize(const std::string& v, TTaskDefaults& defaults) {
  const auto x = v.find_first_of("xX*");
  if (x == std::string::npos) BadValue("--size", v, "use WxH, e.g. 320x240");
  const std::string range = "width and height are whole numbers of at least 1, as in 320x240";
  int side[2] = {0, 0};
  const std::string parts[2] = {v.substr(0, x), v.substr(x + 1)};
  for (int k = 0; k < 2; ++k) {
    const auto [end, ec] = std::from_chars(parts[k].data(), parts[k].data() + parts[k].size(), side[k]);
    if (ec != std::errc() || end != parts[k].data() + parts[k].size() || side[k] < 1) BadValue("--size", v, range);
  }
  defaults.Width = side[0];
  defaults.Height = side[1];
}

int64_t ParseDuration(const std::string& v) {
  const int64_t duration = StrToPTS(v, 3);
  if (duration <= 0) BadValue("--duration", v, "a duration above 0, as hh:mm:ss.zzz");
  if (duration > kMaxOutputSeconds * Unit_Nano)
    BadValue("--duration", v, "the longest video made is " + std::to_string(kMaxOutputSeconds / 3600) + " hours");
  return duration;
}

TColor ParseBackground(std::string v) {
  if (!v.empty() && v[0] == '#') v.erase(0, 1);
  if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](unsigned char c) { return std::isxdigit(c); }))
    BadValue("--background", v, "use RRGGBB, e.g. FF8000");
  const unsigned rgb = static_cast<unsigned>(std::stoul(v, nullptr, 16));
  return RGBColor(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb));
}

// "mpeg4, libxvid, ...": the encoders of AVI videos the linked FFmpeg has.
std::string AviEncoders() {
  std::string list = TVideoOutputInfo(vfAVI).AvailableVideoEncoder();
  for (size_t at = 0; (at = list.find(';', at)) != std::string::npos;) list.replace(at, 1, ", ");
  return list;
}

std::string CheckEncoder(const std::string& encoder) {
  const std::string list = AviEncoders();
  for (size_t at = 0; at < list.size();) {
    const size_t end = std::min(list.find(", ", at), list.size());
    if (list.compare(at, end - at, encoder) == 0) return encoder;
    at = end + 2;
  }
  // Only the encoders the AVI writer is made for: others FFmpeg has may not open at all.
  RaiseError("There is no video encoder \"" + encoder + "\" for AVI videos; they take: " + list);
}

// Help and version end the reading where they stand, as the rest is then never used.
struct TStopReading {};

const char* const kVideoGroup = "options for videos";
const char* const kBothGroup = "options for both";

// The help text: CLI11's layout of groups and columns, our names for them.
class TUsageFormatter : public CLI::Formatter {
public:
  TUsageFormatter() { column_width(25); }
  std::string make_usage(const CLI::App*, std::string) const override { return {}; }
  std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override {
    if (positional || options.empty()) return {};
    std::string text = group + ":\n";
    for (const CLI::Option* option : options) text += make_option(option, false);
    return text;
  }
  // "-q, --quiet", "--fps N".
  std::string make_option_name(const CLI::Option* option, bool) const override {
    std::string name;
    for (const std::string& s : option->get_snames()) name += "-" + s + ", ";
    return name + "--" + option->get_lnames().front();
  }
};

// The application: every option with its group, its text for --help and what it does to
// Given, called at each use in the order given.
// Longer than a function should be for the table alone: one statement per option.
std::unique_ptr<CLI::App> MakeApp(TGivenOptions& given) {
  auto app = std::make_unique<CLI::App>();
  app->set_help_flag();  // a flag of ours below, so that it ends the reading where it stands
  app->allow_extras();   // the files are read from what is left, in order
  app->formatter(std::make_shared<TUsageFormatter>());
  // A value option: Apply gets its value at each use; videoOnly notes the options pictures refuse.
  auto value = [&](const char* name, const char* shown, const char* group, const std::string& help, bool videoOnly,
                   std::function<void(const std::string&)> apply) {
    CLI::Option* option = app->add_option_function<std::string>(
        name,
        [&given, apply, videoOnly, long_name = std::string(name)](const std::string& v) {
          try {
            apply(v);
          } catch (const TBadValue& bad) {
            RaiseError(bad.Text);
          }
          if (videoOnly) given.VideoOnly.push_back(long_name);
        },
        help);
    option->option_text(shown)->group(group)->trigger_on_parse()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  };
  auto flag = [&](const char* names, const char* group, const std::string& help, std::function<void()> apply) {
    app->add_flag_callback(names, std::move(apply), help)->group(group)->trigger_on_parse();
  };
  TTaskDefaults& d = given.Defaults;
  TConvertFlagV& base = given.Base;
  value("--fps", "N", kVideoGroup, "frames per second (default 25)", true,
        [&d](const std::string& v) { d.FPS = ParseInt("--fps", v, 1, INT_MAX, "frames per second, at least 1"); });
  value("--encoder", "NAME", kVideoGroup, "video encoder (default mpeg4): " + AviEncoders(), true,
        [&given](const std::string& v) { given.Encoder = CheckEncoder(v); });
  value("--bitrate", "BPS", kVideoGroup,
        "video bit rate in bit/s, or with k or M after it (800k, 2M)\n(default: High quality for the size)", true,
        [&given](const std::string& v) {
          given.Bitrate = ParseBitrate(v);
          given.Defaults.Quality = vqCustom;
        });
  value("--size", "WxH", kVideoGroup,
        "output frame size (default: the picture's own size); each side\nis stretched up to a multiple of 4", true,
        [&d](const std::string& v) { ParseSize(v, d); });
  value("--speed", "X", kVideoGroup, "playback speed factor above 0 (default 1, the GIF's own speed)", true,
        [&base](const std::string& v) { base.Speed = ParseSpeed(v); });
  value("--loop-times", "N", kVideoGroup, "extra replays of the animation", true, [&base](const std::string& v) {
    base.LoopTimes = ParseInt("--loop-times", v, 0, 1000000000, "a whole number of replays, 0 or more");
    base.LoopDuration = 0;
  });
  value("--duration", "hh:mm:ss.zzz", kVideoGroup, "output duration", true, [&base](const std::string& v) {
    base.LoopDuration = ParseDuration(v);
    base.LoopTimes = 0;
  });
  value("--music", "FILE", kVideoGroup, "background music", true, [&base](const std::string& v) { base.AudioFile = v; });
  flag("--no-loop-audio", kVideoGroup, "play the music once instead of repeating it", [&given] {
    given.Base.LoopAudio = false;
    given.VideoOnly.push_back("--no-loop-audio");
  });
  value("--background", "RRGGBB", kVideoGroup,
        "background colour instead of the GIF's own (videos, and a\nGIF's frames as JPEG or BMP pictures)", false,
        [&given](const std::string& v) {
          given.Base.BackColor = ParseBackground(v);
          given.Base.AutoBackColor = false;
          given.BackgroundGiven = true;
        });
  flag("--overwrite", kBothGroup, "replace existing outputs without asking", [&given] { given.Overwrite = true; });
  value("--jobs", "N", kBothGroup,
        "tasks converted side by side (default: one per core it may\nuse); lines and questions still come in the inputs' order",
        false, [&given](const std::string& v) {
          given.Jobs = static_cast<size_t>(
              ParseInt("--jobs", v, 1, kMaxJobs, "tasks side by side, 1 to " + std::to_string(kMaxJobs)));
        });
  value("--memory", "SIZE", kBothGroup,
        "what the tasks side by side may take together, by the\nestimate of each from its picture's size (default: three\n"
        "quarters of the machine's memory), e.g. 8G or 512M",
        false, [&given](const std::string& v) {
          given.MemoryBytes = ParseMemorySize(v);
          if (given.MemoryBytes < 0) BadValue("--memory", v, "a size from 64M up, such as 512M or 8G");
        });
  flag("-q,--quiet", kBothGroup, "print nothing but errors", [&given] { given.Quiet = true; });
  flag("-h,--help", kBothGroup, "show this text", [&given] {
    given.Help = true;
    throw TStopReading{};
  });
  flag("--version", kBothGroup, "show the program's version", [&given] {
    given.Version = true;
    throw TStopReading{};
  });
  return app;
}

// The option a word names ("--fps" of "--fps=10"); none for a file or an unknown word.
const CLI::Option* OptionOf(const CLI::App& app, const std::string& word) {
  if (word.rfind("--", 0) != 0 || word.size() < 3) return nullptr;
  return app.get_option_no_throw(word.substr(0, word.find('=')));
}

bool TakesValue(const CLI::Option& option) { return option.get_items_expected_max() != 0; }

// What CLI11 would read differently from what the caller meant, refused before it reads:
// "--fps=" would take the next word for the value, "--overwrite=true" the flag as given, and
// an empty word is a file without a name or an option's missing value.
void RefuseMistakes(const CLI::App& app, const std::vector<std::string>& args) {
  bool filesOnly = false;
  const CLI::Option* valueOf = nullptr;  // the option whose value the word is
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.empty()) {
      if (valueOf) RaiseError("Option " + valueOf->get_name() + " needs a value");
      RaiseError("Argument " + std::to_string(i + 1) + " is empty: an input or output needs a name");
    }
    if (valueOf || filesOnly) {
      valueOf = nullptr;
      continue;
    }
    if (word == "--") {
      filesOnly = true;
      continue;
    }
    const CLI::Option* option = OptionOf(app, word);
    if (!option) continue;
    const size_t equals = word.find('=');
    if (equals == std::string::npos) {
      if (TakesValue(*option)) valueOf = option;
    } else if (!TakesValue(*option)) {
      RaiseError("Option " + option->get_name() + " takes no value");
    } else if (equals + 1 == word.size()) {
      RaiseError("Option " + option->get_name() + " needs a value");
    }
  }
}

// CLI11's refusal in our words.
[[noreturn]] void Refuse(const CLI::Error& error, const CLI::App& app) {
  const std::string text = error.what();
  const std::string name = text.substr(0, text.find(':'));
  if (const CLI::Option* option = app.get_option_no_throw(name); option && TakesValue(*option))
    RaiseError("Option " + option->get_name() + " needs a value");
  RaiseError(text);
}

}  // namespace

TGivenOptions ReadOptions(const std::vector<std::string>& args) {
  TGivenOptions given;
  const std::unique_ptr<CLI::App> app = MakeApp(given);
  RefuseMistakes(*app, args);
  // CLI11 reads the words from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app->parse(reversed);
  } catch (const TStopReading&) {
    return given;
  } catch (const CLI::ArgumentMismatch& e) {
    Refuse(e, *app);
  } catch (const CLI::Error& e) {
    RaiseError(e.what());
  }
  // The files; a word before "--" that looks like an option is none we know.
  bool filesOnly = false;
  for (const std::string& word : app->remaining()) {
    if (!filesOnly && word == "--") {
      filesOnly = true;
      continue;
    }
    if (!filesOnly && word.size() > 1 && word[0] == '-') RaiseError("Unknown option " + word.substr(0, word.find('=')));
    given.Files.push_back(word);
  }
  return given;
}

std::string OptionsHelpText() {
  TGivenOptions unused;
  const std::unique_ptr<CLI::App> app = MakeApp(unused);
  const std::string text = app->help();
  // CLI11 opens with the usage and closes with the footer, both ours and left empty here.
  const size_t begin = text.find_first_not_of('\n');
  const size_t end = text.find_last_not_of('\n');
  return begin == std::string::npos ? std::string() : text.substr(begin, end - begin + 1) + "\n";
}

}  // namespace framvex::cli
