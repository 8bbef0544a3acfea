// The main window's run control with real conversions of small GIFs: what the bar, the label
// and the rows show at each message of a run, the success question, the failure box, Cancel,
// closing during a run, image series with and without "Batch extract", the overwrite question
// and the logo drawn into the written frames.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MsgBox.h"
#include "MainFrm.h"
#include "DesktopShell.h"
#include "OverwriteFrm.h"
#include "PreviewPlayer.h"
#include "RunMessageTarget.h"
#include "RunMessages.h"
#include "TaskIcons.h"
#include "TaskListView.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

using namespace tolbex;
using mainwintest::TMsgBoxScript;

namespace {

// The longest wait for the end of a run, in milliseconds. A wait returns as soon as its condition
// holds, so a normal run does not feel it.
constexpr int kRunTimeoutMs = 60000;

// Compared word for word with the recorded message boxes, so a change of the program's wording has
// to be made here as well.
const char* kSuccessQuestion = "Convert successfully. Click [Yes] to open the folder of the output file.";
const char* kCancelQuestion = "Cancel conversion now?";

// What a run of one task says at its end after the overwrite question's answer.
QString Ending(int answer) {
  // The texts are those of a run with one task, hence "of 1". Both kinds of overwriting fall to
  // the default, because a replaced file ends like any other success.
  switch (answer) {
    case framvex::owNo: return QStringLiteral("Finished: 0 of 1 converted, 1 skipped (the output exists).");
    case framvex::owCancel: return QStringLiteral("Cancelled: 0 of 1 converted.");
    default: return QString::fromLatin1(kSuccessQuestion);
  }
}

// The row icon as one of the seven indices, -1 for none of them.
int IconIndex(const QTreeWidgetItem* row) {
  // Icons are recognised by their pixels, since QIcon has no comparison of its own. Both sides are
  // drawn at 16 x 16, and the first index that matches wins.
  const QImage shown = row->icon(tcNumber).pixmap(16, 16).toImage();
  for (int i = 0; i < tiCount; ++i) {
    if (TaskIcon(i).pixmap(16, 16).toImage() == shown) return i;
  }
  return -1;
}

// What the window showed right after it handled one message of a run.
struct TSnapshot {
  // Holds copies and not pointers to widgets: the checks run after the run has ended, when the
  // window shows something else.
  framvex::TRunMessageKind Kind = framvex::TRunMessageKind::rmOther;
  int Index = -1;
  int Percent = 0;
  // Starts at -1, a value the percent display does not show, so a snapshot that was never filled
  // in is easy to tell.
  int Bar = -1;
  bool BarVisible = false;
  QString Label;
  // Icons and Percents have one entry per row, in the order of the list at that moment. After a
  // row was removed or moved, the same index means another task than in earlier snapshots.
  QList<int> Icons;
  QStringList Percents;
  bool Converting = false;
};

}  // namespace

class MainFrmConvertTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void fourTasksMoveBarLabelAndRows();
  void oneTaskFillsTheBarAtItsEnd();
  void aGifCutShortSaysSoOnItsRowUntilTheNextRun();
  void yesToTheSuccessQuestionNamesTheFolderNothingOpened();
  void nothingToConvert();
  void emptyOutputFolderIsRefusedAtConvert_data();
  void emptyOutputFolderIsRefusedAtConvert();
  void yesOpensTheFolderTheRunWroteInto();
  void failureStopsTheRunOrGoesOn_data();
  void failureStopsTheRunOrGoesOn();
  void rowsAreLockedDuringARun();
  void theCounterHoldsTheRunsLargestNumber();
  void cancelStopsWithoutBoxAndAsksAboutTheDoneTasks();
  void convertRightAfterCancelRunsTheNewRun();
  void cancelQuestionClosesWhenItsRunEnds();
  void closingDuringARun_data();
  void closingDuringARun();
  void destroyingTheWindowDuringARunHandsItNoMessage();
  void extract_data();
  void extract();
  void sameOutputTwiceIsRefused();
  void existingOutputAsksOnTheMainThread_data();
  void existingOutputAsksOnTheMainThread();
  void existingPicturesAreAskedAboutOncePerSeries_data();
  void existingPicturesAreAskedAboutOncePerSeries();
  void logoIsDrawnIntoEveryPicture();
  void unreadableLogoIsToldAndNothingRuns();
  void lateMessagesOfAnEarlierRunAreDropped();
  void lateMessagesAfterCancelFindTheRunsOwnRows_data();
  void lateMessagesAfterCancelFindTheRunsOwnRows();
  void aRefusedTitleLeftInTheStripMakesNoFolder();
  void previewShowsAndPlaysTheCurrentTask();

private:
  // The name may contain a subfolder, which has to exist before the call.
  QString Gif(const QString& name, int width = 40, int height = 30, int frames = 3, int delayCs = 10);
  void AddFiles(const QStringList& paths);
  QAbstractButton* Button(const char* name) const;
  // Counts places in the list as it stands now. The task index in a run's message is something
  // else once rows were moved or removed.
  QTreeWidgetItem* Row(int index) const { return FForm->TaskList()->Row(index); }
  // The row of the input file Name, null when there is none.
  QTreeWidgetItem* RowOf(const QString& name) const;
  // Goes by position from the first row on. Rows beyond the end of the list given keep their
  // state.
  void SetChecks(const QList<bool>& checks);
  // Watches the run's messages; Act runs after each one was handled.
  void Watch(std::function<void(const TSnapshot&)> act = {});
  // Returns false when the time is up. It does not clear FRunEnded, so a test with a second run
  // has to do that first, or the wait returns at once.
  bool WaitForRunEnd();

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
  // Grows over all runs of one test; init empties it, a second run does not.
  QList<TSnapshot> FSnapshots;
  bool FRunEnded = false;
  // Lets cleanup cut the watcher off while the local variables it refers to are already gone but
  // the window still lives.
  QMetaObject::Connection FWatch;
};

void MainFrmConvertTest::initTestCase() { mainwintest::PrepareProgram(); }

// Runs before every data row. The configuration is set before the form is created and again each
// time, because a test may change it, as the preview test does with looping.
void MainFrmConvertTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  Config().SetDefUseInputDir(true);
  Config().SetPreviewLoop(true);
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
  FSnapshots.clear();
  FRunEnded = false;
}

// First the watcher, so that no late message runs a callback of a finished test; then the window;
// and the folder last, after the window that works with its files.
void MainFrmConvertTest::cleanup() {
  QObject::disconnect(FWatch);
  FForm.reset();
  FDir.reset();
}

QString MainFrmConvertTest::Gif(const QString& name, int width, int height, int frames, int delayCs) {
  const QString path = FDir->filePath(name);
  testsupport::MakeGif(path.toStdString(), testsupport::SolidAnimation(width, height, frames, delayCs, 1));
  return path;
}

void MainFrmConvertTest::AddFiles(const QStringList& paths) {
  FForm->PendingFiles() = paths;
  FForm->acAddExecute(nullptr);
  // Compares the list with the project's tasks and not with the number of paths, so files can be
  // added to a list that already has rows.
  QCOMPARE(FForm->TaskList()->RowCount(), FForm->Proj().Tasks.Count());
}

QAbstractButton* MainFrmConvertTest::Button(const char* name) const {
  return FForm->findChild<QAbstractButton*>(QString::fromLatin1(name));
}

void MainFrmConvertTest::SetChecks(const QList<bool>& checks) {
  for (int i = 0; i < checks.size(); ++i) Row(i)->setCheckState(tcNumber, checks[i] ? Qt::Checked : Qt::Unchecked);
}

