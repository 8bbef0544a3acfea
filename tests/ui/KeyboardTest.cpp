// The window driven by keys alone: the order Tab walks, Space and Enter on a focused button,
// the shortcuts of the main actions, Space on a row, Escape during a run, the focus mark of
// the self-painted buttons and the overwrite prompt answered from the keyboard.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "MainFrmArt.h"
#include "OverwriteFrm.h"
#include "PlayerButton.h"
#include "PreviewPlayer.h"
#include "RunMessageTarget.h"
#include "RunMessages.h"
#include "SkinArt.h"
#include "TaskListView.h"
#include "TestSupport.h"
#include "UiTestSupport.h"
#include "UrlLabel.h"

using namespace tolbex;
using mainwintest::TMsgBoxScript;

namespace {

// The waits on FRunEnded return as soon as the flag is set, so these 60 seconds are spent in full
// only by a run that never ends.
constexpr int kRunTimeoutMs = 60000;
// These texts are compared whole with what the message boxes said, so new wording in the program
// has to be copied here.
const char* kCancelQuestion = "Cancel conversion now?";
const char* kSuccessQuestion = "Convert successfully. Click [Yes] to open the folder of the output file.";
const char* kNothingChecked = "Please select gif files you want to convert.";

// What a row prepares before its key is pressed.
enum TSetup : int {
  // The values are single bits, joined with |: suPaused | suFirstFrame is 3. Prepare tests each
  // bit by itself, so a frame bit does not pause the preview and is given together with suPaused.
  suNone = 0,
  suPaused = 1,       // the preview paused
  suFirstFrame = 2,   // ... on its first frame
  suLastFrame = 4,    // ... on its last frame
  suUnchecked = 8,    // no row checked
  suSecondRow = 16,   // the second row focused and selected instead of the first
};

// The name a user would give the focused control: a combo box's edit is the combo box.
QString NameOf(const QWidget* widget) {
  // Starts at the widget itself and climbs to the nearest ancestor with an object name. A null
  // widget, which is what focusWidget() gives when nothing has the focus, skips the loop and ends
  // as "?", so a comparison fails with a readable name instead of crashing.
  for (; widget; widget = widget->parentWidget())
    if (!widget->objectName().isEmpty()) return widget->objectName();
  return QStringLiteral("?");
}

QString KeyName(int key, Qt::KeyboardModifiers modifiers) {
  // The keypad bit is taken out because Qt would write it into the name as a prefix. Ctrl with O
  // gives "Ctrl+O", and Insert without a modifier gives "Ins".
  return QKeySequence(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key))).toString();
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void tabWalksTheWindowInReadingOrder_data();
  void tabWalksTheWindowInReadingOrder();
  void spaceAndEnterPressTheFocusedButton_data();
  void spaceAndEnterPressTheFocusedButton();
  void shortcutsDoTheirActions_data();
  void shortcutsDoTheirActions();
  void spaceTogglesTheRowsBox_data();
  void spaceTogglesTheRowsBox();
  void escapeDuringARunAsksAsCancelDoes_data();
  void escapeDuringARunAsksAsCancelDoes();
  void focusPassesBetweenConvertAndCancel();
  void focusReturnsToConvertAfterARunThatEndedElsewhere();
  void labelMnemonicsMoveTheFocus_data();
  void labelMnemonicsMoveTheFocus();
  void tooltipsNameTheKeys_data();
  void tooltipsNameTheKeys();
  void focusMarkIsVisibleAndSharp_data();
  void focusMarkIsVisibleAndSharp();
  void overwritePromptAnsweredByKeys_data();
  void overwritePromptAnsweredByKeys();

private:
  // Writes into the test's own folder and returns the full path, so it works only between init and
  // cleanup. The three frames of the default are what the expected "frame 2 / 3" counts on.
  QString Gif(const QString& name, int width = 40, int height = 30, int frames = 3);
  // Meant for one call on an empty list, since it expects the row count to equal the number of
  // paths. A failed check returns from this helper alone; the calling test runs on and is reported
  // as failed.
  void AddFiles(const QStringList& paths);
  QStringList RowNames() const;
  QAbstractButton* Button(const char* name) const;
  void Prepare(int setup);
  // Sends the key to Target and tells what followed: questions asked, titles of the dialogs
  // opened (each closed again), the Help menu, a new row order, the player's state.
  QStringList Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers);
  // Act after each message of a run was handled; FRunEnded once the run has ended.
  void Watch(std::function<void(const framvex::TRunMessage&)> act);

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
  // The connection made by Watch. It is kept so that cleanup can cut it: the callbacks hold
  // references to local variables of a test function that has returned by then.
  QMetaObject::Connection FWatch;
  // Cleared by init and set by Watch's handler. Without a call of Watch it stays false and a wait
  // for it runs into the timeout.
  bool FRunEnded = false;
};

