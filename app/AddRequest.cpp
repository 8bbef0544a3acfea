/*
 * Carries a request to add files from the command line to the window that is already open.
 * IsAddRequest recognises the arguments, CheckAddRequest rejects empty names and excessive counts,
 * and AddRequestFiles makes the paths absolute before EncodeAddMessage packs them for the channel.
 * On the receiving side TInstanceMessageReader collects bytes, in pieces of whatever size, until
 * the announced number of names has arrived; its files count once Complete and IsAdd are both
 * true.
 */
#include "AddRequest.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "Translations.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

constexpr const char* kAddWord = "--add";
// No file manager hands over more; a message claiming more is not ours.
constexpr std::size_t kMaxFiles = 100000;
constexpr std::size_t kMaxMessageBytes = std::size_t{64} << 20;

}  // namespace

bool IsAddRequest(const std::vector<std::string>& args) {
  return !args.empty() && args[0] == kAddWord && !framvex::FileExists(args[0]);
}

std::string CheckAddRequest(const std::vector<std::string>& args) {
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i].empty())
      return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "Argument %1 is empty: a file to add needs a name"))
          .arg(i + 1)
          .toStdString();
  }
  // Relies on args holding at least the option word, as IsAddRequest ensures; with an empty vector
  // the unsigned subtraction would wrap.
  if (args.size() - 1 > kMaxFiles)
    return CmdLineText(QT_TRANSLATE_NOOP("tolbex::CmdLine", "At most %1 files can be added at once"))
        .arg(kMaxFiles)
        .toStdString();
  return {};
}

std::vector<std::string> AddRequestFiles(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(args[i], error);
    if (error) absolute = args[i];
    // "./" goes; ".." stays, because a folder before it may be a link to elsewhere.
    bool climbs = false;
    for (const auto& part : absolute) climbs = climbs || part == "..";
    files.push_back(climbs ? absolute.string() : absolute.lexically_normal().string());
  }
  return files;
}

std::string EncodeAddMessage(const std::vector<std::string>& files) {
  std::string message = "add " + std::to_string(files.size()) + "\n";
  for (const std::string& file : files) {
    message += file;
    message += '\0';
  }
  return message;
}

bool TInstanceMessageReader::Feed(const char* data, std::size_t size) {
  if (FComplete) return true;
  FBuffer.append(data, size);
  Parse();
  // Parse has already removed the finished names, so this limits the unfinished rest, such as a
  // name whose zero byte does not come.
  if (!FComplete && FBuffer.size() > kMaxMessageBytes) {
    FComplete = true;
    FIsAdd = false;
    FFiles.clear();
  }
  return FComplete;
}

void TInstanceMessageReader::Parse() {
  if (!FHeaderRead) {
    const std::size_t end = FBuffer.find('\n');
    if (end == std::string::npos) return;
    const std::string header = FBuffer.substr(0, end);
    FBuffer.erase(0, end + 1);
    FHeaderRead = true;
    if (header.rfind("add ", 0) != 0) {
      FComplete = true;  // "1125", or a word of a later version: no action
      return;
    }
    const char* first = header.data() + 4;
    const char* last = header.data() + header.size();
    const auto [rest, error] = std::from_chars(first, last, FExpected);
    // The digits must fill the rest of the header: "add 3x" completes with nothing to add, while
    // "add 0" is an add with no files.
    if (error != std::errc() || rest != last || FExpected > kMaxFiles) {
      FComplete = true;
      return;
    }
    FIsAdd = true;
  }
  std::size_t start = 0;
  // With two names expected, "a\0b" yields "a" and leaves "b" in the buffer until the next zero
  // byte ends it.
  while (FFiles.size() < FExpected) {
    const std::size_t end = FBuffer.find('\0', start);
    if (end == std::string::npos) break;
    FFiles.push_back(FBuffer.substr(start, end - start));
    start = end + 1;
  }
  FBuffer.erase(0, start);
  if (FFiles.size() == FExpected) FComplete = true;
}

}  // namespace tolbex
