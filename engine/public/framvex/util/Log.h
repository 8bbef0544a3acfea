#pragma once
#include <memory>
#include <mutex>
#include <string>
#include "framvex/FramvexExport.h"

namespace framvex {

// One log file shared by the threads of this process and by other processes: each line is
// appended under an in-process mutex and an advisory lock on the file, so lines never mix.
class TLog {
public:
  FRAMVEX_API explicit TLog(std::string fileName);
  TLog(const TLog&) = delete;
  TLog& operator=(const TLog&) = delete;

  FRAMVEX_API void LogMsg(const std::string& text);
  // The line is prefixed with the local time, "yyyy-mm-dd hh:mm:ss.zzz ".
  FRAMVEX_API void LogTimeMsg(const std::string& text);
  const std::string& FileName() const { return FFileName; }

private:
  void AppendLine(const std::string& line);

  std::string FFileName;
  std::mutex FLock;
};

// The process's log; null until the program opens one. Shared: a run keeps the log it was
// given, so closing the program's log while a worker still writes only drops this reference.
FRAMVEX_API std::shared_ptr<TLog> LogObj();
FRAMVEX_API void SetLogObj(std::shared_ptr<TLog> log);
FRAMVEX_API std::shared_ptr<TLog> ReleaseLogObj();
FRAMVEX_API void MsgOut(const std::string& text);

}  // namespace framvex
