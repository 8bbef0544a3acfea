/*
 * An event filter on the whole application that watches modal dialogs come and go. A Hide stores
 * the closing time, and a Show soon after it stores the new dialog and a deadline. Answer keys for
 * widgets in that dialog's window are swallowed until the deadline, and other events go on as
 * usual.
 */
#include "QuestionKeyGuard.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QDialog>

namespace tolbex {

namespace {

// A question: a dialog that holds the rest of the program until it is answered (the main
// window is a dialog too, but never modal).
bool IsQuestion(QObject* object) {
  auto* dialog = qobject_cast<QDialog*>(object);
  return dialog && dialog->isWindow() && dialog->windowModality() != Qt::NonModal;
}

bool IsAnswerKey(const QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: break;
    default: return false;
  }
  // The three types let through above all arrive as QKeyEvent, so this cast holds.
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

qint64 SteadyMs() {
  static QElapsedTimer clock = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
  return clock.elapsed();
}

}  // namespace

TQuestionKeyGuard::TQuestionKeyGuard(QObject* parent, TClock clock) : QObject(parent), FClock(std::move(clock)) {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

TQuestionKeyGuard::~TQuestionKeyGuard() {
  if (QCoreApplication* application = QCoreApplication::instance()) application->removeEventFilter(this);
}

void TQuestionKeyGuard::Install() {
  static bool installed = false;
  if (installed || !QCoreApplication::instance()) return;
  installed = true;
  new TQuestionKeyGuard(QCoreApplication::instance());
}

qint64 TQuestionKeyGuard::Now() const { return FClock ? FClock() : SteadyMs(); }

bool TQuestionKeyGuard::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Hide:
      if (IsQuestion(watched)) {
        FClosedOnce = true;
        FLastClosed = Now();
      }
      break;
    case QEvent::Show:
      // A question closed at 1000 ms and another shown at 1400 ms are 400 apart, so the new one is
      // guarded until 2000. FClosedOnce is needed because FLastClosed starts at 0, which a freshly
      // started clock would take for a recent close.
      if (IsQuestion(watched) && FClosedOnce && Now() - FLastClosed < kGuardMs) {
        FGuarded = static_cast<QWidget*>(watched);
        FGuardEnds = Now() + kGuardMs;
      }
      break;
    default:
      if (FGuarded && IsAnswerKey(event) && watched->isWidgetType() &&
          static_cast<QWidget*>(watched)->window() == FGuarded) {
        // The first answer key at or after the deadline ends the guard and is delivered.
        if (Now() < FGuardEnds) return true;
        FGuarded.clear();
      }
      break;
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tolbex
