#include "CmdLine.h"

#include "framvex/util/FileUtils.h"
#include "StrUtils.h"

namespace tolbex {

bool IsImageFormatWord(const std::string& text) {
  return SameText(text, "PNG") || SameText(text, "JPEG") || SameText(text, "BITMAP");
}

TCmdLine ParseCmdLine(const std::vector<std::string>& args) {
  TCmdLine cmd;
  cmd.CmdLineMode = !args.empty() && framvex::FileExists(args[0]);
  if (!cmd.CmdLineMode) return cmd;
  cmd.CmdInputFile = args[0];
  if (args.size() > 1) {
    if (IsImageFormatWord(args[1]))
      cmd.CmdImageFormat = args[1];
    else
      cmd.CmdOutputPath = args[1];
  }
  if (args.size() > 2) {
    if (cmd.CmdImageFormat.empty() && IsImageFormatWord(args[2]))
      cmd.CmdImageFormat = args[2];
    else if (!cmd.CmdImageFormat.empty())
      cmd.CmdImageQuality = StrToIntDef(args[2], 90);
  }
  if (args.size() > 3) cmd.CmdImageQuality = StrToIntDef(args[3], 90);
  if (!cmd.CmdImageFormat.empty() && cmd.CmdImageQuality == 0) cmd.CmdImageQuality = 90;
  return cmd;
}

}  // namespace tolbex
