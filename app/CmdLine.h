#pragma once
// The command line: INPUT [OUTPUT] [PNG|JPEG|BITMAP] [QUALITY].
#include <string>
#include <vector>

namespace tolbex {

struct TCmdLine {
  bool CmdLineMode = false;     // the first argument names an existing file
  std::string CmdInputFile;
  std::string CmdOutputPath;    // video: the output file; image series: the output folder
  std::string CmdImageFormat;   // "PNG", "JPEG" or "BITMAP" as typed; empty: a video run
  int CmdImageQuality = 0;      // 90 when a format word comes without a quality
};

bool IsImageFormatWord(const std::string& text);
// Args without the program name. Nothing is read unless the first names an existing file.
TCmdLine ParseCmdLine(const std::vector<std::string>& args);

}  // namespace tolbex