// Builds a snapshot for each message after the window has handled it. Kind, Index and Percent come
// from the message, the rest is read from the widgets, so a test can set what was reported against
// what was shown.
void MainFrmConvertTest::Watch(std::function<void(const TSnapshot&)> act) {
  auto* target = FForm->findChild<TRunMessageTarget*>();
  QVERIFY(target);
  FWatch = connect(target, &TRunMessageTarget::MessageHandled, this, [this, act](const framvex::TMessage& raw) {
    const framvex::TRunMessage m(raw);
    TSnapshot s;
    s.Kind = m.Kind();
    s.Index = m.TaskIndex();
    s.Percent = m.Percent();
    const auto* bar = FForm->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    s.Bar = bar->value();
    s.BarVisible = bar->isVisible();
    s.Label = FForm->findChild<QLabel*>(QStringLiteral("lblProgress"))->text();
    // Every row is read, not just the one the message is about, so that a test can also see a
    // wrong row change.
    for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) {
      s.Icons << IconIndex(Row(i));
      s.Percents << Row(i)->text(tcProgress);
    }
    s.Converting = FForm->Converting();
    // Stored before act is called, so the current snapshot is already the last one in the list
    // when act looks there.
    FSnapshots << s;
    if (m.EndsRun()) FRunEnded = true;
    // Tests that only collect snapshots pass no callback, and calling an empty std::function would
    // throw.
    if (act) act(s);
  });
}

bool MainFrmConvertTest::WaitForRunEnd() {
  return QTest::qWaitFor([this] { return FRunEnded; }, kRunTimeoutMs);
}

void MainFrmConvertTest::fourTasksMoveBarLabelAndRows() {
  AddFiles({Gif("a.gif"), Gif("b.gif", 48, 36, 5), Gif("c.gif"), Gif("d.gif", 20, 20, 2)});
  // Answers the question at the end with No, so that no folder is opened.
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnConvert")->click();
  // This and the next four checks come directly after the click: the window has to switch over at
  // once and not at the first message.
  QVERIFY(FForm->Converting());
  QVERIFY(Button("btnCancel")->isVisible());
  QVERIFY(!Button("btnConvert")->isVisible());
  QVERIFY(!Button("btnAdd")->isEnabled());
  QVERIFY(!Button("btnExtract")->isEnabled());
  QVERIFY(WaitForRunEnd());

  bool sawSecond = false;
  for (const TSnapshot& s : FSnapshots) {
    if (s.Kind != framvex::TRunMessageKind::rmProgress || s.Index != 1) continue;
    sawSecond = true;
    // The bar counts tasks and not frames: at the second of four it stands at 50 through all of
    // that task's progress messages, while the row shows the percentage of the file itself.
    QCOMPARE(s.Bar, 50);
    QCOMPARE(s.Label, QStringLiteral("2 / 4"));
    QVERIFY(s.BarVisible);
    QCOMPARE(s.Icons[1], int(tiConverting));
    QCOMPARE(s.Percents[1], QStringLiteral("%1%").arg(s.Percent));
    QCOMPARE(s.Icons[0], int(tiDone));
    QCOMPARE(s.Icons[2], int(tiGIF));
    QCOMPARE(s.Percents[2], QString());
  }
  // Without this the loop could pass having checked nothing, if no progress of the second task was
  // ever reported.
  QVERIFY(sawSecond);
  const TSnapshot& last = FSnapshots.last();
  // The snapshot belongs to the message that ended the run, so the window is expected to be idle
  // within the handling of that message.
  QCOMPARE(last.Kind, framvex::TRunMessageKind::rmFinish);
  QCOMPARE(last.Bar, 100);
  QCOMPARE(last.Label, QStringLiteral("4 / 4"));
  QCOMPARE(last.Icons, QList<int>({tiDone, tiDone, tiDone, tiDone}));
  QCOMPARE(last.Percents, QStringList({"100%", "100%", "100%", "100%"}));
  QVERIFY(!last.Converting);
  QCOMPARE(answers.Texts(), QStringList{kSuccessQuestion});
  for (const char* name : {"a.avi", "b.avi", "c.avi", "d.avi"}) QVERIFY2(QFileInfo(FDir->filePath(name)).size() > 0, name);
  QVERIFY(Button("btnConvert")->isVisible());
  QVERIFY(!Button("btnCancel")->isVisible());
  QVERIFY(Button("btnAdd")->isEnabled());
  // Zero stands for a run without a failure; the failure test expects 1.
  QCOMPARE(FForm->Proj().RunExitStatus(), 0);
}

