#pragma once
// tolbex --add FILE...: the window opens with these files in its task list or, when a window is
// open already, they go to that window's list over the instance channel. This is what a file
// manager's "Open With" and the menu entry start.
#include <cstddef>
#include <string>
#include <vector>

namespace tolbex {

// Args without the program name. A file named "--add" is an input, as for --help.
bool IsAddRequest(const std::vector<std::string>& args);
// Empty when the request can go on; otherwise the reason for the user.
std::string CheckAddRequest(const std::vector<std::string>& args);
// The files in the order given, made absolute: the open window runs in another folder.
std::vector<std::string> AddRequestFiles(const std::vector<std::string>& args);

// The instance channel. A second start sends "1125\n" (a start without files, which the open
// window takes no action on) or "add N\n" followed by N file names, each ended by a zero byte;
// the open window answers an add with "ok\n" once it holds the files.
std::string EncodeAddMessage(const std::vector<std::string>& files);
inline constexpr const char* kSecondStartMessage = "1125\n";
inline constexpr const char* kAddAcceptedAnswer = "ok\n";

// Reads one connection's message as its bytes arrive.
class TInstanceMessageReader {
public:
  // True once the message is complete (or broken beyond reading: then it adds nothing).
  bool Feed(const char* data, std::size_t size);
  bool Complete() const { return FComplete; }
  bool IsAdd() const { return FIsAdd; }
  const std::vector<std::string>& Files() const { return FFiles; }

private:
  void Parse();

  std::string FBuffer;
  bool FComplete = false;
  bool FIsAdd = false;
  bool FHeaderRead = false;
  std::size_t FExpected = 0;
  std::vector<std::string> FFiles;
};

}  // namespace tolbex
