/*
 * Runs SafeExecute on its own thread and logs whatever it throws, since an exception leaving a
 * std::thread function would end the process.
 */
#include "framvex/util/SafeThread.h"

#include <exception>

#include "framvex/util/Log.h"

namespace framvex {

TSafeThread::~TSafeThread() { WaitFor(); }

void TSafeThread::Start() {
  FThread = std::thread([this] { Run(); });
  FStarted = true;
}

void TSafeThread::WaitFor() {
  if (FThread.joinable()) FThread.join();
}

void TSafeThread::DoThreadError(const std::string& message) {
  const std::string line = "Thread error: " + message;
  // Unset means the global log; set but holding null drops the message.
  if (!FErrorLog)
    MsgOut(line);
  else if (*FErrorLog)
    (*FErrorLog)->LogMsg(line);
}

void TSafeThread::Run() {
  try {
    SafeExecute();
  } catch (const std::exception& e) {
    DoThreadError(e.what());
  } catch (...) {
    DoThreadError("Unknown error");
  }
  FFinished = true;
}

}  // namespace framvex