void MainFrmConvertTest::oneTaskFillsTheBarAtItsEnd() {
  AddFiles({Gif("one.gif")});
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  bool sawDone = false;
  for (const TSnapshot& s : FSnapshots) {
    // The bar is looked at when the one task is done, not during it, where a full bar would say
    // too much.
    if (s.Kind != framvex::TRunMessageKind::rmTaskDone) continue;
    sawDone = true;
    QCOMPARE(s.Bar, 100);
    QCOMPARE(s.Label, QStringLiteral("1 / 1"));
    QCOMPARE(s.Icons[0], int(tiDone));
    QCOMPARE(s.Percents[0], QStringLiteral("100%"));
  }
  QVERIFY(sawDone);
  // Adding a file hides the last run's bar and label again.
  AddFiles({Gif("two.gif")});
  QVERIFY(!FForm->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"))->isVisible());
  QVERIFY(!FForm->findChild<QLabel*>(QStringLiteral("lblProgress"))->isVisible());
}

void MainFrmConvertTest::aGifCutShortSaysSoOnItsRowUntilTheNextRun() {
  // Made complete first, so that the cut file can be put right later by copying these bytes over
  // it.
  const QString whole = Gif("whole.gif", 40, 30, 4);
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(whole.toStdString());
  // Four frames are written, and cutting into the fourth leaves three whole ones. That is where
  // "after frame 3" in the expected text comes from.
  bytes.resize(bytes.size() - 20);  // inside the last frame
  const QString cut = FDir->filePath(QStringLiteral("cut.gif"));
  testsupport::WriteFileBytes(cut.toStdString(), bytes);
  AddFiles({cut});
  // Two runs follow, and each ends with a question of its own.
  TMsgBoxScript answers({idNo, idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  const QString says = QStringLiteral("cut.gif is cut short after frame 3; the video holds what it has");
  QCOMPARE(Row(0)->text(tcProgress), QStringLiteral("Cut short"));
  // A shortened file still counts as converted: the icon is the one for done, and just the text
  // and the tooltip speak of the loss.
  QCOMPARE(IconIndex(Row(0)), int(tiDone));
  QCOMPARE(Row(0)->toolTip(tcProgress), says);
  // The same sentence is stored for assistive tools, which do not show the tooltip.
  QCOMPARE(Row(0)->data(tcProgress, Qt::AccessibleDescriptionRole).toString(), says);
  // The next run starts the row afresh.
  testsupport::WriteFileBytes(cut.toStdString(), testsupport::ReadFileBytes(whole.toStdString()));
  // Without the old video there is no overwrite question, which this test has no answer for.
  QVERIFY(QFile::remove(FDir->filePath(QStringLiteral("cut.avi"))));
  // Still true from the first run; the next wait would return before the second run had ended.
  FRunEnded = false;
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  QCOMPARE(Row(0)->text(tcProgress), QStringLiteral("100%"));
  QCOMPARE(Row(0)->toolTip(tcProgress), QStringLiteral("Converted"));
}

void MainFrmConvertTest::yesToTheSuccessQuestionNamesTheFolderNothingOpened() {
  // Offscreen there is no file manager to open the folder.
  QDir(FDir->path()).mkpath(QStringLiteral("out"));
  AddFiles({Gif("one.gif")});
  // The folder is set in the project directly. The trailing slash is part of it and comes back in
  // the message checked below.
  FForm->Proj().UseInputFolder = false;
  FForm->Proj().OutputFolder = FDir->filePath("out/").toStdString();
  TMsgBoxScript answers({idYes});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  // The success question comes first, then the message that tells the user which folder to open.
  QCOMPARE(answers.Texts().size(), 2);
  QCOMPARE(answers.Texts().first(), QString::fromLatin1(kSuccessQuestion));
  const QString told = answers.Texts().last();
  QVERIFY2(told.endsWith(QLatin1Char('\n') + FDir->filePath("out/")), qPrintable(told));
}

void MainFrmConvertTest::emptyOutputFolderIsRefusedAtConvert_data() {
  QTest::addColumn<QString>("button");
  QTest::newRow("Convert") << "btnConvert";
  QTest::newRow("Extract image serial") << "btnExtract";
}

// "Use input path" unticked with the Output box empty names no folder: the working folder of
// the program (wherever the desktop started it) is never taken for one.
void MainFrmConvertTest::emptyOutputFolderIsRefusedAtConvert() {
  QFETCH(QString, button);
  AddFiles({Gif("a.gif")});
  // An empty folder to serve as working folder. It has to be empty still at the end, so a file
  // written there by mistake is noticed.
  QDir(FDir->path()).mkpath(QStringLiteral("cwd"));
  const QString saved = QDir::currentPath();
  QVERIFY(QDir::setCurrent(FDir->filePath("cwd")));
  auto* useInput = FForm->findChild<QCheckBox*>(QStringLiteral("cbxUseInput"));
  // Ticks the box first if it is not ticked, so that the next click always unticks it and the
  // window sees a real change made by the user.
  if (!useInput->isChecked()) useInput->click();
  useInput->click();  // unticked by the user
  QVERIFY(!FForm->Proj().UseInputFolder);
  auto* output = FForm->findChild<QLineEdit*>(QStringLiteral("edtOutput"));
  output->selectAll();
  output->del();
  TMsgBoxScript answers;
  FForm->findChild<QAbstractButton*>(button)->click();
  // Put back before the checks, since a failed check leaves the function at once. The working
  // folder belongs to the whole process, and this one is deleted in cleanup.
  QDir::setCurrent(saved);
  QCOMPARE(answers.Texts().size(), 1);
  QVERIFY2(answers.Texts().first().contains(QStringLiteral("\"Output\" box names no folder")), qPrintable(answers.Texts().first()));
  QVERIFY(!FForm->Converting());
  // No worker was created, so the refusal came before anything was started.
  QVERIFY(!FForm->Proj().Worker());
  QVERIFY(QDir(FDir->filePath("cwd")).isEmpty());
}

// Yes opens the folder the run wrote into, even after the settings changed meanwhile, or says
// what it could not open: a folder that is gone, or none.
void MainFrmConvertTest::yesOpensTheFolderTheRunWroteInto() {
  QDir(FDir->path()).mkpath(QStringLiteral("out"));
  AddFiles({Gif("one.gif")});
  FForm->Proj().UseInputFolder = false;
  FForm->Proj().OutputFolder = FDir->filePath("out/").toStdString();
  // Yes to the success question. The message after it is the one about the folder.
  TMsgBoxScript answers({idYes});
  Watch();
  Button("btnConvert")->click();
  // Changed as soon as the click has returned, with the run still going. The video must appear in
  // "out" and the message must name "out", so the run has to keep the folder it began with.
  FForm->Proj().OutputFolder = FDir->filePath("elsewhere/").toStdString();  // changed during the run
  QVERIFY(WaitForRunEnd());
  QVERIFY(QFileInfo(FDir->filePath("out/one.avi")).size() > 0);
  QCOMPARE(answers.Texts().size(), 2);
  // Offscreen there is no file manager: the message names the folder to open by hand.
  QVERIFY2(answers.Texts().last().endsWith(QLatin1Char('\n') + FDir->filePath("out/")), qPrintable(answers.Texts().last()));

  // A second script for the two direct calls, so their texts do not mix with those of the run.
  TMsgBoxScript told;
  OpenDirOrTell(FDir->filePath("gone/").toStdString());
  OpenDirOrTell("");
  QCOMPARE(told.Texts().size(), 2);
  QVERIFY2(told.Texts()[0].contains(QStringLiteral("does not exist")) && told.Texts()[0].endsWith(FDir->filePath("gone/")),
           qPrintable(told.Texts()[0]));
  QCOMPARE(told.Texts()[1], QStringLiteral("There is no folder to open."));
}

void MainFrmConvertTest::nothingToConvert() {
  TMsgBoxScript answers;
  // The list is still empty here, the second click finds rows without a tick. Each case has its
  // own message.
  Button("btnConvert")->click();
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  SetChecks({false, false});
  Button("btnConvert")->click();
  QCOMPARE(answers.Texts(), QStringList({"Please add gif files you want to convert.",
                                         "Please select gif files you want to convert."}));
  QVERIFY(!FForm->Converting());
  // Neither click got as far as creating a worker.
  QVERIFY(!FForm->Proj().Worker());
}

void MainFrmConvertTest::failureStopsTheRunOrGoesOn_data() {
  QTest::addColumn<bool>("goOn");
  QTest::newRow("stop at the failed file") << false;
  QTest::newRow("go on with the next") << true;
}

void MainFrmConvertTest::failureStopsTheRunOrGoesOn() {
  QFETCH(bool, goOn);
  Config().SetGoOnAfterFailure(goOn);
  // The setting belongs to the program's configuration and outlives the window. The destructor
  // puts it back even when a failed check leaves the function early.
  struct TReset {
    ~TReset() { Config().SetGoOnAfterFailure(false); }
  } reset;
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  // The second file breaks after it was added.
  testsupport::WriteFileBytes(FDir->filePath("b.gif").toStdString(), {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});
  // One answer is enough for both rows of the table, as either way exactly one box comes.
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  const TSnapshot& last = FSnapshots.last();
  QVERIFY(!last.Converting);
  // One box for the whole run, also when it goes on after the failure. The cast gives both sides
  // of QCOMPARE the same type.
  QCOMPARE(answers.Requests().size(), size_t(1));
  const QString box = answers.Texts().first();
  QVERIFY(QFileInfo::exists(FDir->filePath("a.avi")));
  // The failed row tells why in its tooltip.
  const QString tip = Row(1)->toolTip(tcProgress);
  QVERIFY2(tip.startsWith(QStringLiteral("Failed: ")) && tip.contains(QStringLiteral("b.gif")), qPrintable(tip));
  // The reason is on the icon's column too, where a user is likely to point first.
  QCOMPARE(Row(1)->toolTip(tcNumber), tip);
  if (!goOn) {
    // When the run stops, the failure message itself is the last one; no finish message follows
    // it.
    QCOMPARE(last.Kind, framvex::TRunMessageKind::rmFailure);
    QCOMPARE(last.Icons, QList<int>({tiDone, tiFailed, tiGIF}));
    QCOMPARE(last.Percents, QStringList({"100%", "Failed", "Not started"}));
    QVERIFY2(box.startsWith(QStringLiteral("Conversion failed!\n\nError message:\n")), qPrintable(box));
    // Two of three: the file that failed and the one never reached.
    QVERIFY2(box.endsWith(QStringLiteral("\n\n2 of 3 checked files were not converted.")), qPrintable(box));
    // Just OK here, without the offer to open a folder, although a.avi was written. When the run
    // goes on, the box asks Yes or No.
    QCOMPARE(answers.Requests().front().Buttons, int(mbOK));
    QVERIFY(!QFileInfo::exists(FDir->filePath("c.avi")));
    QCOMPARE(Row(2)->toolTip(tcProgress), QStringLiteral("Not started: the run ended before it"));
  } else {
    // The rows after the failure are converted; one message sums the run up.
    QCOMPARE(last.Kind, framvex::TRunMessageKind::rmFinish);
    // The failed row keeps its icon while the row after it is converted as usual.
    QCOMPARE(last.Icons, QList<int>({tiDone, tiFailed, tiDone}));
    QCOMPARE(last.Percents, QStringList({"100%", "Failed", "100%"}));
    QVERIFY2(box.startsWith(QStringLiteral("Finished: 2 of 3 converted, 1 failed.\n\nb.gif: ")), qPrintable(box));
    QVERIFY2(box.endsWith(QStringLiteral("Click [Yes] to open the folder of the output file.")), qPrintable(box));
    QCOMPARE(answers.Requests().front().Buttons, int(mbYesNo));
    QVERIFY(QFileInfo(FDir->filePath("c.avi")).size() > 0);
  }
  // The failure box comes once: no second one per failed row.
  QVERIFY(Button("btnConvert")->isVisible());
  // One failed file is enough for status 1, whether the run stopped there or went on.
  QCOMPARE(FForm->Proj().RunExitStatus(), 1);
}

void MainFrmConvertTest::rowsAreLockedDuringARun() {
  // The first GIF is larger and longer than the others, so the run is still busy while the clicks
  // are tried.
  AddFiles({Gif("a.gif", 160, 120, 60), Gif("b.gif"), Gif("c.gif")});
  SetChecks({true, true, false});
  TTaskListView* list = FForm->TaskList();
  auto* all = FForm->findChild<QCheckBox*>(QStringLiteral("cbxCheck"));
  // Where a click lands on a row's box.
  const auto boxOf = [list](QTreeWidgetItem* row) {
    // Asks the style where it draws the check box, with the features a row of this list has. A
    // fixed offset would miss the box in another style or font.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.rect = list->visualItemRect(row);
    // The item's rectangle covers every column; cut to the first one, it is the cell that holds
    // the box.
    option.rect.setWidth(list->columnWidth(tcNumber));
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                      QStyleOptionViewItem::HasDisplay;
    option.decorationSize = list->iconSize();
    option.text = row->text(tcNumber);
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list).center();
  };
  const auto click = [&](QTreeWidgetItem* row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, boxOf(row));
  };
  TMsgBoxScript answers({idNo});
  bool tried = false;
  // Filled while the run is going and compared afterwards, since a failed check inside the
  // callback would leave just the callback.
  QList<Qt::CheckState> during;
  bool allEnabledDuring = true, removable = true;
  Watch([&](const TSnapshot& s) {
    // Tries once, at the first progress of the first task, when b and c have not had their turn
    // and a change of their ticks could still matter.
    if (tried || s.Kind != framvex::TRunMessageKind::rmProgress || s.Index != 0) return;
    tried = true;
    // Unticking b, ticking c, Space on b, "Check / Uncheck all": none takes.
    click(Row(1));
    click(Row(2));
    list->setCurrentItem(Row(1));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space);
    all->click();
    for (int i = 0; i < 3; ++i) during << Row(i)->checkState(tcNumber);
    allEnabledDuring = all->isEnabled();
    // True if even one of the three buttons is enabled, so a single check later covers them
    // together.
    removable = Button("btnRemove")->isEnabled() || Button("btnUp")->isEnabled() || Button("btnDown")->isEnabled();
  });
  Button("btnConvert")->click();
  // The lock has to be in place when the click returns. Otherwise a tick could change before the
  // first message.
  QVERIFY(FForm->TaskList()->ChecksLocked());
  QVERIFY(WaitForRunEnd());
  QVERIFY(tried);
  // The same as SetChecks set before the run: b still ticked, c still not.
  QCOMPARE(during, (QList<Qt::CheckState>{Qt::Checked, Qt::Checked, Qt::Unchecked}));
  QVERIFY(!allEnabledDuring);
  QVERIFY(!removable);
  // The run converted what it was started with, and says so.
  QVERIFY(QFileInfo(FDir->filePath("b.avi")).size() > 0);
  QVERIFY(!QFileInfo::exists(FDir->filePath("c.avi")));
  QCOMPARE(answers.Texts(), QStringList{kSuccessQuestion});
  // Idle again, the boxes take clicks.
  QVERIFY(!list->ChecksLocked());
  QVERIFY(all->isEnabled());
  // The same click that had no effect during the run, now as proof that the position computed for
  // it really hits the box.
  click(Row(2));
  QCOMPARE(Row(2)->checkState(tcNumber), Qt::Checked);
  // With c ticked too all three rows are, so the box for all of them changes to fully checked.
  QCOMPARE(all->checkState(), Qt::Checked);
}

