#pragma once
// A question that opens within a moment of another one closing would take a key press meant
// for the one that closed: the Return that answered it, or one pressed just as it closed by
// itself (the cancel question when its run ends). For that moment the new question ignores
// Return, Enter and Space; the mouse and every other key work at once.
#include <functional>

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QWidget;

namespace tolbex {

class TQuestionKeyGuard : public QObject {
  Q_OBJECT

public:
  // How close the two must be, and how long the keys are then ignored.
  static constexpr qint64 kGuardMs = 600;
  // Milliseconds of a steady clock.
  using TClock = std::function<qint64()>;

  // Watches every dialog of the application from now on; Clock: none for the steady clock.
  explicit TQuestionKeyGuard(QObject* parent = nullptr, TClock clock = {});
  ~TQuestionKeyGuard() override;

  // The guard of the program, installed on the application once.
  static void Install();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  qint64 Now() const;

  TClock FClock;
  bool FClosedOnce = false;
  qint64 FLastClosed = 0;
  QPointer<QWidget> FGuarded;
  qint64 FGuardEnds = 0;
};

}  // namespace tolbex
