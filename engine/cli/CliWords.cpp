#include "CliWords.h"

#include <CLI/CLI.hpp>

#include <map>

#include "util/Errors.h"

namespace framvex::cli {

namespace {

const TOptionName* Find(const std::vector<TOptionName>& known, const std::string& longName) {
  for (const TOptionName& option : known)
    if (option.Long == longName) return &option;
  return nullptr;
}

// Whether a bare "--" comes before word At, each option's value taken as CLI11 takes it.
bool OptionsEndBefore(const std::vector<std::string>& args, const std::vector<TOptionName>& known, size_t at) {
  for (size_t i = 0; i < at; ++i) {
    if (args[i] == "--") return true;
    const TOptionName* option = Find(known, args[i]);
    if (option && option->TakesValue) ++i;
  }
  return false;
}

// CLI11 reads "--fps=" as "--fps" and takes the next word for its value, and takes
// "--overwrite=true" for "--overwrite": both would hide a mistake of the caller. The words are
// walked as CLI11 takes them, each value after its option, up to a bare "--".
void RefuseInlineMistakes(const std::vector<std::string>& args, const std::vector<TOptionName>& known) {
  for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    const std::string& word = args[i];
    if (word.rfind("--", 0) != 0) continue;
    const size_t equals = word.find('=');
    const TOptionName* option = Find(known, word.substr(0, equals));
    if (!option) continue;
    if (equals == std::string::npos) {
      if (option->TakesValue) ++i;
    } else if (!option->TakesValue) {
      RaiseError("Option " + option->Long + " takes no value");
    } else if (equals + 1 == word.size()) {
      RaiseError("Option " + option->Long + " needs a value");
    }
  }
}

// CLI11's text for an option that ends the line without its value, in ours.
[[noreturn]] void Refuse(const CLI::ArgumentMismatch& error, const std::vector<TOptionName>& known) {
  const std::string text = error.what();
  for (const TOptionName& option : known)
    if (option.TakesValue && text.rfind(option.Long + ": ", 0) == 0) RaiseError("Option " + option.Long + " needs a value");
  RaiseError(text);
}

}  // namespace

TCommandWords SplitCommandLine(const std::vector<std::string>& args, const std::vector<TOptionName>& known) {
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].empty()) continue;
    // '--encoder ""': the option's value is what is missing, not a file's name.
    const TOptionName* option = i > 0 && !OptionsEndBefore(args, known, i - 1) ? Find(known, args[i - 1]) : nullptr;
    if (option && option->TakesValue) RaiseError("Option " + option->Long + " needs a value");
    RaiseError("Argument " + std::to_string(i + 1) + " is empty: an input or output needs a name");
  }
  RefuseInlineMistakes(args, known);

  CLI::App app;
  app.set_help_flag();      // the client writes its own usage text
  app.allow_extras();       // files and unknown words are read from what is left, in order
  std::map<const CLI::Option*, const TOptionName*> byOption;
  for (const TOptionName& option : known) {
    const std::string names = option.Short.empty() ? option.Long : option.Short + "," + option.Long;
    CLI::Option* added = option.TakesValue ? app.add_option(names) : app.add_flag(names);
    // Every use is kept, in order: a later one wins, and each is checked.
    added->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    byOption[added] = &option;
  }
  // CLI11 reads the words from the back.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    Refuse(e, known);
  } catch (const CLI::Error& e) {
    RaiseError(e.what());
  }

  TCommandWords words;
  std::map<const CLI::Option*, size_t> used;
  for (const CLI::Option* option : app.parse_order()) {
    const TOptionName& name = *byOption.at(option);
    const size_t at = used[option]++;
    words.Options.push_back({name.Long, name.TakesValue ? option->results().at(at) : std::string()});
  }
  words.Others = app.remaining();
  return words;
}

}  // namespace framvex::cli
