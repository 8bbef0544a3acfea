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
}  // namespace

void SetMsgBoxHook(TMsgBoxHook hook) {
  std::lock_guard guard(HookLock());
  Hook() = std::move(hook);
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
  TMsgBoxHook hook;
  {
    std::lock_guard guard(HookLock());
    hook = Hook();
  }
  if (hook) return hook(request);
  if (!request.Caption.empty()) std::cerr << request.Caption << ": ";
  std::cerr << request.Text << std::endl;
  return request.Buttons == mbYesNo ? idNo : idOK;
}

}  // namespace tolbex
