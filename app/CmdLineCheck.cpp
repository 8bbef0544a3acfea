#include "CmdLineCheck.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "CmdLine.h"
#include "GSConfig.h"
#include "TaskDefaults.h"
#include "PlannedOutputs.h"
#include "util/FileUtils.h"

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

std::string CmdLineHelpText(const std::string& programName) {
  const std::string& p = programName;
  return "Usage:\n" + FormRow(p, "open the window") +
         FormRow(p + " --add FILE...", "open the window with FILE... in its list, or\nadd them to the list of the open window") +
         Forms(p) +
         "\n"
         "INPUT is a GIF, BMP, JPEG or PNG file. QUALITY is the JPEG quality from 1 to 100; 90 when\n"
         "not given, 0 or not a number. The format word is read without regard to letter case.\n"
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
  const TCmdLine cmd = ParseCmdLine(args);
  const std::string& input = args[0];
  if (!cmd.CmdLineMode) {
    if (framvex::DirectoryExists(input))
      return "\"" + input + "\" is a folder; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)";
    return "No such input file: \"" + input + "\" (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)";
  }
  if (::access(input.c_str(), R_OK) != 0) return "Cannot read \"" + input + "\": " + std::strerror(errno);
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
