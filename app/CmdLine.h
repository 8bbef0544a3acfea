#pragma once
// The command line: INPUT [OUTPUT] [PNG|JPEG|BITMAP] [QUALITY].
#include <string>
#include <vector>

namespace tolbex {

// The most words a form takes: INPUT OUTDIR FORMAT QUALITY.
constexpr size_t kMaxCmdLineWords = 4;

struct TCmdLine {
  bool CmdLineMode = false;     // the first argument names an existing file
  std::string CmdInputFile;
  std::string CmdOutputPath;    // video: the output file; image series: the output folder
  std::string CmdImageFormat;   // "PNG", "JPEG" or "BITMAP" (or "bmp", "jpg") as typed; empty: a video run
  int CmdImageQuality = 0;      // 90 when a format word comes without a quality
  // Arguments the form leaves unread ("a.gif b.avi 50"), counted from 1.
  std::vector<size_t> Unread;
};

bool IsImageFormatWord(const std::string& text);
// Args without the program name. Nothing is read unless the first names an existing file.
TCmdLine ParseCmdLine(const std::vector<std::string>& args);

}  // namespace tolbex
