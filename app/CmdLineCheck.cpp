#include "CmdLineCheck.h"

#include <cstdlib>
#include <exception>

#include "CmdLine.h"
#include "framvex/Gif2VideoClass.h"
#include "framvex/ImageFormatWords.h"
#include "framvex/InputCheck.h"
#include "framvex/PlannedOutputs.h"
#include "framvex/ShownName.h"
#include "framvex/TaskDefaults.h"
#include "framvex/util/FileUtils.h"
#include "framvex/util/InputFile.h"
#include "GSConfig.h"
#include "Translations.h"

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

// A text of the command line in the user's language.
std::string Text(const char* source) { return CmdLineText(source).toStdString(); }

// The forms stay as typed; what they do is told in the user's language.
std::string Forms(const std::string& p) {
  return FormRow(p + " INPUT", Text(QT_TRANSLATE_NOOP(
                                   "tolbex::CmdLine",
                                   "INPUT to an AVI file of its name, in the output\nfolder of the Options (beside INPUT by default)"))) +
         FormRow(p + " INPUT OUTPUT.avi", Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "INPUT to OUTPUT.avi"))) +
         FormRow(p + " INPUT PNG|JPEG|BITMAP [QUALITY]",
                 Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "INPUT's frames as numbered pictures, in that folder"))) +
         FormRow(p + " INPUT OUTDIR PNG|JPEG|BITMAP [QUALITY]",
                 Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "INPUT's frames as numbered pictures in OUTDIR")));
}

bool EnvironmentSet(const char* name) {
  const char* value = std::getenv(name);
  // A variable that is set but empty counts as not set.
  return value && *value;
}

}  // namespace

bool IsHelpRequest(const std::vector<std::string>& args) {
  // Looks at the first argument alone. An existing file named "-h" or "--help" wins over the
  // option, so it can still be converted.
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
    notices.push_back(CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine",
                                                    "argument %1 %2 is not used: no form reads it there (--help shows "
                                                    "the forms); converting without it"))
                          .arg(number)
                          .arg(QString::fromStdString(framvex::QuotedName(args[number - 1])))
                          .toStdString());
  }
  return notices;
}

std::string CmdLineHelpText(const std::string& programName) {
  const std::string& p = programName;
  // The format words' lines are the engine's, in English like framvex-convert's help.
  return Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Usage:")) + "\n" +
         FormRow(p, Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "open the window"))) +
         FormRow(p + " --add FILE...",
                 Text(QT_TRANSLATE_NOOP("tolbex::CmdLine",
                                        "open the window with FILE... in its list, or\nadd them to the list of the open window"))) +
         Forms(p) + FormRow(p + " --help | -h", Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "print this text"))) +
         FormRow(p + " --version", Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "print the version"))) +
         Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "After -- every word is a file name.\n")) + "\n" +
         Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "INPUT is a GIF, BMP, JPEG or PNG file.\n")) +
         framvex::ImageWordsHelpText() +
         Text(QT_TRANSLATE_NOOP(
             "tolbex::CmdLine",
             "Pictures are named after INPUT and numbered from 1, with as many digits as the frame\n"
             "count has: anim_1.png ... anim_8.png, or anim_01.png ... anim_12.png.\n"
             "A conversion from the command line shows no window and asks nothing: it writes its\n"
             "progress and messages to standard error and ends with status 0 when the conversion\n"
             "succeeded, 1 when it failed, 2 when the command line was refused, and 128 + the\n"
             "signal's number when SIGINT (130), SIGTERM (143) or SIGHUP (129) cancelled it.\n"
             "An output named on the command line (the AVI file, or the folder of the pictures) is\n"
             "replaced when it exists; outputs the program names itself are not.\n"
             "The video has the AVI format's own frame rate (25 per second) and encoder, and the\n"
             "quality and output folder set in the window's Options.\n"));
}

std::string CheckCmdLine(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i].empty())
      return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Argument %1 is empty: an input or output needs a name"))
          .arg(i + 1)
          .toStdString();
  }
  if (args.size() > kMaxCmdLineWords) {
    return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Too many arguments (%1): the forms take at most %2 (--help shows them)"))
        .arg(args.size())
        .arg(kMaxCmdLineWords)
        .toStdString();
  }
  const TCmdLine cmd = ParseCmdLine(args);
  // The engine's check, as framvex-convert makes it; a file whose content is no picture is the
  // conversion's failure, not the command line's.
  const framvex::TInputCheck input = framvex::CheckInputFile(args[0]);
  // The problem itself is the engine's, in English; what a conversion needs is said in the
  // user's language.
  if (input.State == framvex::TInputState::isMissing)
    return input.Problem +
           Text(QT_TRANSLATE_NOOP("tolbex::CmdLine",
                                  " (a conversion needs an existing GIF, BMP, JPEG or PNG file; --help shows the forms)"));
  if (input.State == framvex::TInputState::isFolder)
    return input.Problem +
           Text(QT_TRANSLATE_NOOP("tolbex::CmdLine", "; a conversion needs a GIF, BMP, JPEG or PNG file (--help shows the forms)"));
  if (input.NamesNoFile()) return input.Problem;
  if (!cmd.CmdLineMode)
    return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "No such input file: \"%1\""))
        .arg(QString::fromStdString(args[0]))
        .toStdString();
  if (!cmd.CmdImageFormat.empty() && (cmd.CmdImageQuality < 0 || cmd.CmdImageQuality > 100)) {
    return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "The picture quality must be a number from 0 to 100, not %1"))
        .arg(cmd.CmdImageQuality)
        .toStdString();
  }
  return {};
}

std::string CheckCmdLineVideo(const std::string& inputFile, const TGSConfig& config) {
  // As the project makes its new tasks, but without decoding the picture: a GIF too large for
  // the encoder would take gigabytes before it fails.
  framvex::TConvertFlagV task;
  try {
    task = framvex::DefaultTaskFlag(inputFile, config.NewTaskDefaults());
  } catch (const std::exception& e) {
    // What the header claims refuses the input here already (a damaged one may claim anything).
    return e.what();
  }
  return framvex::PlannedOutputProblem(task, framvex::cmVideo);
}

bool DisplayNamed() {
  // One non-empty variable is enough. The display itself is not contacted, so true does not
  // promise that a window will open.
  return EnvironmentSet("QT_QPA_PLATFORM") || EnvironmentSet("DISPLAY") || EnvironmentSet("WAYLAND_DISPLAY");
}

std::string NoDisplayText(const std::string& programName) {
  const QString p = QString::fromStdString(programName);
  return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine",
                                       "%1: no display found, so the window cannot open (is DISPLAY or WAYLAND_DISPLAY set,\n"
                                       "and the display reachable?). Conversions from the command line need none:\n"))
             .arg(p)
             .toStdString() +
         Forms(programName) +
         CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Run '%1 --help' for more.\n")).arg(p).toStdString();
}

}  // namespace tolbex
