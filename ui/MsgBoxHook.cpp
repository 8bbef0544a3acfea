/*
 * Shows the program's questions and notices as modal Qt message boxes. InstallMsgBoxHook registers
 * a function that picks the parent window for each request and passes both to ShowBox, whose
 * idYes, idNo or idOK is the answer. ShowException builds an error request and sends it through
 * MsgBox.
 */
#include "MsgBoxHook.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>

#include "GSApp.h"
#include "MsgBox.h"

namespace tolbex {

namespace {

QMessageBox::Icon IconOf(int code) {
  switch (code) {
    case 1: return QMessageBox::Information;
    case 2: return QMessageBox::Question;
    case 3: return QMessageBox::Warning;
    case 4: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
  }
}

int ShowBox(const TMsgBoxRequest& request, QWidget* owner) {
  QMessageBox box(owner);
  box.setIcon(IconOf(request.Icon));
  box.setWindowTitle(QString::fromStdString(request.Caption.empty() ? TApp::AppTitle() : request.Caption));
  box.setText(QString::fromStdString(request.Text));
  // A withdrawn question closes as if answered No; MsgBox turns any answer into that.
  if (request.Withdrawal)
    request.Withdrawal->SetCloser([&box] { box.done(QMessageBox::No); });
  if (request.Buttons == mbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // A DefaultButton other than 2 makes Yes the default.
    box.setDefaultButton(request.DefaultButton == 2 ? QMessageBox::No : QMessageBox::Yes);
    // Anything but Yes, such as Escape or a withdrawal, counts as No.
    return box.exec() == QMessageBox::Yes ? idYes : idNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return idOK;
}

}  // namespace

void InstallMsgBoxHook(std::function<QWidget*()> owner) {
  SetMsgBoxHook([owner = std::move(owner)](const TMsgBoxRequest& request) {
    QWidget* parent = owner ? owner() : nullptr;
    // Looked up when the box is shown, not at installation.
    if (!parent) parent = QApplication::activeWindow();
    return ShowBox(request, parent);
  });
}

void ShowException(const std::exception& error) {
  TMsgBoxRequest request;
  request.Text = error.what();
  request.Buttons = mbOK;
  request.Icon = 4;
  MsgBox(request);
}

}  // namespace tolbex
