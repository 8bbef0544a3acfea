#pragma once
// What the engine's tests share: default task records, a message target that records, and
// the composed reference frames of a GIF.
#include <mutex>
#include <string>
#include <vector>

#include "framvex/RunRecords.h"

namespace enginetest {

// Converts the task to a video on this thread; the error text, whether raised or left in
// ErrorText ("" on success).
std::string ConvertVideo(const framvex::TConvertFlagV& task, const framvex::TConfigFlagV& config);

// Default AVI settings, as the program gives a new task.
framvex::TConvertFlagV VideoTask(const std::string& input, const std::string& output);

class TRecordingTarget : public framvex::IMessageTarget {
public:
  void Post(const framvex::TMessage& message) override {
    std::lock_guard guard(FLock);
    FMessages.push_back(message);
  }
  std::vector<framvex::TMessage> Messages() const {
    std::lock_guard guard(FLock);
    return FMessages;
  }
  // Messages of one kind, as (WParam, LParam) pairs.
  std::vector<std::pair<uint64_t, int64_t>> Of(uint32_t msg) const;

private:
  mutable std::mutex FLock;
  std::vector<framvex::TMessage> FMessages;
};

// Output frames 1..count as RGB24 at the output size, composed and scaled as the video should show them.
std::vector<std::vector<uint8_t>> ReferenceFrames(const std::string& gifFile, const framvex::TConvertFlagV& task,
                                                  int outWidth, int outHeight, int64_t count);

}  // namespace enginetest