void MainFrmConvertTest::theCounterHoldsTheRunsLargestNumber() {
  AddFiles({Gif("long.gif", 320, 240, 300)});
  TMsgBoxScript answers({idNo});
  auto* label = FForm->findChild<QLabel*>(QStringLiteral("lblProgress"));
  auto* bar = FForm->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  QStringList shown;
  bool posted = false;
  Watch([&](const TSnapshot& s) {
    // Recognises the report posted further down by the label it produces. This comes before the
    // test of posted, which is already true by then.
    if (s.Kind == framvex::TRunMessageKind::rmProgress && s.Label == QStringLiteral("164 / 200")) {
      // The whole text has room, and the bar ends before the label begins.
      shown << label->text();
      // Measured with the widest text such a run can reach and not with the one shown now, so the
      // label need not grow before the end.
      QVERIFY(label->fontMetrics().horizontalAdvance(QStringLiteral("200 / 200")) <= label->width());
      QVERIFY(bar->geometry().right() < label->geometry().left());
      QVERIFY(label->geometry().right() < label->parentWidget()->width());
      return;
    }
    // The first real progress message triggers the posting, and later ones do nothing.
    if (posted || s.Kind != framvex::TRunMessageKind::rmProgress) return;
    posted = true;
    // The report a run of 200 tasks sends for its 164th.
    framvex::TConfigFlagV run;
    // The report needs the number of the run in progress, as reports of another run are dropped.
    // The index counts from zero, so 163 of 200 is shown as "164 / 200".
    run.RunId = FForm->Proj().RunId();
    FForm->findChild<TRunMessageTarget*>()->Post(framvex::ProgressMessage(run, 163, 200, 50));
  });
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  // Exactly one entry: the report was shown, and the checks inside the callback were reached.
  QCOMPARE(shown, QStringList{"164 / 200"});
}

void MainFrmConvertTest::cancelStopsWithoutBoxAndAsksAboutTheDoneTasks() {
  // Two quick tasks, then one long enough to be stopped in the middle.
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("long.gif", 320, 240, 400)});
  // Yes to cancelling, then No to opening the folder of the two finished files.
  TMsgBoxScript answers({idYes, idNo});
  bool cancelled = false;
  Watch([&](const TSnapshot& s) {
    // Index 2 is the long file, so the two quick ones are done when Cancel is pressed.
    if (cancelled || s.Kind != framvex::TRunMessageKind::rmProgress || s.Index != 2) return;
    cancelled = true;
    Button("btnCancel")->click();
    // Idle at once, before the worker has answered.
    QVERIFY(!FForm->Converting());
    QVERIFY(Button("btnConvert")->isVisible());
    QVERIFY(!Button("btnCancel")->isVisible());
  });
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  QVERIFY(cancelled);
  // Never "successfully": the run says it was cancelled, and what it did before.
  QCOMPARE(answers.Texts(), QStringList({kCancelQuestion, "Cancelled: 2 of 3 converted.\n\n"
                                                          "Click [Yes] to open the folder of the output file."}));
  const TSnapshot& last = FSnapshots.last();
  // The run ends with the end-of-run message or, when the cancel stopped a frame, with the
  // failure itself: the question comes either way.
  QCOMPARE(last.Icons, QList<int>({tiDone, tiDone, tiFailed}));
  QCOMPARE(last.Percents, QStringList({"100%", "100%", "Cancelled"}));
  QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsCancelled);
  // The video that was being written when the cancel came is removed.
  QVERIFY(!QFileInfo::exists(FDir->filePath("long.avi")));
}

