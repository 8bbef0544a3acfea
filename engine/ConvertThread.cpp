#include "ConvertThread.h"

#include "BaseImage2Video.h"
#include "ConverterFactory.h"
#include "util/FileUtils.h"
#include "util/MainThreadDispatcher.h"

namespace framvex {

TConvertThreadV::TConvertThreadV(const std::vector<const TConvertFlagV*>& tasks, const TConfigFlagV& config)
    : FRunConfig(config) {
  FTaskFlags.reserve(tasks.size());
  for (const TConvertFlagV* task : tasks) FTaskFlags.push_back(*task);
}

// The thread reads this object's fields, so it must end before they go.
TConvertThreadV::~TConvertThreadV() { WaitFor(); }

std::string TConvertThreadV::ErrorText() const {
  std::lock_guard guard(FErrorLock);
  return FErrorText;
}

void TConvertThreadV::SetErrorText(const std::string& text) {
  std::lock_guard guard(FErrorLock);
  FErrorText = text;
}

void TConvertThreadV::SynAskOverWrite() {
  if (!FRunConfig.OverwritePrompt) return;
  const std::string fileName = FTaskFlags[static_cast<size_t>(CurrentIndex())].OutputPath;
  TOverwriteFlag answer = FOverwriteFlag;
  RunOnMainThread([&] { answer = FRunConfig.OverwritePrompt(fileName); });
  FOverwriteFlag = answer;
}

void TConvertThreadV::PostErrMessage() {
  TMessage message;
  message.Msg = FRunConfig.ErrorMsg;
  message.LParam = CurrentIndex();
  message.Text = ErrorText();
  message.RunId = FRunConfig.RunId;
  CheckPostMessage(FRunConfig.Handle, message);
}

void TConvertThreadV::SafeExecute() {
  int completed = 0;
  int first = -1;
  for (size_t i = 0; i < FTaskFlags.size(); ++i) {
    FCurrentIndex = static_cast<int>(i);
    const TConvertFlagV& task = FTaskFlags[i];
    if (FOverwriteFlag != owOverwriteAll && FileExists(task.OutputPath)) {
      SynAskOverWrite();
      if (FOverwriteFlag == owNo) continue;
      if (FOverwriteFlag == owCancel) break;
    }
    std::unique_ptr<TBaseImage2Video> converter = CreateConverter(task, FRunConfig);
    converter->Thread = this;
    if (FRunConfig.Mode == cmImageSerial) {
      converter->ConvertToImageSerial();
    } else {
      converter->ConvertToVideo();
      SetErrorText(converter->ErrorText());
      if (!ErrorText().empty()) {
        PostErrMessage();
        break;
      }
      converter->PostSuccessMessage();
    }
    ++completed;
    if (first < 0) first = static_cast<int>(i);
  }
  const std::string error = ErrorText();
  if (error.empty() || error == "User Cancel") {
    TMessage message;
    message.Msg = FRunConfig.FinishMsg;
    message.WParam = static_cast<uint64_t>(completed);
    message.LParam = first;
    message.RunId = FRunConfig.RunId;
    CheckPostMessage(FRunConfig.Handle, message);
  }
}

void TConvertThreadV::DoThreadError(const std::string& message) {
  TSafeThread::DoThreadError(message);
  SetErrorText(message);
  PostErrMessage();
}

}  // namespace framvex
