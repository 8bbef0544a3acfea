#include "MsgBox.h"

#include <iostream>
#include <mutex>

namespace tolbex {

namespace {
std::mutex& HookLock() {
  static std::mutex lock;
  return lock;
}
TMsgBoxHook& Hook() {
  static TMsgBoxHook hook;
  return hook;
}
int NoAnswer(const TMsgBoxRequest& request) { return request.Buttons == mbYesNo ? idNo : idOK; }

}  // namespace

void TMsgBoxWithdrawal::Withdraw() {
  if (FWithdrawn) return;
  FWithdrawn = true;
  // The closer may end the box's own event loop; it is called once and dropped first.
  if (std::function<void()> closer = std::move(FCloser)) closer();
}

void SetMsgBoxHook(TMsgBoxHook hook) {
  std::lock_guard guard(HookLock());
  Hook() = std::move(hook);
}

bool HasMsgBoxHook() {
  std::lock_guard guard(HookLock());
  return static_cast<bool>(Hook());
}

int MsgBox(const std::string& text, int buttons, int icon, int defaultButton) {
  TMsgBoxRequest request;
  request.Text = text;
  request.Buttons = buttons;
  request.Icon = icon;
  request.DefaultButton = defaultButton;
  return MsgBox(request);
}

int MsgBox(const TMsgBoxRequest& request) {
  if (request.Withdrawal && request.Withdrawal->Withdrawn()) return NoAnswer(request);
  TMsgBoxHook hook;
  {
    std::lock_guard guard(HookLock());
    hook = Hook();
  }
  if (hook) {
    const int answer = hook(request);
    if (request.Withdrawal) request.Withdrawal->SetCloser(nullptr);
    // An answer given after the question was withdrawn belongs to nothing any more.
    return request.Withdrawal && request.Withdrawal->Withdrawn() ? NoAnswer(request) : answer;
  }
  if (!request.Caption.empty()) std::cerr << request.Caption << ": ";
  std::cerr << request.Text << std::endl;
  return NoAnswer(request);
}

}  // namespace tolbex
