#pragma once
// A file opened for reading only when it is a regular file. A named pipe blocks its open (and
// then its reads) until some other program writes, ignoring the signals that should cancel
// the run; a device may not end at all. Such a name is refused by what it is before it is
// opened, and again by what was opened: O_NONBLOCK keeps a pipe put there in between from
// blocking the open.
#include <cstdint>
#include <string>

#include "FramvexExport.h"

namespace framvex {

class FRAMVEX_API TInputFile {
public:
  // Raises "Cannot read "<name>": <system text>" or "Cannot read "<name>": it is a named pipe,
  // not a file" (the words of the rule for outputs).
  explicit TInputFile(const std::string& fileName);
  ~TInputFile();
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  int Fd() const { return FFd; }
  int64_t Size() const { return FSize; }
  // Hands the descriptor to a reader that closes it itself.
  int Release();

private:
  int FFd = -1;
  int64_t FSize = 0;
};

// "" for a regular file (or a missing one: its open says why); otherwise the refusal text.
FRAMVEX_API std::string NotARegularFileText(const std::string& fileName);

}  // namespace framvex