void MainFrmConvertTest::convertRightAfterCancelRunsTheNewRun() {
  AddFiles({Gif("long.gif", 320, 240, 300)});
  // One answer, for the cancel question of the first run.
  TMsgBoxScript answers({idYes});
  bool restarted = false;
  Watch([&](const TSnapshot& s) {
    // The second run reports progress too and must not be cancelled in turn.
    if (restarted || s.Kind != framvex::TRunMessageKind::rmProgress) return;
    restarted = true;
    // From the event loop, as the user's clicks come.
    QTimer::singleShot(0, this, [this] {
      // Both clicks come in one go, with no return to the event loop between them, so the first
      // worker cannot have reported its end in the meantime.
      Button("btnCancel")->click();
      // Convert again before the stopped worker has ended.
      Button("btnConvert")->click();
      QVERIFY(FForm->Converting());
      QVERIFY(Button("btnCancel")->isVisible());
    });
  });
  Button("btnConvert")->click();
  (void)QTest::qWaitFor([this] { return FForm->Proj().LastRun().State == TRunState::rsSucceeded; }, kRunTimeoutMs);
  // Tells a run that was never interrupted apart from one that was started again, since both would
  // end as succeeded.
  QVERIFY(restarted);
  // The wait above looks at this state and not at FRunEnded, because the end of the cancelled run
  // may set that flag while the new one is still working.
  QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsSucceeded);
  QTRY_VERIFY(!FForm->Converting());
  QCOMPARE(IconIndex(Row(0)), int(tiDone));
  QVERIFY(QFileInfo(FDir->filePath("long.avi")).size() > 0);
}

// The hook keeps the cancel question open with a wait of its own, in which messages are still
// handled, so the run can end behind it. The window then has to withdraw the question before it
// asks its own about the success, and has to ignore the Yes that comes afterwards.
void MainFrmConvertTest::cancelQuestionClosesWhenItsRunEnds() {
  AddFiles({Gif("a.gif", 160, 120, 40)});
  // The user leaves the cancel question open until long after the run has ended, then says Yes.
  QStringList asked;
  bool cancelOpen = false;
  bool cancelClosedByTheRun = false;
  bool successAskedOverTheCancelQuestion = false;
  struct THookReset {
    // Takes the hook away however the function is left. It refers to local variables and must not
    // stay behind.
    ~THookReset() { SetMsgBoxHook(nullptr); }
  } resetHook;
  SetMsgBoxHook([&](const TMsgBoxRequest& request) {
    asked << QString::fromStdString(request.Text);
    if (request.Text != kCancelQuestion) {
      // Any box other than the cancel question comes through here. The flag stays true once one of
      // them appeared while that question was still open.
      successAskedOverTheCancelQuestion = successAskedOverTheCancelQuestion || cancelOpen;
      return int(idNo);
    }
    cancelOpen = true;
    // Withdrawal may be null. The closer is what the program calls to take the question back; here
    // it just notes that this happened.
    if (request.Withdrawal) request.Withdrawal->SetCloser([&] {
        cancelOpen = false;
        cancelClosedByTheRun = true;
      });
    // Serves the event loop while the question is open. The run goes on and sets FRunEnded through
    // the watcher.
    const bool ended = QTest::qWaitFor([&] { return FRunEnded; }, kRunTimeoutMs);
    Q_UNUSED(ended);  // checked after the run
    cancelOpen = false;
    // The late answer, given when the run it was meant for is over.
    return int(idYes);
  });
  bool clicked = false;
  Watch([&](const TSnapshot& s) {
    if (clicked || s.Kind != framvex::TRunMessageKind::rmProgress) return;
    clicked = true;
    Button("btnCancel")->click();
  });
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  QVERIFY(clicked);
  QVERIFY(cancelClosedByTheRun);
  QVERIFY(!successAskedOverTheCancelQuestion);
  // The order shows it as well: the cancel question was asked first, and the success question came
  // while its hook was still waiting.
  QCOMPARE(asked, QStringList({kCancelQuestion, kSuccessQuestion}));
  // The late Yes stopped nothing: the run had succeeded, and the window stays idle.
  QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsSucceeded);
  QVERIFY(QFileInfo(FDir->filePath("a.avi")).size() > 0);
  QVERIFY(!FForm->Converting());
  QVERIFY(Button("btnConvert")->isVisible());
  // The next run asks again, and its own Yes cancels it.
  QObject::disconnect(FWatch);
  // The list now has two rows, a.gif from before and the long one.
  AddFiles({Gif("long.gif", 320, 240, 300)});
  // Only the new file is converted. That gives "0 of 1" below and avoids an overwrite question for
  // the a.avi already there.
  SetChecks({false, true});
  TMsgBoxScript answers({idYes});
  clicked = false;
  FRunEnded = false;
  // The earlier watcher was disconnected before this one, or both would act on each message.
  Watch([&](const TSnapshot& s) {
    if (clicked || s.Kind != framvex::TRunMessageKind::rmProgress) return;
    clicked = true;
    Button("btnCancel")->click();
  });
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  QCOMPARE(answers.Texts(), QStringList({kCancelQuestion, "Cancelled: 0 of 1 converted."}));
  QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsCancelled);
}

void MainFrmConvertTest::closingDuringARun_data() {
  QTest::addColumn<int>("answer");
  QTest::newRow("No keeps the run") << int(idNo);
  QTest::newRow("Yes stops it and closes") << int(idYes);
}

// Closes the window from the handler of the first progress message. The script answers inside
// close(), so the window has decided whether to stay before the handler returns.
void MainFrmConvertTest::closingDuringARun() {
  QFETCH(int, answer);
  AddFiles({Gif("long.gif", 320, 240, 300)});
  // The second answer is used only when the run is kept and asks its question at the end.
  TMsgBoxScript answers({answer, idNo});
  bool asked = false;
  Watch([&](const TSnapshot& s) {
    if (asked || s.Kind != framvex::TRunMessageKind::rmProgress) return;
    asked = true;
    FForm->close();
  });
  Button("btnConvert")->click();
  // Also holds after Yes: the window is hidden but not destroyed, as FForm still owns it, so the
  // end of the run is still reported to it.
  QVERIFY(WaitForRunEnd());
  QVERIFY(asked);
  QCOMPARE(answers.Texts().first(), QString::fromLatin1(kCancelQuestion));
  if (answer == idNo) {
    QVERIFY(FForm->isVisible());
    QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsSucceeded);
    QVERIFY(QFileInfo(FDir->filePath("long.avi")).size() > 0);
    QCOMPARE(answers.Texts(), QStringList({kCancelQuestion, kSuccessQuestion}));
  } else {
    QVERIFY(!FForm->isVisible());
    QVERIFY(!FForm->Converting());
    QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsCancelled);
    // Stopped cleanly: no box, and the half-written video is not left behind.
    QCOMPARE(answers.Texts(), QStringList{kCancelQuestion});
    QVERIFY(!QFileInfo::exists(FDir->filePath("long.avi")));
  }
}

