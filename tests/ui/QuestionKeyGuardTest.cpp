// A question opening just after another closed ignores Return, Enter and Space for a moment,
// so a key meant for the one that closed answers nothing; the mouse works at once, and a
// question that opens later takes the keys at once. Real message boxes, a clock of the test's.
#include <memory>

#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include "QuestionKeyGuard.h"

using namespace tolbex;

class QuestionKeyGuardTest : public QObject {
  Q_OBJECT

private slots:
  void init() {
    FNow = 1000;
    FGuard = std::make_unique<TQuestionKeyGuard>(nullptr, [this] { return FNow; });
  }
  void cleanup() { FGuard.reset(); }

  void keysWaitAMomentAfterAnotherQuestionClosed_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
  }
  void keysWaitAMomentAfterAnotherQuestionClosed() {
    QFETCH(int, key);
    // The first question of all takes its key at once.
    auto first = Open();
    QTest::keyClick(first->focusWidget(), Qt::Key(key));
    QVERIFY(first->isHidden());
    // The next one opens 50 ms after it closed: the same key, pressed again, answers nothing.
    FNow += 50;
    auto second = Open();
    QTest::keyClick(second->focusWidget(), Qt::Key(key));
    QVERIFY(second->isVisible());
    FNow += TQuestionKeyGuard::kGuardMs - 1;
    QTest::keyClick(second->focusWidget(), Qt::Key(key));
    QVERIFY(second->isVisible());
    // After the moment it answers as usual.
    FNow += 1;
    QTest::keyClick(second->focusWidget(), Qt::Key(key));
    QVERIFY(second->isHidden());
    QCOMPARE(second->clickedButton(), second->button(QMessageBox::Yes));
    // One that opens well after the last closed takes the key at once.
    FNow += TQuestionKeyGuard::kGuardMs;
    auto third = Open();
    QTest::keyClick(third->focusWidget(), Qt::Key(key));
    QVERIFY(third->isHidden());
  }

  void theMouseAndOtherKeysWorkAtOnce() {
    auto first = Open();
    first->button(QMessageBox::No)->click();
    FNow += 10;
    auto second = Open();
    QTest::mouseClick(second->button(QMessageBox::No), Qt::LeftButton);
    QVERIFY(second->isHidden());
    QCOMPARE(second->clickedButton(), second->button(QMessageBox::No));
    FNow += 10;
    auto third = Open();
    QTest::keyClick(third->focusWidget(), Qt::Key_Escape);
    QVERIFY(third->isHidden());
  }

private:
  // A Yes/No question as the program shows them, Yes the default, open and waiting.
  std::unique_ptr<QMessageBox> Open() {
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Tolbex"),
                                             QStringLiteral("Cancel conversion now?"),
                                             QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box.get())) qWarning("the box did not become active");
    box->button(QMessageBox::Yes)->setFocus();
    return box;
  }

  qint64 FNow = 0;
  std::unique_ptr<TQuestionKeyGuard> FGuard;
};

QTEST_MAIN(QuestionKeyGuardTest)
#include "QuestionKeyGuardTest.moc"
