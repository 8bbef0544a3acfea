/*
 * Sorts the words after the program name into input, output, format and quality, by position and
 * by whether a word names an image format, and lists the positions it cannot place.
 */
#include "CmdLine.h"

#include "ImageFormatWords.h"
#include "util/FileUtils.h"

namespace tolbex {

bool IsImageFormatWord(const std::string& text) { return framvex::ImageFormatOfWord(text).has_value(); }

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
    // Once the second word gave the format, this one is read as the quality, even if it is a
    // format word too.
    if (cmd.CmdImageFormat.empty() && IsImageFormatWord(args[2]))
      cmd.CmdImageFormat = args[2];
    else if (!cmd.CmdImageFormat.empty())
      cmd.CmdImageQuality = framvex::ImageQualityOfWord(args[2]);
    else
      cmd.Unread.push_back(3);
  }
  // "a.gif PNG 50 70" lists 3 as unread and takes 70.
  if (args.size() > 3) {
    // A fourth word is the quality, which replaces one the third gave.
    if (cmd.CmdImageFormat.empty()) cmd.Unread.push_back(4);
    else if (cmd.CmdImageQuality != 0) cmd.Unread.push_back(3);
    cmd.CmdImageQuality = framvex::ImageQualityOfWord(args[3]);
  }
  // Comes last because either the third or the fourth word may set the quality.
  if (!cmd.CmdImageFormat.empty() && cmd.CmdImageQuality == 0) cmd.CmdImageQuality = framvex::kDefaultImageQuality;
  return cmd;
}

}  // namespace tolbex