void MainFrmConvertTest::destroyingTheWindowDuringARunHandsItNoMessage() {
  AddFiles({Gif("long.gif", 320, 240, 300)});
  // No answers at all, since destroying the window must not ask anything.
  TMsgBoxScript answers(std::deque<int>{});
  auto* target = FForm->findChild<TRunMessageTarget*>();
  bool started = false;
  bool destroying = false;
  int handledWhileDestroyed = 0;
  // Connected directly and not through Watch, whose handler reads the window through FForm. That
  // pointer is already null while reset() destroys the window.
  connect(target, &TRunMessageTarget::MessageHandled, this, [&](const framvex::TMessage&) {
    if (destroying) {
      ++handledWhileDestroyed;
      return;
    }
    if (started) return;
    started = true;
    // From the event loop, not from inside the window's own message.
    QTimer::singleShot(0, this, [&] {
      // Set before the window goes, so that messages handled inside its destructor are counted.
      destroying = true;
      FForm.reset();
    });
  });
  Button("btnConvert")->click();
  QVERIFY(QTest::qWaitFor([&] { return !FForm; }, kRunTimeoutMs));
  // The destructor waited for the worker, serving the event loop, and the run's messages of
  // that time went nowhere.
  QCOMPARE(handledWhileDestroyed, 0);
  // The video exists, so the run was waited out and not cancelled.
  QVERIFY(QFileInfo(FDir->filePath("long.avi")).size() > 0);
}

void MainFrmConvertTest::extract_data() {
  QTest::addColumn<bool>("batch");
  QTest::addColumn<QStringList>("written");
  QTest::addColumn<QStringList>("notWritten");
  // Rows: a and c checked, b unchecked and focused.
  QTest::newRow("focused row only") << false << QStringList{"b_1.png", "b_2.png", "b_3.png"}
                                    << QStringList{"a_1.png", "c_1.png"};
  QTest::newRow("batch: the checked rows") << true << QStringList{"a_1.png", "a_3.png", "c_1.png", "c_3.png"}
                                           << QStringList{"b_1.png"};
}

void MainFrmConvertTest::extract() {
  QFETCH(bool, batch);
  QFETCH(QStringList, written);
  QFETCH(QStringList, notWritten);
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  // The checked rows and the current row are different ones, so the two modes must write different
  // files.
  SetChecks({true, false, true});
  FForm->TaskList()->setCurrentItem(Row(1));
  Row(1)->setSelected(true);
  auto* format = FForm->findChild<QComboBox*>(QStringLiteral("cbFormat"));
  format->setCurrentIndex(2);  // PNG, read back into the current task when the run starts
  // The combo box stands for the current task alone, so the other tasks get the format directly.
  for (int i = 0; i < 3; ++i) FForm->Proj().Tasks.Items(i)->ImageFormat = framvex::gitPNG;
  FForm->findChild<QCheckBox*>(QStringLiteral("cbxBatch"))->setChecked(batch);
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnExtract")->click();
  QVERIFY(WaitForRunEnd());
  for (const QString& name : written) QVERIFY2(QFileInfo::exists(FDir->filePath(name)), qPrintable(name));
  for (const QString& name : notWritten) QVERIFY2(!QFileInfo::exists(FDir->filePath(name)), qPrintable(name));
  // The size is that of the GIF, which shows that the picture can be read and is not just an empty
  // file.
  QCOMPARE(QImage(FDir->filePath(written.first())).size(), QSize(40, 30));
  // The rows' check boxes keep what the user set.
  QCOMPARE(Row(0)->checkState(tcNumber), Qt::Checked);
  QCOMPARE(Row(1)->checkState(tcNumber), Qt::Unchecked);
  QCOMPARE(Row(2)->checkState(tcNumber), Qt::Checked);
  QCOMPARE(answers.Texts(), QStringList{kSuccessQuestion});
  // Extracting writes pictures and no video beside them.
  QVERIFY(QDir(FDir->path()).entryList({"*.avi"}).isEmpty());
}

void MainFrmConvertTest::sameOutputTwiceIsRefused() {
  // The folders come first, because Gif writes straight into them. The two inputs have the same
  // name, which is what makes their outputs meet.
  QDir(FDir->path()).mkpath(QStringLiteral("one"));
  QDir(FDir->path()).mkpath(QStringLiteral("two"));
  AddFiles({Gif("one/anim.gif"), Gif("two/anim.gif")});
  // One output folder for both: both would write anim.avi there.
  FForm->findChild<QCheckBox*>(QStringLiteral("cbxUseInput"))->setChecked(false);
  // The project is set as well as the box, so that the shared folder is sure to be used.
  FForm->Proj().UseInputFolder = false;
  FForm->Proj().OutputFolder = FDir->filePath(QStringLiteral("out/")).toStdString();
  TMsgBoxScript answers;
  Button("btnConvert")->click();
  QCOMPARE(answers.Requests().size(), size_t(1));
  const QString box = answers.Texts().first();
  QVERIFY2(box.contains(QStringLiteral("same output file")) && box.contains(FDir->filePath("out/anim.avi")),
           qPrintable(box));
  QVERIFY(!FForm->Converting());
  QVERIFY(!FForm->Proj().Worker());
  // The refusal comes before the output folder is created, so a refused run leaves nothing on the
  // disk.
  QVERIFY(!QFileInfo::exists(FDir->filePath("out")));
}

void MainFrmConvertTest::existingOutputAsksOnTheMainThread_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("Yes replaces") << int(framvex::owOverwrite) << true;
  QTest::newRow("No keeps") << int(framvex::owNo) << false;
  QTest::newRow("Cancel keeps") << int(framvex::owCancel) << false;
}

void MainFrmConvertTest::existingOutputAsksOnTheMainThread() {
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  AddFiles({Gif("a.gif")});
  const std::string existing = FDir->filePath("a.avi").toStdString();
  // Four bytes stand for the old file. A written video is longer, so a size above 4 means replaced
  // and a size of 4 means untouched.
  testsupport::WriteFileBytes(existing, {'m', 'i', 'n', 'e'});
  QString asked;
  bool onMainThread = false;
  // Armed before the click, because the prompt appears while the run is waited for.
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* form = qobject_cast<TOverwriteForm*>(dialog);
    QVERIFY(form);
    // Qt allows widgets in the main thread alone, so a question that comes from the worker has to
    // be passed over to it.
    onMainThread = QThread::currentThread() == qApp->thread();
    asked = form->lblPrompt.Text();
    // The cases use the values of TOverwriteFlag; the default is Cancel.
    switch (answer) {
      case framvex::owOverwrite: form->btnOkZivClick(); break;
      case framvex::owNo: form->btnCancelZivClick(); break;
      default: form->btnCancelClick(); break;
    }
  });
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  QVERIFY(onMainThread);
  QVERIFY2(asked.contains(QString::fromStdString(existing)), qPrintable(asked));
  const std::vector<uint8_t> bytes = testsupport::ReadFileBytes(existing);
  QCOMPARE(bytes.size() > 4, replaced);
  // Every answer still leads to one closing text, which Ending gives for a run of one task.
  QCOMPARE(answers.Texts(), QStringList{Ending(answer)});
  // The row tells skipping from cancelling, although the old file stays in both cases.
  QCOMPARE(Row(0)->text(tcProgress), replaced ? QStringLiteral("100%")
                                               : answer == framvex::owNo ? QStringLiteral("Skipped")
                                                                         : QStringLiteral("Cancelled"));
}

