#pragma once
// How a run talks to its client: the posted message and its receiver. The words are decoded by
// TRunMessage (RunMessages.h).
#include <cstdint>
#include <memory>
#include <string>

namespace framvex {

struct TRunOutcome;

// A posted window message of a conversion run. The failure text travels inside the message
// (the sender may be gone by the time it is read), and RunId tells which run sent it, so a
// receiver can drop what a cancelled run posted after a new run started.
struct TMessage {
  uint32_t Msg = 0;
  uint64_t WParam = 0;
  int64_t LParam = 0;
  std::string Text;
  uint64_t RunId = 0;
  // Facts the four words cannot carry; read them through the engine's TRunMessage.
  bool Cancel = false;                          // a failure caused by the cancel request
  std::shared_ptr<const TRunOutcome> Outcome;  // set on the run's last message only
};

// Receiver of posted messages. Post must be thread-safe and must never block on the receiver.
class IMessageTarget {
public:
  virtual ~IMessageTarget() = default;
  virtual void Post(const TMessage& message) = 0;
};

// Posts when there is a target; a null target swallows the message.
void CheckPostMessage(IMessageTarget* wnd, const TMessage& message);

}  // namespace framvex
