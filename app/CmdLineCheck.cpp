#include "CmdLineCheck.h"

#include <cstdlib>
#include <exception>

#include "CmdLine.h"
#include "Gif2VideoClass.h"
#include "GSConfig.h"
#include "ImageFormatWords.h"
#include "InputCheck.h"
#include "ShownName.h"
#include "TaskDefaults.h"
#include "PlannedOutputs.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"

namespace tolbex {

namespace {

// One form of the command line and what it does, the explanations in one column; a form too
// wide for it puts its explanation on the lines below.
std::string FormRow(const std::string& form, const std::string& what) {
  constexpr size_t kColumn = 44;
  const std::string indent(kColumn, ' ');
  std::string row = "  " + form;
  if (row.size() + 2 > kColumn) row += "\n" + indent;
  else row += std::string(kColumn - row.size(), ' ');
  for (const char c : what) {
    row += c;
    if (c == '\n') row += indent;
  }
  return row + "\n";
}

std::string Forms(const std::string& p) {
  return FormRow(p + " INPUT", "INPUT to an AVI file of its name, in the output\nfolder of the Options (beside INPUT by default)") +
         FormRow(p + " INPUT OUTPUT.avi", "INPUT to OUTPUT.avi") +
         FormRow(p + " INPUT PNG|JPEG|BITMAP [QUALITY]", "INPUT's frames as numbered pictures, in that folder") +
         FormRow(p + " INPUT OUTDIR PNG|JPEG|BITMAP [QUALITY]", "INPUT's frames as numbered pictures in OUTDIR");
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool IsHelpRequest(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "--help" || args[0] == "-h") && !framvex::FileExists(args[0]);
}

TCmdLineOptions TakeCmdLineOptions(std::vector<std::string>& args) {
  TCmdLineOptions options;
  if (args.empty()) return options;
  if (args[0] == "--") {
    args.erase(args.begin());
    return options;
  }
  // A file of that name is the input, as before options were read.
  const std::string& word = args[0];
  if (word.size() < 2 || word[0] != '-' || framvex::FileExists(word)) return options;
  if (word == "--help" || word == "-h") options.Help = true;
  else if (word == "--version") options.Version = true;
  // --add's files follow it: the window's form (AddRequest.h).
  else if (word != "--add") options.Unknown = word;
  return options;
}

std::string CmdLineVersionText(const std::string& programName) {
  return programName + " " + framvex::FramvexVersion() + "\n";
}

std::vector<std::string> CmdLineNotices(const std::vector<std::string>& args) {
  std::vector<std::string> notices;
  for (const size_t number : ParseCmdLine(args).Unread) {
    notices.push_back("argument " + std::to_string(number) + " " + framvex::QuotedName(args[number - 1]) +
                      " is not used: no form reads it there (--help shows the forms); converting without it");
  }
  return notices;
}

std::string CmdLineHelpText(const std::string& programName) {
  const std::string& p = programName;
  return "Usage:\n" + FormRow(p, "open the window") +
         FormRow(p + " --add FILE...", "open the window with FILE... in its list, or\nadd them to the list of the open window") +
         Forms(p) +
         "  " + p + " --help | -h                        print this text\n"
         "  " + p + " --version                          print the version\n"
         "After -- every word is a file name.\n"
         "\n"
         "INPUT is a GIF, BMP, JPEG or PNG file.\n" + framvex::ImageWordsHelpText() +
         "Pictures are named after INPUT and numbered from 1, with as many digits as the frame\n"
         "count has: anim_1.png ... anim_8.png, or anim_01.png ... anim_12.png.\n"
         "A conversion from the command line shows no window and asks nothing: it writes its\n"
         "progress and messages to standard error and ends with status 0 when the conversion\n"
         "succeeded, 1 when it failed, 2 when the command line was refused, and 128 + the\n"
         "signal's number when SIGINT (130), SIGTERM (143) or SIGHUP (129) cancelled it.\n"
         "An output named on the command line (the AVI file, or the folder of the pictures) is\n"
         "replaced when it exists; outputs the program names itself are not.\n"
         "The video has the AVI format's own frame rate (25 per second) and encoder, and the\n"
         "quality and output folder set in the window's Options.\n";
}

std::string CheckCmdLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].empty()) return "Argument " + std::to_string(i + 1) + " is empty: an input or output needs a name";
  }
  if (args.size() > kMaxCmdLineWords) {
    return "Too many arguments (" + std::to_string(args.size()) + "): the forms take at most " +
           std::to_string(kMaxCmdLineWords) + " (--help shows them)";
  }
  const TCmdLine cmd = ParseCmdLine(args);
  // The engine's check, as framvex-convert makes it; a file whose content is no picture is the
  // conversion's failure, not the command line's.
  const framvex::TInputCheck input = framvex::CheckInputFile(args[0]);
  if (input.State == framvex::TInputState::isMissing)
    return input.Problem + " (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)";
  if (input.State == framvex::TInputState::isFolder)
    return input.Problem + "; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)";
  if (input.NamesNoFile()) return input.Problem;
  if (!cmd.CmdLineMode) return "No such input file: \"" + args[0] + "\"";
  if (!cmd.CmdImageFormat.empty() && (cmd.CmdImageQuality < 0 || cmd.CmdImageQuality > 100)) {
    return "The picture quality must be a number from 0 to 100, not " + std::to_string(cmd.CmdImageQuality);
  }
  return {};
}

std::string CheckCmdLineVideo(const std::string& inputFile, const TGSConfig& config) {
  // As the project makes its new tasks, but without decoding the picture: a GIF too large for
  // the encoder would take gigabytes before it fails.
  framvex::TConvertFlagV task;
  try {
    task = framvex::DefaultTaskFlag(inputFile, config.NewTaskDefaults());
  } catch (const std::exception&) {
    return {};
  }
  return framvex::PlannedOutputProblem(task, framvex::cmVideo);
}

bool DisplayNamed() {
  return EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

std::string NoDisplayText(const std::string& programName) {
  return programName + ": no display found, so the window cannot open (is DISPLAY or WAYLAND_DISPLAY set,\n"
         "and the display reachable?). Conversions from the command line need none:\n" +
         Forms(programName) + "Run '" + programName + " --help' for more.\n";
}

}  // namespace tolbex
