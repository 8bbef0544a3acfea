#pragma once
// The check of one input before it is converted, the same in every client: whether the name
// is a file this user may read, and whether its content is a picture of ours.
#include <string>

#include "FramvexExport.h"
#include "util/ImageSniff.h"

namespace framvex {

enum class TInputState {
  isPicture,    // a GIF, BMP, JPEG or PNG file that can be read
  isMissing,    // nothing of that name
  isFolder,
  isNotAFile,   // a device, a FIFO, a socket
  isUnreadable,
  isNoPicture,  // a file whose content is none of the four
};

struct TInputCheck {
  TInputState State = TInputState::isPicture;
  TImageKind Kind = ikUnknown;  // the picture's kind for isPicture
  std::string Problem;          // the sentence for the user; empty for isPicture
  // The name gives no file to read at all (a mistake on the command line), rather than a file
  // whose content is wrong.
  bool NamesNoFile() const { return State != TInputState::isPicture && State != TInputState::isNoPicture; }
};

// Looks at the name and the first bytes only: a broken picture passes, and its decoder says
// what is wrong when it is read.
FRAMVEX_API TInputCheck CheckInputFile(const std::string& inputFile);

}  // namespace framvex