void KeyboardTest::initTestCase() { mainwintest::PrepareProgram(); }

void KeyboardTest::labelMnemonicsMoveTheFocus_data() {
  // The expected value is an object name as NameOf returns it, so the rows for combo boxes name
  // the box and not an inner edit.
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("focused");
  QTest::newRow("Alt+O, Output") << int(Qt::Key_O) << "edtOutput";
  QTest::newRow("Alt+T, Title") << int(Qt::Key_T) << "edtTitle";
  QTest::newRow("Alt+F, Format") << int(Qt::Key_F) << "cbVF";
  QTest::newRow("Alt+I, Image") << int(Qt::Key_I) << "cbFormat";
  QTest::newRow("Alt+Q, Quality") << int(Qt::Key_Q) << "cbQuality";
}

void KeyboardTest::labelMnemonicsMoveTheFocus() {
  // A label names its field and its underlined letter, with Alt, goes there.
  QFETCH(int, key);
  QFETCH(QString, focused);
  AddFiles({Gif("a.gif")});
  // Starting from the list makes the test mean something: no row expects "lvTask", so it cannot
  // pass unless the key moved the focus.
  FForm->TaskList()->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(FForm->TaskList(), Qt::Key(key), Qt::AltModifier);
  // Retried for a while, since the focus may arrive only after keyClick has returned.
  QTRY_COMPARE(NameOf(QApplication::focusWidget()), focused);
}

// Runs before every data row, so each one gets a new folder and a new window. The window has to be
// active and not just visible, because focusWidget() reports a widget of the active window. If a
// check here fails, Qt Test does not run the test function.
void KeyboardTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  // Set before the form is created. Output goes beside the input files, which is where the tests
  // look for "long.avi".
  Config().SetDefUseInputDir(true);
  // With looping on, a three-frame preview does not stop by itself, so Pause stays the enabled
  // player button for as long as a test needs it.
  Config().SetPreviewLoop(true);
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  FForm->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  FRunEnded = false;
}

// The order matters. The watcher goes first, so that a message handled while the window is
// destroyed cannot reach a dead test function; then the window; and last the folder, which
// QTemporaryDir deletes with the files that the window's tasks point to.
void KeyboardTest::cleanup() {
  QObject::disconnect(FWatch);
  FForm.reset();
  FDir.reset();
}

QString KeyboardTest::Gif(const QString& name, int width, int height, int frames) {
  const QString path = FDir->filePath(name);
  mainwintest::WriteGif(path.toStdString(), width, height, frames);
  return path;
}

void KeyboardTest::AddFiles(const QStringList& paths) {
  // PendingFiles hands out a reference. The list is filled first because acAddExecute takes the
  // paths from there.
  FForm->PendingFiles() = paths;
  FForm->acAddExecute(nullptr);
  QCOMPARE(FForm->TaskList()->RowCount(), paths.size());
}

// Reads the file names from top to bottom. Press compares this list before and after a key to
// notice a moved or removed row.
QStringList KeyboardTest::RowNames() const {
  QStringList names;
  for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) names << FForm->TaskList()->Row(i)->text(tcFileName);
  return names;
}

