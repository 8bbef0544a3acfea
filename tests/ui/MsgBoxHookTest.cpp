// Questions and notices as message boxes: the caption, the buttons, and which answer each way
// of ending the box gives back to the caller.
#include <QAbstractButton>
#include <QMessageBox>
#include <QtTest>

#include "GSApp.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "UiTestSupport.h"

using namespace tolbex;

// Asks through MsgBox and Guarded while a callback given to uitest::WhenModalShown plays the user
// on the box that appears. The callback must be registered before the call, because the caller
// gets its answer only once the box has ended. What the callback sees is copied into locals of the
// test and compared afterwards, when the box can no longer be looked at. The tests share one
// installed hook, set up before the first and removed after the last.
class MsgBoxHookTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { InstallMsgBoxHook(); }
  void cleanupTestCase() { SetMsgBoxHook(nullptr); }
  void answers_data();
  void answers();
  void errorsShowTheirText();
  void withdrawnQuestionClosesAsNo_data();
  void withdrawnQuestionClosesAsNo();
};

void MsgBoxHookTest::answers_data() {
  QTest::addColumn<int>("buttons");
  QTest::addColumn<int>("press");  // a standard button, or NoButton for Esc
  QTest::addColumn<int>("answer");
  QTest::newRow("question, Yes") << int(mbYesNo) << int(QMessageBox::Yes) << int(idYes);
  QTest::newRow("question, No") << int(mbYesNo) << int(QMessageBox::No) << int(idNo);
  QTest::newRow("question, Esc") << int(mbYesNo) << int(QMessageBox::NoButton) << int(idNo);
  QTest::newRow("notice, OK") << int(mbOK) << int(QMessageBox::Ok) << int(idOK);
  QTest::newRow("notice, Esc") << int(mbOK) << int(QMessageBox::NoButton) << int(idOK);
}

void MsgBoxHookTest::answers() {
  QFETCH(int, buttons);
  QFETCH(int, press);
  QFETCH(int, answer);
  QString caption, text;
  QStringList offered;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    // A failed QVERIFY leaves only this lambda; the test body still goes on to its own
    // comparisons.
    QVERIFY(box);
    caption = box->windowTitle();
    text = box->text();
    for (QAbstractButton* button : box->buttons()) offered << button->text();
    // NoButton stands for no real button, so box->button() would have nothing to click; this row
    // has to return before that line.
    if (press == QMessageBox::NoButton) {
      QTest::keyClick(box, Qt::Key_Escape);
      return;
    }
    box->button(static_cast<QMessageBox::StandardButton>(press))->click();
  });
  QCOMPARE(MsgBox("Remove all tasks now?", buttons, 2, 1), answer);
  QCOMPARE(caption, QString::fromStdString(TApp::AppTitle()));
  QCOMPARE(text, QStringLiteral("Remove all tasks now?"));
  QCOMPARE(offered.size(), buttons == mbYesNo ? 2 : 1);
}

void MsgBoxHookTest::errorsShowTheirText() {
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    text = box->text();
    icon = box->icon();
    box->accept();
  });
  // Guarded catches the exception and shows its text as an error box; the CR LF has to reach the
  // box unchanged.
  Guarded([] { throw std::runtime_error("Invalid file type:\r\n/x/a.txt"); });
  QCOMPARE(text, QStringLiteral("Invalid file type:\r\n/x/a.txt"));
  QCOMPARE(icon, QMessageBox::Critical);
}

void MsgBoxHookTest::withdrawnQuestionClosesAsNo_data() {
  QTest::addColumn<int>("buttons");
  QTest::addColumn<bool>("pressYesFirst");  // the user's answer comes in just before the withdrawal
  QTest::addColumn<int>("answer");
  QTest::newRow("question left open") << int(mbYesNo) << false << int(idNo);
  QTest::newRow("Yes after the question was withdrawn") << int(mbYesNo) << true << int(idNo);
  QTest::newRow("notice left open") << int(mbOK) << false << int(idOK);
}

void MsgBoxHookTest::withdrawnQuestionClosesAsNo() {
  QFETCH(int, buttons);
  QFETCH(bool, pressYesFirst);
  QFETCH(int, answer);
  TMsgBoxRequest request;
  request.Text = "Cancel conversion now?";
  request.Buttons = buttons;
  request.Withdrawal = std::make_shared<TMsgBoxWithdrawal>();
  bool shown = false;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    QVERIFY(box);
    shown = true;
    // Runs while the box is still open and must close it at once, as the next line looks without
    // waiting.
    request.Withdrawal->Withdraw();
    QVERIFY(!box->isVisible());
    // A click that arrives after the box was closed changes nothing.
    if (pressYesFirst) box->button(QMessageBox::Yes)->click();
  });
  QCOMPARE(MsgBox(request), answer);
  QVERIFY(shown);
  // Withdrawn before it is asked: no box at all.
  bool shownAgain = false;
  uitest::WhenModalShown([&](QWidget* dialog) {
    shownAgain = true;
    dialog->close();
  });
  // Asks with the same request, whose Withdrawal is already used. Should a box appear after all,
  // the callback closes it, so the test fails instead of hanging.
  QCOMPARE(MsgBox(request), answer);
  QVERIFY(!shownAgain);
}

QTEST_MAIN(MsgBoxHookTest)
#include "MsgBoxHookTest.moc"
