/*
 * Packs the events of a run into TMessage records and reads them back. The builders put numbers
 * into WParam and LParam, and TRunMessage takes them out again according to the kind found at
 * construction, so a change to one side needs the same change on the other. The message numbers
 * come from the run's config: a reader must be given the same numbers the builder used, or the
 * kind comes out wrong.
 */
#include "framvex/RunMessages.h"

#include <utility>

namespace framvex {

namespace {
// FailureText and WarningText return references, so their empty answer must be an object that
// outlives the call.
const std::string kNoText;

// The tests run in order, so if two message numbers of a run were equal, the earlier kind would
// win.
TRunMessageKind KindOf(uint32_t msg, const TConfigFlagV& run) {
  if (msg == run.ProgressMsg) return TRunMessageKind::rmProgress;
  if (msg == run.DoneMsg) return TRunMessageKind::rmTaskDone;
  if (msg == run.ErrorMsg) return TRunMessageKind::rmFailure;
  if (msg == run.FinishMsg) return TRunMessageKind::rmFinish;
  return TRunMessageKind::rmOther;
}

TMessage Make(uint32_t msg, uint64_t wParam, int64_t lParam, const TConfigFlagV& run) {
  TMessage message;
  message.Msg = msg;
  message.WParam = wParam;
  message.LParam = lParam;
  message.RunId = run.RunId;
  return message;
}
}  // namespace

namespace {
// CutShortWarning writes this phrase and SaysCutShort searches for it; sharing one constant keeps
// the two in step when the wording changes.
const char kCutShort[] = " is cut short after frame ";
}  // namespace

std::string CutShortWarning(const std::string& inputName, int frames, bool pictures) {
  return inputName + kCutShort + std::to_string(frames) +
         (pictures ? "; the pictures hold what it has" : "; the video holds what it has");
}

bool SaysCutShort(const std::string& warning) { return warning.find(kCutShort) != std::string::npos; }

const char* TaskResultName(TTaskResult result) {
  switch (result) {
    case TTaskResult::trConverted: return "converted";
    case TTaskResult::trFailed: return "failed";
    case TTaskResult::trSkipped: return "skipped";
    case TTaskResult::trCancelled: return "cancelled";
    // Breaking out instead of returning lets a value outside the enum end in "not started" too.
    case TTaskResult::trNotStarted: break;
  }
  return "not started";
}

void CheckPostMessage(IMessageTarget* wnd, const TMessage& message) {
  if (wnd != nullptr) wnd->Post(message);
}

TRunMessage::TRunMessage(TMessage message) : TRunMessage(std::move(message), TConfigFlagV()) {}

// KindOf must read FMessage, because the parameter has been moved from by then; this relies on
// FMessage being declared before FKind in the class.
TRunMessage::TRunMessage(TMessage message, const TConfigFlagV& run)
    : FMessage(std::move(message)), FKind(KindOf(FMessage.Msg, run)) {}

// For rmFinish this is the firstCompleted given to FinishMessage, not the task that ended last.
int TRunMessage::TaskIndex() const {
  switch (FKind) {
    case TRunMessageKind::rmProgress: return static_cast<int>(FMessage.WParam & 0xFFFF);
    case TRunMessageKind::rmTaskDone:
    case TRunMessageKind::rmFailure:
    case TRunMessageKind::rmFinish: return static_cast<int>(FMessage.LParam);
    default: return -1;
  }
}

// Failure and finish messages carry no task count, so they give 0 here.
int TRunMessage::TaskCount() const {
  switch (FKind) {
    case TRunMessageKind::rmProgress: return static_cast<int>((FMessage.WParam >> 16) & 0xFFFF);
    case TRunMessageKind::rmTaskDone: return static_cast<int>(FMessage.WParam);
    default: return 0;
  }
}

int TRunMessage::Percent() const {
  return FKind == TRunMessageKind::rmProgress ? static_cast<int>(FMessage.LParam) : 0;
}

const std::string& TRunMessage::FailureText() const {
  return FKind == TRunMessageKind::rmFailure ? FMessage.Text : kNoText;
}

const std::string& TRunMessage::WarningText() const {
  return FKind == TRunMessageKind::rmTaskDone ? FMessage.Text : kNoText;
}

int TRunMessage::CompletedCount() const {
  return FKind == TRunMessageKind::rmFinish ? static_cast<int>(FMessage.WParam) : 0;
}

// The count goes into the upper 16 bits and the index into the lower: task 3 of 10 gives 10 *
// 65536 + 3 = 655363, which TaskCount and TaskIndex split again. Both must lie within 0..65535 to
// come back unchanged.
TMessage ProgressMessage(const TConfigFlagV& run, int taskIndex, int taskCount, int percent) {
  // The protocol has 16 bits for each.
  const uint64_t word = (static_cast<uint64_t>(taskCount & 0xFFFF) << 16) | static_cast<uint64_t>(taskIndex & 0xFFFF);
  return Make(run.ProgressMsg, word, percent, run);
}

TMessage TaskDoneMessage(const TConfigFlagV& run, int taskIndex, int taskCount, const std::string& warning) {
  TMessage message = Make(run.DoneMsg, static_cast<uint64_t>(taskCount), taskIndex, run);
  message.Text = warning;
  return message;
}

// WParam stays 0, and Cancel travels in its own field beside the text.
TMessage FailureMessage(const TConfigFlagV& run, int taskIndex, const std::string& text, bool cancel) {
  TMessage message = Make(run.ErrorMsg, 0, taskIndex, run);
  message.Text = text;
  message.Cancel = cancel;
  return message;
}

TMessage FinishMessage(const TConfigFlagV& run, int completed, int firstCompleted) {
  return Make(run.FinishMsg, static_cast<uint64_t>(completed), firstCompleted, run);
}

}  // namespace framvex