QAbstractButton* KeyboardTest::Button(const char* name) const {
  return FForm->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

// Gives each test the rows a.gif and b.gif, three frames each, then applies the bits in a fixed
// order: selection, check boxes, pause, frame. Pausing comes before stepping, as a running preview
// would leave the chosen frame again.
void KeyboardTest::Prepare(int setup) {
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  TTaskListView* list = FForm->TaskList();
  if (setup & suSecondRow) {
    // Clearing first leaves the second row as the single selected one, so that "Move up" acts on
    // it alone.
    list->clearSelection();
    list->setCurrentItem(list->Row(1));
    list->Row(1)->setSelected(true);
  }
  if (setup & suUnchecked)
    for (int i = 0; i < list->RowCount(); ++i) list->Row(i)->setCheckState(tcNumber, Qt::Unchecked);
  TPreviewPlayer* player = FForm->PreviewPlayer();
  if (setup & suPaused) player->Pause();
  // Two steps are the most that lie between any frame of a three-frame GIF and its first: 3, 2, 1.
  // "Next frame" then has to show "2 / 3".
  if (setup & suFirstFrame) {
    player->PriorFrame();
    player->PriorFrame();
  }
  // The same from the other side: 1, 2, 3, after which "Prior frame" has to show "2 / 3".
  if (setup & suLastFrame) {
    player->NextFrame();
    player->NextFrame();
  }
}

// Takes the rows, the player's state and the frame before the key, then adds one entry for each
// difference found afterwards. The entries come in a fixed order: message boxes, dialogs, menu,
// rows, playing or paused, frame. Expected lists have to follow it. An empty list means that the
// key did nothing of this kind.
QStringList KeyboardTest::Press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
  QStringList events;
  // A target that already has the focus is left alone, so a button reached by real Tab presses is
  // tested in just that state.
  if (target != QApplication::focusWidget()) target->setFocus(Qt::TabFocusReason);
  // A disabled or hidden widget ends here. The returned text shows up in the failed comparison and
  // explains it, while a key sent anyway would look like a shortcut that does nothing.
  if (!target->hasFocus()) return {NameOf(target) + " takes no focus"};
  const QStringList rowsBefore = RowNames();
  TPreviewPlayer* player = FForm->PreviewPlayer();
  const bool playingBefore = player->Playing();
  const QString frameBefore = player->FrameText();
  QStringList dialogs;
  // Armed before the key is sent, because a dialog run with exec() keeps keyClick from returning
  // until it is closed. Rejecting it chooses nothing and lets the key press finish.
  uitest::WhenModalShown([&dialogs](QWidget* dialog) {
    dialogs << dialog->windowTitle();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  {
    // Created before the key, so that a question raised by it finds an answer, and read before the
    // block ends and destroys it.
    TMsgBoxScript answers;
    QTest::keyClick(target, Qt::Key(key), modifiers);
    events << answers.Texts();
  }
  events << dialogs;
  // The menu has to be still open when keyClick returns, so it is looked for after the key. It is
  // hidden again so that no popup stays over the window.
  auto* menu = FForm->findChild<QMenu*>(QStringLiteral("pmHelp"));
  if (menu->isVisible()) {
    events << QStringLiteral("menu");
    menu->hide();
  }
  if (RowNames() != rowsBefore) events << "rows " + RowNames().join(QLatin1Char(' '));
  if (player->Playing() != playingBefore) events << (player->Playing() ? "playing" : "paused");
  // A frame counts only when the preview was paused both before and after. A playing preview
  // changes its frame by itself, and the result would depend on timing.
  if (!playingBefore && !player->Playing() && player->FrameText() != frameBefore) events << "frame " + player->FrameText();
  return events;
}

// Connects to the signal the window's message target sends once a message was handled, so act sees
// the window already updated. Variables that act captures by reference must live until the run has
// ended. FWatch holds one connection, so a second call would lose the handle of the first.
void KeyboardTest::Watch(std::function<void(const framvex::TRunMessage&)> act) {
  auto* target = FForm->findChild<TRunMessageTarget*>();
  QVERIFY(target);
  FWatch = connect(target, &TRunMessageTarget::MessageHandled, this, [this, act](const framvex::TMessage& raw) {
    const framvex::TRunMessage m(raw);
    // Set before act runs, so act already finds the flag true at the message that ends the run.
    if (m.EndsRun()) FRunEnded = true;
    act(m);
  });
}

void KeyboardTest::tabWalksTheWindowInReadingOrder_data() {
  QTest::addColumn<int>("setup");
  QTest::addColumn<QStringList>("player");
  // Disabled buttons are passed over: a playing preview offers Pause only.
  QTest::newRow("playing") << int(suNone) << QStringList{"btnPause"};
  // Paused, the enabled set turns round: Pause drops out and Play and the two frame buttons come
  // in.
  QTest::newRow("paused") << int(suPaused) << QStringList{"btnPlay", "btnPriorFrame", "btnNextFrame"};
}

void KeyboardTest::tabWalksTheWindowInReadingOrder() {
  QFETCH(int, setup);
  QFETCH(QStringList, player);
  Prepare(setup);
  // The list has the focus when the window opens, so its keys work at once.
  QCOMPARE(NameOf(QApplication::focusWidget()), QStringLiteral("lvTask"));
  // The player's buttons are spliced in after "cbxCheck". That makes 21 stops while playing and 23
  // while paused.
  const QStringList expected = QStringList{"lvTask", "cbxCheck"} + player +
                               QStringList{"edtOutput", "btnTarget", "edtTitle", "cbxUseInput", "btnTaskInfo", "cbVF", "cbFormat",
                                           "cbQuality", "cbxBatch", "btnExtract", "btnConvert", "btnAdd", "btnRemove",
                                           "btnRemoveAll", "btnUp", "btnDown", "btnOption", "btnHelp"};
  QStringList forward;
  QWidget* start = QApplication::focusWidget();
  // The name is noted before Tab is pressed, so the list itself comes first, and the loop stops
  // when the focus is back where it started. The limit of 60 ends the walk if the focus gets
  // caught in a ring that leaves the start out.
  do {
    forward << NameOf(QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  } while (QApplication::focusWidget() != start && forward.size() < 60);
  QCOMPARE(forward, expected);

  QStringList backward;
  // Here the key comes first and the name is put in front. The first Shift+Tab should reach
  // "btnHelp", the last one "lvTask", so the finished list reads forwards and can be compared with
  // the same expectation.
  do {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    backward.prepend(NameOf(QApplication::focusWidget()));
  } while (QApplication::focusWidget() != start && backward.size() < 60);
  QCOMPARE(backward, expected);
}

void KeyboardTest::spaceAndEnterPressTheFocusedButton_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<int>("setup");
  QTest::addColumn<QStringList>("events");
  const int none = Qt::NoModifier;
  const int keypad = Qt::KeypadModifier;
  QTest::newRow("Add, Space") << "btnAdd" << int(Qt::Key_Space) << none << int(suNone) << QStringList{"Open"};
  QTest::newRow("Add, Return") << "btnAdd" << int(Qt::Key_Return) << none << int(suNone) << QStringList{"Open"};
  QTest::newRow("Remove, Return") << "btnRemove" << int(Qt::Key_Return) << none << int(suNone)
                                  << QStringList{"Remove selected tasks now?"};
  // The keypad's Enter is a key code of its own and carries KeypadModifier. That bit must not
  // count as a held modifier, or the button would ignore the key.
  QTest::newRow("Remove all, keypad Enter") << "btnRemoveAll" << int(Qt::Key_Enter) << keypad << int(suNone)
                                            << QStringList{"Remove all tasks now?"};
  // The second row is needed here, since the first has no place above it. Moving b.gif up and
  // moving a.gif down both end in "b.gif a.gif".
  QTest::newRow("Move up, Space") << "btnUp" << int(Qt::Key_Space) << none << int(suSecondRow)
                                  << QStringList{"rows b.gif a.gif"};
  QTest::newRow("Move down, Return") << "btnDown" << int(Qt::Key_Return) << none << int(suNone)
                                     << QStringList{"rows b.gif a.gif"};
  QTest::newRow("Options, Space") << "btnOption" << int(Qt::Key_Space) << none << int(suNone) << QStringList{"Options"};
  QTest::newRow("Help, Return") << "btnHelp" << int(Qt::Key_Return) << none << int(suNone) << QStringList{"menu"};
  QTest::newRow("More info, Space") << "btnTaskInfo" << int(Qt::Key_Space) << none << int(suNone)
                                    << QStringList{"Output setting"};
  // With no row checked, Convert answers with a message. That proves the press without starting a
  // conversion.
  QTest::newRow("Convert, Return") << "btnConvert" << int(Qt::Key_Return) << none << int(suUnchecked)
                                   << QStringList{kNothingChecked};
  QTest::newRow("Pause, Space") << "btnPause" << int(Qt::Key_Space) << none << int(suNone) << QStringList{"paused"};
  QTest::newRow("Play, Return") << "btnPlay" << int(Qt::Key_Return) << none << int(suPaused) << QStringList{"playing"};
  QTest::newRow("Next frame, Space") << "btnNextFrame" << int(Qt::Key_Space) << none << int(suPaused | suFirstFrame)
                                     << QStringList{"frame 2 / 3"};
  QTest::newRow("Prior frame, Return") << "btnPriorFrame" << int(Qt::Key_Return) << none
                                       << int(suPaused | suLastFrame) << QStringList{"frame 2 / 3"};
  // Enter with a modifier held is no press of the button.
  QTest::newRow("Shift+Return presses nothing") << "btnRemove" << int(Qt::Key_Return) << int(Qt::ShiftModifier)
                                                << int(suNone) << QStringList{};
}

void KeyboardTest::spaceAndEnterPressTheFocusedButton() {
  QFETCH(QString, button);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(int, setup);
  QFETCH(QStringList, events);
  Prepare(setup);
  QWidget* target = FForm->findChild<QWidget*>(button);
  QVERIFY(target);
  // Reached by Tab from the list, as a user would.
  FForm->TaskList()->setFocus(Qt::TabFocusReason);
  // Forty presses are more than the 23 stops of the longest round, so a reachable button is found.
  // If it is not, the comparison after the loop names the control where the walk ended.
  for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(NameOf(QApplication::focusWidget()), button);
  // The target already has the focus here, so Press sends the key without setting the focus
  // itself.
  QCOMPARE(Press(target, key, Qt::KeyboardModifiers(modifiers)), events);
}

void KeyboardTest::shortcutsDoTheirActions_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QStringList>("events");
  const int none = Qt::NoModifier;
  const int ctrl = Qt::ControlModifier;
  QTest::newRow("Ctrl+O in the list") << "lvTask" << int(Qt::Key_O) << ctrl << QStringList{"Open"};
  QTest::newRow("Ctrl+O in the title") << "edtTitle" << int(Qt::Key_O) << ctrl << QStringList{"Open"};
  // The focus sits on a button that has nothing to do with adding files, so the key must work for
  // the window and not just for the list.
  QTest::newRow("Insert on a button") << "btnTaskInfo" << int(Qt::Key_Insert) << none << QStringList{"Open"};
  QTest::newRow("Delete in the list") << "lvTask" << int(Qt::Key_Delete) << none
                                      << QStringList{"Remove selected tasks now?"};
  // Delete in an edit box deletes text.
  QTest::newRow("Delete in the title") << "edtTitle" << int(Qt::Key_Delete) << none << QStringList{};
  // The title edit must let Ctrl+Return through to the window although it has the focus.
  QTest::newRow("Ctrl+Return in the title") << "edtTitle" << int(Qt::Key_Return) << ctrl << QStringList{kNothingChecked};
  QTest::newRow("Ctrl+keypad Enter in the list")
      << "lvTask" << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier) << QStringList{kNothingChecked};
  QTest::newRow("Escape while idle") << "lvTask" << int(Qt::Key_Escape) << none << QStringList{};
  // F4 belongs to the output box alone; the row after this one presses it in the title and expects
  // nothing.
  QTest::newRow("F4 in the output folder") << "edtOutput" << int(Qt::Key_F4) << none
                                           << QStringList{"Select output directory"};
  QTest::newRow("F4 elsewhere") << "edtTitle" << int(Qt::Key_F4) << none << QStringList{};
}

