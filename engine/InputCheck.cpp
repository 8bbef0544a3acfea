/*
 * Checks one input step by step: stat for existence and type, access for permission, then the
 * content. The first step that fails decides the state and the sentence, so ImageType is reached
 * only for a regular file this user may read.
 */
#include "InputCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "graphics/ImageIO.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"

namespace framvex {

namespace {

TInputCheck Refused(TInputState state, std::string problem) {
  TInputCheck check;
  check.State = state;
  check.Problem = std::move(problem);
  return check;
}

}  // namespace

TInputCheck CheckInputFile(const std::string& inputFile) {
  const std::string quoted = "\"" + inputFile + "\"";
  struct stat info {};
  if (::stat(inputFile.c_str(), &info) != 0) {
    // ENOTDIR comes when a folder part of the path is itself a file, as in "a.gif/b.gif", so
    // nothing of that name can exist.
    if (errno == ENOENT || errno == ENOTDIR) return Refused(TInputState::isMissing, "No such input file: " + quoted);
    return Refused(TInputState::isUnreadable, "Cannot read " + quoted + ": " + std::strerror(errno));
  }
  if (S_ISDIR(info.st_mode)) return Refused(TInputState::isFolder, quoted + " is a folder, not a picture");
  // In the words every reader of inputs uses ("it is a named pipe, not a file").
  if (!S_ISREG(info.st_mode)) return Refused(TInputState::isNotAFile, NotARegularFileText(inputFile));
  if (::access(inputFile.c_str(), R_OK) != 0)
    return Refused(TInputState::isUnreadable, "Cannot read " + quoted + ": " + std::strerror(errno));
  // State starts as isPicture with an empty Problem, so a recognised kind needs nothing more set.
  TInputCheck check;
  check.Kind = static_cast<TImageKind>(ImageType(inputFile));
  if (check.Kind == ikUnknown) {
    // The extension only picks the wording, in any letter case: "photo.GIF" holding text "is not a
    // GIF".
    std::string ext = ExtractFileExt(inputFile);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    check.State = TInputState::isNoPicture;
    check.Problem = quoted + (ext == ".gif" ? " is not a GIF" : " is not a picture") +
                    ": its content is none of GIF, BMP, JPEG or PNG";
  }
  return check;
}

}  // namespace framvex