void MainFrmConvertTest::existingPicturesAreAskedAboutOncePerSeries_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  QTest::newRow("Yes replaces") << int(framvex::owOverwrite) << true;
  QTest::newRow("Yes to all replaces") << int(framvex::owOverwriteAll) << true;
  QTest::newRow("No keeps") << int(framvex::owNo) << false;
  QTest::newRow("Cancel keeps") << int(framvex::owCancel) << false;
}

void MainFrmConvertTest::existingPicturesAreAskedAboutOncePerSeries() {
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  // Twelve frames need two digits, so the numbers are padded: the second picture is "a_02.png".
  AddFiles({Gif("a.gif", 40, 30, 12)});  // a_01.png .. a_12.png beside it
  // Three pictures that are not next to each other, and the first of the series is not among them.
  const QStringList existing = {"a_02.png", "a_05.png", "a_11.png"};
  for (const QString& name : existing) testsupport::WriteFileBytes(FDir->filePath(name).toStdString(), {'m', 'i', 'n', 'e'});
  QStringList asked;
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* form = qobject_cast<TOverwriteForm*>(dialog);
    QVERIFY(form);
    asked << form->lblPrompt.Text();
    switch (answer) {
      // "Yes" and "Yes to all" have to come to the same here, since one question already covers
      // the whole series.
      case framvex::owOverwrite: form->btnOkZivClick(); break;
      case framvex::owOverwriteAll: form->btnAllClick(); break;
      case framvex::owNo: form->btnCancelZivClick(); break;
      default: form->btnCancelClick(); break;
    }
  });
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnExtract")->click();
  QVERIFY(WaitForRunEnd());
  // One entry in the list means one question. It names the first existing picture and counts the
  // others: three found, so "2 more".
  QCOMPARE(asked, QStringList{"File \"" + FDir->filePath("a_02.png") +
                              "\" and 2 more pictures of this series already exist, overwrite them?"});
  for (const QString& name : existing)
    QCOMPARE(testsupport::ReadFileBytes(FDir->filePath(name).toStdString()).size() > 4, replaced);
  // This picture did not exist before. After No or Cancel it is missing still, so the answer holds
  // for the whole series and not just for the files already there.
  QCOMPARE(QFileInfo::exists(FDir->filePath("a_01.png")), replaced);
  QCOMPARE(answers.Texts(), QStringList{Ending(answer)});
}

// A logo the loader cannot read is told at Convert, before anything is written, instead of
// a run that reports success without it.
void MainFrmConvertTest::unreadableLogoIsToldAndNothingRuns() {
  AddFiles({Gif("a.gif")});
  // The file exists, so the refusal has to come from reading it and not from a missing path.
  testsupport::WriteFileBytes(FDir->filePath("logo.tif").toStdString(), {'M', 'M', 0, 42, 1});
  FForm->Proj().UseLogo = true;
  FForm->Proj().LogoFile = FDir->filePath("logo.tif").toStdString();
  // The message needs no choice, so no answer is prepared.
  TMsgBoxScript answers;
  Button("btnConvert")->click();
  QCOMPARE(answers.Texts().size(), 1);
  QVERIFY2(answers.Texts().first().startsWith(QStringLiteral("Not converted: the logo picture cannot be used.")) &&
               answers.Texts().first().contains(FDir->filePath("logo.tif")),
           qPrintable(answers.Texts().first()));
  QVERIFY(!FForm->Converting());
  QVERIFY(Button("btnConvert")->isVisible());
  // Not even an empty video is left behind.
  QVERIFY(!QFileInfo::exists(FDir->filePath("a.avi")));
}

void MainFrmConvertTest::logoIsDrawnIntoEveryPicture() {
  // A 6 x 4 green logo at the bottom right, 5 and 3 pixels from the edges of 40 x 30 frames.
  QImage logo(6, 4, QImage::Format_RGB32);
  // A colour chosen to differ from the frames; a check below makes sure that it does.
  const QColor green(12, 200, 77);
  logo.fill(green);
  const QString logoFile = FDir->filePath("logo.png");
  QVERIFY(logo.save(logoFile));
  AddFiles({Gif("a.gif")});
  TGSProj& project = FForm->Proj();
  project.UseLogo = true;
  project.LogoFile = logoFile.toStdString();
  // Position 3 is the bottom right corner. Both margins count from the edges there.
  project.LogoPos = 3;
  project.LogoMarginX = 5;
  project.LogoMarginY = 3;
  project.Tasks.Items(0)->ImageFormat = framvex::gitPNG;
  FForm->findChild<QComboBox*>(QStringLiteral("cbFormat"))->setCurrentIndex(2);
  TMsgBoxScript answers({idNo});
  Watch();
  Button("btnExtract")->click();
  QVERIFY(WaitForRunEnd());
  for (const char* name : {"a_1.png", "a_2.png", "a_3.png"}) {
    // Converted to a format without transparency, so that the colours can be compared directly.
    const QImage picture = QImage(FDir->filePath(name)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(40, 30));
    // Logo from (29, 23) to (34, 26); the frame's own colour just outside it.
    const QColor frame(picture.pixel(0, 0));
    // If the frame had the logo's colour, the checks just outside the logo would prove nothing.
    QVERIFY(frame != green);
    // Left is 40 - 5 - 6 = 29 and top is 30 - 3 - 4 = 23. With 6 x 4 pixels the last one is at 34,
    // 26.
    QCOMPARE(QColor(picture.pixel(29, 23)), green);
    QCOMPARE(QColor(picture.pixel(34, 26)), green);
    // One pixel to the right; the next two look below and to the left. Together they catch a logo
    // drawn too large or shifted by one.
    QCOMPARE(QColor(picture.pixel(35, 26)), frame);
    QCOMPARE(QColor(picture.pixel(29, 27)), frame);
    QCOMPARE(QColor(picture.pixel(28, 23)), frame);
  }
}