void KeyboardTest::shortcutsDoTheirActions() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QStringList, events);
  // Unchecked for every row of the table, so the convert shortcut ends in a message and no run is
  // left going when the test is over.
  Prepare(suUnchecked);
  QWidget* target = FForm->findChild<QWidget*>(focus);
  QVERIFY(target);
  QCOMPARE(Press(target, key, Qt::KeyboardModifiers(modifiers)), events);
}

void KeyboardTest::spaceTogglesTheRowsBox_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("checkedBefore");
  QTest::addColumn<bool>("checkedAfter");
  QTest::newRow("on the box's column") << int(tcNumber) << int(Qt::NoModifier) << true << false;
  // Whole rows are selected: a click anywhere on the row may leave the focus on another column.
  QTest::newRow("on the file name") << int(tcFileName) << int(Qt::NoModifier) << true << false;
  QTest::newRow("on the path, unchecked") << int(tcFilePath) << int(Qt::NoModifier) << false << true;
  // Ctrl+Space is left to the view's own selection handling, so the box has to stay as it was.
  QTest::newRow("Ctrl+Space is the selection's") << int(tcFileName) << int(Qt::ControlModifier) << true << true;
}

void KeyboardTest::spaceTogglesTheRowsBox() {
  QFETCH(int, column);
  QFETCH(int, modifiers);
  QFETCH(bool, checkedBefore);
  QFETCH(bool, checkedAfter);
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  TTaskListView* list = FForm->TaskList();
  // The middle one of three rows, so that a neighbour on either side would show a toggle that hit
  // the wrong row.
  QTreeWidgetItem* row = list->Row(1);
  row->setCheckState(tcNumber, checkedBefore ? Qt::Checked : Qt::Unchecked);
  // The current column is set together with the row. The box is in tcNumber whatever column that
  // is, and it is the one read afterwards.
  list->setCurrentItem(row, column);
  list->setFocus(Qt::TabFocusReason);
  QTest::keyClick(list, Qt::Key_Space, Qt::KeyboardModifiers(modifiers));
  QCOMPARE(row->checkState(tcNumber) == Qt::Checked, checkedAfter);
  // The other rows keep their boxes.
  QCOMPARE(list->Row(0)->checkState(tcNumber), Qt::Checked);
  QCOMPARE(list->Row(2)->checkState(tcNumber), Qt::Checked);
}

