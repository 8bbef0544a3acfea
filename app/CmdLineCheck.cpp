#include "CmdLineCheck.h"

#include <exception>

#include "CmdLine.h"
#include "GSConfig.h"
#include "TaskDefaults.h"
#include "TaskLimits.h"
#include "util/FileUtils.h"

namespace tolbex {

bool IsHelpRequest(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "--help" || args[0] == "-h") && !framvex::FileExists(args[0]);
}

std::string CmdLineHelpText(const std::string& programName) {
  const std::string& p = programName;
  return "Usage:\n"
         "  " + p + "                                    open the window\n"
         "  " + p + " INPUT                              INPUT to an AVI file of its name, in the output\n"
         "                                          folder of the Options (beside INPUT by default)\n"
         "  " + p + " INPUT OUTPUT.avi                   INPUT to OUTPUT.avi\n"
         "  " + p + " INPUT PNG|JPEG|BITMAP [QUALITY]    INPUT's frames as numbered pictures, in that folder\n"
         "  " + p + " INPUT OUTDIR PNG|JPEG|BITMAP [QUALITY]\n"
         "                                          INPUT's frames as numbered pictures in OUTDIR\n"
         "\n"
         "INPUT is a GIF, BMP, JPEG or PNG file. QUALITY is the JPEG quality from 0 to 100 (90 when\n"
         "not given). The format word is read without regard to letter case.\n"
         "A conversion from the command line shows no window and asks nothing: it writes its\n"
         "progress and messages to standard error and ends with status 0 when the conversion\n"
         "succeeded, 1 when it failed and 2 when the command line was refused. An output file\n"
         "named on the command line is replaced when it exists; an AVI file the program names\n"
         "itself is not.\n"
         "The output settings (size, frame rate, quality, encoders) are the program's defaults,\n"
         "set in the window's Options.\n";
}

std::string CheckCmdLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  const TCmdLine cmd = ParseCmdLine(args);
  if (!cmd.CmdLineMode) {
    return "No such input file: \"" + args[0] + "\" (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)";
  }
  if (!cmd.CmdImageFormat.empty() && (cmd.CmdImageQuality < 0 || cmd.CmdImageQuality > 100)) {
    return "The picture quality must be a number from 0 to 100, not " + std::to_string(cmd.CmdImageQuality);
  }
  return {};
}

std::string CheckCmdLineVideo(const std::string& inputFile, const TGSConfig& config) {
  // As the project makes its new tasks, but without decoding the picture: a GIF too large for
  // the encoder would take gigabytes before it fails.
  framvex::TTaskDefaults defaults;
  defaults.Format = config.DefaultVideoFormat();
  defaults.Quality = config.DefVideoQuality();
  defaults.CustomBitrate = config.DefVideoBitrate();
  framvex::TConvertFlagV task;
  try {
    task = framvex::DefaultTaskFlag(inputFile, defaults);
  } catch (const std::exception&) {
    return {};
  }
  return framvex::VideoTaskProblem(task.VideoConfig);
}

}  // namespace tolbex