void MainFrmConvertTest::lateMessagesOfAnEarlierRunAreDropped() {
  AddFiles({Gif("a.gif")});
  // One answer for each of the two runs. A box raised by the late failure would appear as a third
  // text.
  TMsgBoxScript answers({idNo, idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  framvex::TConfigFlagV earlier;
  // The number of the first run, taken before the second replaces it.
  earlier.RunId = FForm->Proj().RunId();
  QVERIFY(QFile::remove(FDir->filePath("a.avi")));  // no overwrite question this time
  FRunEnded = false;
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  // Dropping late messages rests on this: two runs never share a number here.
  QVERIFY(FForm->Proj().RunId() != earlier.RunId);
  // What a cancelled run might still post after the next one started.
  auto* target = FForm->findChild<TRunMessageTarget*>();
  const int handled = FSnapshots.size();
  target->Post(framvex::ProgressMessage(earlier, 0, 1, 37));
  target->Post(framvex::FailureMessage(earlier, 0, "late failure", false));
  // The signal comes for dropped messages too. Two more snapshots mean that both were delivered,
  // and only then do the unchanged row and the missing box say anything.
  QTRY_COMPARE(FSnapshots.size(), handled + 2);
  QCOMPARE(Row(0)->text(tcProgress), QStringLiteral("100%"));
  QCOMPARE(IconIndex(Row(0)), int(tiDone));
  QCOMPARE(answers.Texts(), QStringList({kSuccessQuestion, kSuccessQuestion}));
  // A late failure must not turn the status of the finished run into 1.
  QCOMPARE(FForm->Proj().RunExitStatus(), 0);
}

QTreeWidgetItem* MainFrmConvertTest::RowOf(const QString& name) const {
  // Searches by name because the place changes when rows are moved or removed. With equal names
  // the first one wins.
  for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) {
    if (Row(i)->text(tcFileName) == name) return Row(i);
  }
  return nullptr;
}

void MainFrmConvertTest::lateMessagesAfterCancelFindTheRunsOwnRows_data() {
  QTest::addColumn<bool>("remove");  // else moved down one place
  QTest::newRow("the converted row removed") << true;
  QTest::newRow("the converted row moved") << false;
}

// Cancels at the first progress of the first task, changes the list at once and then sends one
// more report of the same run. The report says "task 0", which no longer is the row at place 0, so
// the window has to remember which row each task of the run belongs to.
void MainFrmConvertTest::lateMessagesAfterCancelFindTheRunsOwnRows() {
  QFETCH(bool, remove);
  AddFiles({Gif("long.gif", 320, 240, 300), Gif("b.gif"), Gif("c.gif")});
  // Without the removal the second answer serves the closing question, if one is asked.
  TMsgBoxScript answers({idYes, idYes});  // cancel, then remove
  bool edited = false;
  bool lateSeen = false;
  QList<TSnapshot> afterEdit;
  Watch([&](const TSnapshot& s) {
    // From the change on, each snapshot is kept for the checks at the end. The posted report is
    // recognised by its 99 percent.
    if (edited) {
      afterEdit << s;
      if (s.Kind == framvex::TRunMessageKind::rmProgress && s.Percent == 99) lateSeen = true;
      return;
    }
    if (s.Kind != framvex::TRunMessageKind::rmProgress || s.Index != 0) return;
    edited = true;
    Button("btnCancel")->click();
    // The list can change at once, while the run's last messages are still to come.
    QVERIFY(Button("btnRemove")->isEnabled());
    // Remove and Move down work on the current row, so this has to be the long file.
    QCOMPARE(FForm->CurrentTask()->InputFile, FDir->filePath("long.gif").toStdString());
    if (remove)
      FForm->acRemoveExecute();
    else
      Button("btnDown")->click();
    // A progress report of the interrupted task the worker may still have had on its way.
    framvex::TConfigFlagV run;
    // No new run has begun, so this is still the number of the cancelled one, and the report is
    // not dropped for its number.
    run.RunId = FForm->Proj().RunId();
    FForm->findChild<TRunMessageTarget*>()->Post(framvex::ProgressMessage(run, 0, 3, 99));
  });
  Button("btnConvert")->click();
  // Waits for both, because the worker's end and the posted report may arrive in either order.
  QVERIFY(QTest::qWaitFor([&] { return FRunEnded && lateSeen; }, kRunTimeoutMs));
  QCOMPARE(FForm->TaskList()->RowCount(), remove ? 2 : 3);
  QTreeWidgetItem* moved = RowOf(QStringLiteral("long.gif"));
  QCOMPARE(moved != nullptr, !remove);
  // One step down from place 0.
  if (moved) QCOMPARE(FForm->TaskList()->indexOfTopLevelItem(moved), 1);
  // The other rows show what they showed before the run reached them, after every message,
  // until the run's end says they were not started.
  for (const TSnapshot& s : afterEdit) {
    // The list does not change after the edit, so place i now is also place i in these snapshots.
    for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) {
      if (Row(i) == moved) continue;
      QCOMPARE(s.Icons[i], int(tiGIF));
      QVERIFY2(s.Percents[i].isEmpty() || s.Percents[i] == QStringLiteral("Not started"), qPrintable(s.Percents[i]));
    }
  }
  for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) {
    if (Row(i) != moved) QCOMPARE(Row(i)->text(tcProgress), QStringLiteral("Not started"));
  }
  if (moved) {
    // The late report reached the run's own row, and nothing moves it after the run's end.
    QCOMPARE(moved->text(tcProgress), QStringLiteral("Cancelled"));
    bool failedShown = false;
    // At the failure message the row already stood at place 1, so the icon is looked for there and
    // not at the task's index 0.
    for (const TSnapshot& s : afterEdit)
      if (s.Kind == framvex::TRunMessageKind::rmFailure) failedShown = s.Icons[1] == tiFailed;
    QVERIFY(failedShown);
  }
  QCOMPARE(FForm->Proj().LastRun().State, TRunState::rsCancelled);
  QVERIFY(!QFileInfo::exists(FDir->filePath("long.avi")));
  // The run never reached the second file.
  QVERIFY(!QFileInfo::exists(FDir->filePath("b.avi")));
}

void MainFrmConvertTest::aRefusedTitleLeftInTheStripMakesNoFolder() {
  AddFiles({Gif("a.gif")});
  // Typed, the edit not ended yet, when Convert is clicked.
  auto* title = FForm->findChild<QLineEdit*>(QStringLiteral("edtTitle"));
  // Changes the text without leaving the box, so the title is not taken over before the click on
  // Convert.
  title->selectAll();
  title->insert(QStringLiteral("sub/clip"));
  // OK for the message about the refused title, then No to opening the folder.
  TMsgBoxScript answers({idOK, idNo});
  Watch();
  Button("btnConvert")->click();
  QVERIFY(WaitForRunEnd());
  const QStringList told = answers.Texts();
  QCOMPARE(told.size(), 2);
  QVERIFY2(told[0].contains(QStringLiteral("contains \"/\"")), qPrintable(told[0]));
  QCOMPARE(told[1], QString::fromLatin1(kSuccessQuestion));
  // The refused text is replaced by the earlier title, and the video is named after that.
  QCOMPARE(title->text(), QStringLiteral("a"));
  QVERIFY(QFileInfo(FDir->filePath("a.avi")).size() > 0);
  // The slash must not be taken for a folder, not even for an empty one.
  QVERIFY(!QFileInfo::exists(FDir->filePath("sub")));
}

void MainFrmConvertTest::previewShowsAndPlaysTheCurrentTask() {
  // Without looping the preview stops at its end, which gives the test a fixed state to wait for.
  Config().SetPreviewLoop(false);
  // Different frame counts, 6 and 4, show which of the two files the player has loaded.
  AddFiles({Gif("a.gif", 40, 30, 6, 2), Gif("b.gif", 30, 20, 4, 2)});
  TPreviewPlayer* player = FForm->PreviewPlayer();
  QVERIFY(player);
  QVERIFY(player->isVisible());
  QVERIFY(FForm->findChild<QWidget*>(QStringLiteral("pnlRight"))->isAncestorOf(player));
  // The first row is current: its GIF plays, counts up and stops on its last frame.
  QCOMPARE(player->FrameCount(), 6);
  QVERIFY(player->Playing());
  // Ten seconds are the limit and not the expected time; the check passes as soon as playing
  // stops.
  QTRY_VERIFY_WITH_TIMEOUT(!player->Playing(), 10000);
  QCOMPARE(player->FrameText(), QStringLiteral("6 / 6"));
  FForm->TaskList()->setCurrentItem(Row(1));
  Row(1)->setSelected(true);
  // The count has to be right as soon as the row is chosen; just the playing takes time.
  QCOMPARE(player->FrameCount(), 4);
  QTRY_COMPARE_WITH_TIMEOUT(player->FrameText(), QStringLiteral("4 / 4"), 10000);
  // Yes to the question whether all tasks are to be removed.
  TMsgBoxScript answers({idYes});
  FForm->acRemoveAllExecute();
  // With no task left the player shows "0 / 0" and a null picture, not the last frame of the
  // removed file.
  QCOMPARE(player->FrameText(), QStringLiteral("0 / 0"));
  QVERIFY(player->Picture().isNull());
}

// Gives the program its main() with a QApplication. The included moc file holds the code for the
// Q_OBJECT class declared in this source file.
QTEST_MAIN(MainFrmConvertTest)
#include "MainFrmConvertTest.moc"