void KeyboardTest::escapeDuringARunAsksAsCancelDoes_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("Yes cancels") << int(idYes);
  QTest::newRow("No keeps the run") << int(idNo);
}

// Presses Escape from inside the handler of the first progress message, which puts the key in the
// middle of a run without guessing at times. The script answers the question at once, so the state
// read on the next line is what the window shows directly after the answer.
void KeyboardTest::escapeDuringARunAsksAsCancelDoes() {
  QFETCH(int, answer);
  // 300 frames give the run enough left to do after its first progress message for a cancel to
  // interrupt it.
  AddFiles({Gif("long.gif", 320, 240, 300)});
  // The first answer is for the cancel question. The second is for a question about opening the
  // folder, which No leaves closed.
  TMsgBoxScript answers({answer, idNo});
  bool pressed = false;
  bool convertingAfter = true;
  Watch([&](const framvex::TRunMessage& m) {
    // Later progress messages must not press Escape again, so the flag is set before the key is
    // sent.
    if (pressed || m.Kind() != framvex::TRunMessageKind::rmProgress) return;
    pressed = true;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    convertingAfter = FForm->Converting();
  });
  FForm->TaskList()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(FForm->TaskList(), Qt::Key_Return, Qt::ControlModifier);
  // The window has to count as converting as soon as the key press returns, before a message of
  // the run was handled.
  QVERIFY(FForm->Converting());
  QVERIFY(QTest::qWaitFor([this] { return FRunEnded; }, kRunTimeoutMs));
  QVERIFY(pressed);
  QTRY_VERIFY(!FForm->Converting());
  if (answer == idYes) {
    // Idle at once, without waiting for the worker.
    QVERIFY(!convertingAfter);
    // With nothing converted the closing text is the bare count, without the offer to open a
    // folder.
    QCOMPARE(answers.Texts(), QStringList({kCancelQuestion, "Cancelled: 0 of 1 converted."}));
    QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsCancelled);
    QVERIFY(!QFileInfo::exists(FDir->filePath("long.avi")));
  } else {
    QVERIFY(convertingAfter);
    QCOMPARE(answers.Texts(), QStringList({kCancelQuestion, kSuccessQuestion}));
    QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsSucceeded);
    QVERIFY(QFileInfo(FDir->filePath("long.avi")).size() > 0);
  }
}

