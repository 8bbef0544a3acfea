#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "RunRecords.h"
#include "util/SafeThread.h"

namespace framvex {

class TBaseImage2Video;
struct TGIFSubImage;

// Converts a run's tasks one after another on its own thread. Created stopped: the owner calls
// Start, may Cancel, and frees it; freeing waits for the thread. Whoever waits on the main thread
// must keep serving the main-thread dispatcher (overwrite questions run there).
class TConvertThreadV : public TSafeThread {
public:
  TConvertThreadV(const std::vector<const TConvertFlagV*>& tasks, const TConfigFlagV& config);
  ~TConvertThreadV() override;

  void Cancel() { Terminate(); }
  int CurrentIndex() const { return FCurrentIndex.load(); }
  int TaskCount() const { return static_cast<int>(FTaskFlags.size()); }
  const TConfigFlagV& RunConfig() const { return FRunConfig; }
  // The run's error text; read it after Finished().
  std::string ErrorText() const;

protected:
  void SafeExecute() override;
  void DoThreadError(const std::string& message) override;

private:
  void SynAskOverWrite();
  void PostErrMessage();
  void SetErrorText(const std::string& text);

  std::vector<TConvertFlagV> FTaskFlags;
  TConfigFlagV FRunConfig;
  TOverwriteFlag FOverwriteFlag = owOverwrite;
  std::atomic<int> FCurrentIndex{0};
  mutable std::mutex FErrorLock;
  std::string FErrorText;
};

}  // namespace framvex