void KeyboardTest::focusPassesBetweenConvertAndCancel() {
  AddFiles({Gif("a.gif")});
  TMsgBoxScript answers({idNo});
  QAbstractButton* convert = Button("btnConvert");
  QAbstractButton* cancel = Button("btnCancel");
  QString focusDuringRun;
  // Notes the focus at the first progress message only. NameOf never returns an empty text, so an
  // empty string reliably means "not noted yet".
  Watch([&](const framvex::TRunMessage& m) {
    if (focusDuringRun.isEmpty() && m.Kind() == framvex::TRunMessageKind::rmProgress)
      focusDuringRun = NameOf(QApplication::focusWidget());
  });
  FForm->TaskList()->setFocus(Qt::TabFocusReason);
  for (int i = 0; i < 40 && QApplication::focusWidget() != convert; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(convert->hasFocus());
  QTest::keyClick(convert, Qt::Key_Space);
  // Both checks come straight after the key: Cancel has taken over the focus by the time the press
  // returns, without waiting for the worker.
  QVERIFY(cancel->isVisible());
  QVERIFY(cancel->hasFocus());
  QVERIFY(QTest::qWaitFor([this] { return FRunEnded; }, kRunTimeoutMs));
  QCOMPARE(focusDuringRun, QStringLiteral("btnCancel"));
  QTRY_VERIFY(convert->isVisible());
  QVERIFY(convert->hasFocus());
  QCOMPARE(answers.Texts(), QStringList{kSuccessQuestion});
}

void KeyboardTest::focusReturnsToConvertAfterARunThatEndedElsewhere() {
  AddFiles({Gif("a.gif")});
  QAbstractButton* convert = Button("btnConvert");
  QAbstractButton* cancel = Button("btnCancel");
  convert->setFocus(Qt::TabFocusReason);
  // Begins and ends the run's display directly, without a conversion, so the end can be placed
  // exactly in the time when another window is active.
  FForm->BeginRunUI();
  QVERIFY(cancel->hasFocus());
  // The user works in another window while the run ends, then comes back.
  QWidget other;
  other.resize(100, 100);
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  // The form is inactive now, so Convert can get the focus only as the widget its window
  // remembers. The check after the reactivation shows whether that was kept.
  FForm->EndRunUI();
  other.hide();
  FForm->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  QCOMPARE(NameOf(QApplication::focusWidget()), QStringLiteral("btnConvert"));
}

void KeyboardTest::tooltipsNameTheKeys_data() {
  QTest::addColumn<QString>("button");
  QTest::addColumn<QString>("tooltip");
  // KeyName builds the expected text from the same key codes, giving "Add (Ctrl+O, Ins)" here and
  // "Convert (Ctrl+Return)" below.
  QTest::newRow("Add") << "btnAdd" << QStringLiteral("Add (%1, %2)").arg(KeyName(Qt::Key_O, Qt::ControlModifier),
                                                                          KeyName(Qt::Key_Insert, Qt::NoModifier));
  QTest::newRow("Remove") << "btnRemove" << "Remove (" + KeyName(Qt::Key_Delete, Qt::NoModifier) + ")";
  QTest::newRow("Convert") << "btnConvert" << "Convert (" + KeyName(Qt::Key_Return, Qt::ControlModifier) + ")";
  QTest::newRow("Cancel") << "btnCancel" << "Cancel (" + KeyName(Qt::Key_Escape, Qt::NoModifier) + ")";
  QTest::newRow("Remove all has no key") << "btnRemoveAll" << "Remove all";
}

void KeyboardTest::tooltipsNameTheKeys() {
  QFETCH(QString, button);
  QFETCH(QString, tooltip);
  QCOMPARE(FForm->findChild<QWidget*>(button)->toolTip(), tooltip);
}

void KeyboardTest::focusMarkIsVisibleAndSharp_data() {
  QTest::addColumn<QString>("kind");
  QTest::addColumn<qreal>("scale");
  // Five kinds at two scales make ten rows, named like "link at 2".
  for (const char* kind : {"text button", "tool button", "run button", "player button", "link"})
    for (qreal scale : {1.0, 2.0}) QTest::addRow("%s at %g", kind, scale) << QString::fromLatin1(kind) << scale;
}

// Draws the same control with and without the focus and compares the two images pixel by pixel.
// What differs is the focus mark, so its size and sharpness can be measured without knowing how
// the control paints it.
void KeyboardTest::focusMarkIsVisibleAndSharp() {
  QFETCH(QString, kind);
  QFETCH(qreal, scale);
  QWidget host;
  host.resize(200, 100);
  QWidget* button = nullptr;
  // The colour for light surfaces; the run and player buttons replace it with the one meant for
  // dark ones.
  QColor mark = skin::kFocusMark;
  if (kind == "text button") {
    button = MakeTextButton(&host, "btnText", QStringLiteral("Find target"));
    button->resize(71, 23);
  } else if (kind == "tool button") {
    button = MakeToolButton(&host, "btnTool", QStringLiteral("Add"), tgAdd);
    button->resize(40, 35);
  } else if (kind == "run button") {
    button = MakeRunButton(&host, "btnRun", rbConvert, QStringLiteral("Convert"));
    button->resize(122, 52);
    mark = skin::kFocusMarkOnDark;
  } else if (kind == "player button") {
    button = new TPlayerButton(TPlayerGlyph::pgPlay, &host);
    mark = skin::kFocusMarkOnDark;
  } else {
    auto* link = new TUrlLabel(&host);
    link->setText(QStringLiteral("Support: example.org"));
    link->resize(145, 15);
    button = link;
  }
  button->move(10, 10);
  host.show();
  host.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&host));

  auto render = [&] {
    // The image has physical pixels: a button of 71 x 23 at scale 2 needs 142 x 46. The device
    // pixel ratio lets the painter go on working in logical coordinates.
    QImage image((QSizeF(button->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // Both images start from the same solid colour, so places the control leaves unpainted come
    // out equal and do not count as changes.
    image.fill(QColor(16, 49, 104));
    QPainter painter(&image);
    button->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
  };
  button->setFocus(Qt::TabFocusReason);
  QVERIFY2(button->hasFocus(), "Tab cannot reach it");
  const QImage focused = render();
  button->clearFocus();
  const QImage plain = render();
  int changed = 0;
  int exact = 0;
  for (int y = 0; y < focused.height(); ++y)
    for (int x = 0; x < focused.width(); ++x) {
      if (focused.pixel(x, y) == plain.pixel(x, y)) continue;
      ++changed;
      // rgb() carries full opacity, so just a pixel covered completely by the mark is equal. A
      // blended one counts as changed but not as exact.
      if (focused.pixel(x, y) == mark.rgb()) ++exact;
    }
  // A ring round the button: many changed pixels, nearly all of them in the mark's own colour
  // (a line off the pixel grid would blur into its surroundings and match none).
  const int perimeter = qRound(2 * (button->width() + button->height()) * scale);
  // At least half the outline must have changed. The text button at scale 1 has a perimeter of 2 *
  // (71 + 23) = 188, so 94 pixels are enough, which leaves room for a dotted line.
  QVERIFY2(changed >= perimeter / 2, qPrintable(QStringLiteral("%1 pixels changed").arg(changed)));
  // At least 70 percent, kept in integers: of 188 changed pixels 132 must match, since 1320
  // reaches 1316 and 1310 does not.
  QVERIFY2(exact * 10 >= changed * 7, qPrintable(QStringLiteral("%1 of %2 in the mark's colour").arg(exact).arg(changed)));
}

void KeyboardTest::overwritePromptAnsweredByKeys_data() {
  QTest::addColumn<int>("tabs");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("answer");
  QTest::newRow("Yes, Return") << 0 << int(Qt::Key_Return) << int(framvex::owOverwrite);
  QTest::newRow("No, Space") << 1 << int(Qt::Key_Space) << int(framvex::owNo);
  QTest::newRow("Yes to all, Return") << 2 << int(Qt::Key_Return) << int(framvex::owOverwriteAll);
  QTest::newRow("Cancel, Space") << 3 << int(Qt::Key_Space) << int(framvex::owCancel);
  // Four Tabs go once round the four buttons, so the first one answers again.
  QTest::newRow("round to Yes") << 4 << int(Qt::Key_Space) << int(framvex::owOverwrite);
}

void KeyboardTest::overwritePromptAnsweredByKeys() {
  QFETCH(int, tabs);
  QFETCH(int, key);
  QFETCH(int, answer);
  FForm->hide();
  QStringList walked;
  bool answeredByKeys = false;
  // Armed before ShowOverwriteForm, which does not return until the prompt is answered.
  uitest::WhenModalShown([&](QWidget* dialog) {
    // Keys do not reach a window that never became active. Closing the prompt lets the test go on
    // and fail at answeredByKeys instead of hanging.
    if (!QTest::qWaitForWindowActive(dialog)) {
      qobject_cast<QDialog*>(dialog)->reject();
      return;
    }
    walked << NameOf(QApplication::focusWidget());
    for (int i = 0; i < tabs; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked << NameOf(QApplication::focusWidget());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // A button that took the key has closed the prompt by now. If it is still open, it is rejected
    // so that the call below can return.
    answeredByKeys = !dialog->isVisible();
    if (!answeredByKeys) qobject_cast<QDialog*>(dialog)->reject();
  });
  const framvex::TOverwriteFlag result = ShowOverwriteForm("/tmp/x.avi");
  QVERIFY(answeredByKeys);
  const QStringList order{"btnOkZiv", "btnCancelZiv", "btnAll", "btnCancel", "btnOkZiv"};
  // The walk has one name more than there were Tabs, because the starting focus is noted too: with
  // 0 Tabs just "btnOkZiv", with 4 all five entries.
  QCOMPARE(walked, order.mid(0, tabs + 1));
  QCOMPARE(int(result), answer);
}

// Supplies main() with a QApplication. The moc file is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
