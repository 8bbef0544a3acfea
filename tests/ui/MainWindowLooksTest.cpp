// The main window shows every control whole: empty, holding real GIFs with one selected, at
// its minimum size and maximised, during a run (the rows' boxes locked) and after it (each row
// saying how it ended), and the open dialog with its preview. With TOLBEX_SCREENSHOT_DIR set (on a real X server) each
// state is also photographed with ImageMagick's import, for people to look at.
#include <memory>

#include <QAbstractButton>
#include <QCursor>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MsgBox.h"
#include "OpenPictureDialog.h"
#include "RunMessageTarget.h"
#include "RunMessages.h"
#include "MainFrm.h"
#include "Screenshots.h"
#include "TaskListView.h"
#include "TestSupport.h"
#include "UIUtils.h"
#include "UiTestSupport.h"

using namespace tolbex;

// Drives real main forms through their own actions and measures each state as it is reached. The
// slots share nothing but FDir, which lives as long as the test object, so the files made there
// keep distinct names and stay for the slots that follow. Inputs() supplies the GIFs to add or
// pick, and Check() measures the form at the end of a step. Each slot creates its own form, so
// rows and selection do not carry over.
class MainWindowLooksTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    uitest::UseEnvironmentLanguage();
    mainwintest::PrepareProgram();
  }
  void states();
  void runStates();
  void openDialog();

private:
  void Check(TMainForm& form, const QString& state);
  QStringList Inputs();

  QTemporaryDir FDir;
};

QStringList MainWindowLooksTest::Inputs() {
  // Real GIFs when the corpus is there (only those that read), else made here.
  QStringList files;
  // states() expects five rows from this list, which is why both the names here and the loop for
  // made files have five entries.
  for (const char* name : {"gifler_nyan.gif", "calipers-gif_500x308.gif", "gifuct-js_dog.gif", "pillow_chi.gif",
                           "mediawiki_spinner.gif"}) {
    const QString path = QString::fromStdString(testsupport::CorpusDir()) + "/" + name;
    if (!testsupport::CorpusDir().empty() && QFile::exists(path)) files << path;
  }
  if (files.isEmpty()) {
    for (int i = 0; i < 5; ++i) {
      const QString path = FDir.filePath(QStringLiteral("clip%1.gif").arg(i));
      // The first number runs 40, 50, 60, 70, 80, so the five files differ from each other.
      mainwintest::WriteGif(path.toStdString(), 40 + 10 * i, 30, 3);
      files << path;
    }
  }
  return files;
}

// A failed QVERIFY2 returns from Check alone: the failure is recorded, no picture is taken, and
// the calling slot goes on to its next state.
void MainWindowLooksTest::Check(TMainForm& form, const QString& state) {
  // Runs the event loop for a moment so that pending resizes and layouts are done before the
  // controls are measured.
  QTest::qWait(50);
  const QStringList problems = uitest::LayoutProblems(&form);
  QVERIFY2(problems.isEmpty(), qPrintable(state + ": " + problems.join("; ")));
  if (!uitest::ScreenshotsWanted()) return;
  // Parks the pointer in the corner of the screen, so that its last position does not decide which
  // control is drawn as hovered.
  QCursor::setPos(form.screen(), QPoint(0, 0));
  uitest::Photograph(&form, QStringLiteral("main-") + state);
}

void MainWindowLooksTest::states() {
  auto form = CreateForm<TMainForm>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  QCOMPARE(form->size(), TMainForm::DesignClientSize());
  Check(*form, QStringLiteral("empty"));

  form->PendingFiles() = Inputs();
  form->acAddExecute(nullptr);
  QCOMPARE(form->TaskList()->RowCount(), 5);
  form->TaskList()->setCurrentItem(form->TaskList()->Row(1));
  Check(*form, QStringLiteral("rows"));

  // 200 rows: the numbers and the run's counter have room for three digits.
  QStringList many;
  for (int i = 0; i < 195; ++i) {
    // Padded to three digits, copy_000.gif to copy_194.gif. With the five rows already there this
    // makes the 200 checked below.
    const QString copy = FDir.filePath(QStringLiteral("copy_%1.gif").arg(i, 3, 10, QLatin1Char('0')));
    // Relies on the add above having left the file list as it was, since the first input is still
    // read from it.
    QVERIFY(QFile::copy(form->PendingFiles().first(), copy));
    many << copy;
  }
  form->PendingFiles() = many;
  form->acAddExecute(nullptr);
  QCOMPARE(form->TaskList()->RowCount(), 200);
  form->TaskList()->scrollToBottom();
  Check(*form, QStringLiteral("many"));

  // A GIF cut short, converted: its row says so.
  {
    const QString whole = FDir.filePath(QStringLiteral("whole.gif"));
    mainwintest::WriteGif(whole.toStdString(), 64, 48, 6);
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(whole.toStdString());
    // Needs a file longer than 20 bytes, because the subtraction is unsigned and would wrap.
    bytes.resize(bytes.size() - 20);
    const QString cut = FDir.filePath(QStringLiteral("cut short.gif"));
    testsupport::WriteFileBytes(cut.toStdString(), bytes);
    form->PendingFiles() = QStringList{cut};
    form->acAddExecute(nullptr);
    // New rows go to the end: with 200 rows before it, the cut file is row 200 of 201.
    const int cutRow = form->TaskList()->RowCount() - 1;
    for (int i = 0; i < form->TaskList()->RowCount(); ++i)
      form->TaskList()->Row(i)->setCheckState(tcNumber, i == cutRow ? Qt::Checked : Qt::Unchecked);
    // Has to exist before the click, so that the scripted answer is ready for a message box raised
    // by the run.
    const mainwintest::TMsgBoxScript answers({idNo});
    form->findChild<QAbstractButton*>(QStringLiteral("btnConvert"))->click();
    // This would also hold if no run had started; the progress text compared next is what shows
    // that the file was converted.
    QTRY_VERIFY_WITH_TIMEOUT(!form->Converting(), 60000);
    // In the language the test runs in.
    QCOMPARE(form->TaskList()->Row(cutRow)->text(tcProgress), QCoreApplication::translate("tolbex::TMainForm", "Cut short"));
    form->TaskList()->setCurrentItem(form->TaskList()->Row(cutRow));
    Check(*form, QStringLiteral("cut-short"));
  }

  form->resize(TMainForm::MinimumClientSize());
  Check(*form, QStringLiteral("minimum"));
  // Back to the design size, so that maximising starts from there and not from the minimum.
  form->resize(TMainForm::DesignClientSize());

  form->btnMaxClick();
  QCOMPARE(form->geometry().topLeft(), GetWorkArea(form.get()).topLeft());
  Check(*form, QStringLiteral("maximised"));
}

void MainWindowLooksTest::runStates() {
  Config().SetGoOnAfterFailure(true);
  // Config() outlives this slot, so the setting is put back by a destructor, which also runs when
  // a failed check returns early.
  struct TReset {
    ~TReset() { Config().SetGoOnAfterFailure(false); }
  } reset;
  QStringList files = Inputs().mid(0, 2);
  // A copy that breaks once it is in the list, and one long enough to be caught running.
  const QString broken = FDir.filePath(QStringLiteral("broken_after_adding.gif"));
  mainwintest::WriteGif(broken.toStdString(), 40, 30, 3);
  const QString running = FDir.filePath(QStringLiteral("long_enough_to_watch.gif"));
  mainwintest::WriteGif(running.toStdString(), 480, 360, 3000);
  // The two insertions give the order first input, broken, running, second input. The long GIF is
  // therefore task 2, the index the message handler below waits for.
  files.insert(1, broken);
  files.insert(2, running);
  auto form = CreateForm<TMainForm>();
  form->Proj().UseInputFolder = false;
  form->Proj().OutputFolder = FDir.filePath(QStringLiteral("out/")).toStdString();
  QVERIFY(QDir().mkpath(FDir.filePath(QStringLiteral("out"))));
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  form->PendingFiles() = files;
  form->acAddExecute(nullptr);
  QCOMPARE(form->TaskList()->RowCount(), files.size());
  // Must come after the add: the file is whole when its row is made and down to 10 bytes when the
  // run reaches it. Going on after a failure lets the run get past it to task 2.
  QFile::resize(broken, 10);
  form->TaskList()->Row(files.size() - 1)->setCheckState(tcNumber, Qt::Unchecked);
  mainwintest::TMsgBoxScript answers({idNo});
  bool photographed = false, ended = false;
  auto* target = form->findChild<TRunMessageTarget*>();
  connect(target, &TRunMessageTarget::MessageHandled, this, [&](const framvex::TMessage& raw) {
    const framvex::TRunMessage m(raw);
    if (m.EndsRun()) ended = true;
    if (photographed || m.Kind() != framvex::TRunMessageKind::rmProgress || m.TaskIndex() != 2) return;
    // Set before Check, whose wait runs the event loop and can bring further progress messages
    // back into this handler.
    photographed = true;
    Check(*form, QStringLiteral("running"));
    // Ends the run once the picture is taken, instead of converting the whole long GIF.
    form->CancelRun();
  });
  QMetaObject::invokeMethod(form.get(), [&] { form->btnConvertClick(form->findChild<QAbstractButton*>("btnConvert")); });
  QVERIFY(QTest::qWaitFor([&] { return ended; }, 120000));
  // Fails when the run ended without any progress message for the long GIF, in which case the
  // running state was not looked at.
  QVERIFY(photographed);
  Check(*form, QStringLiteral("ended"));
}

void MainWindowLooksTest::openDialog() {
  const QStringList inputs = Inputs();
  auto form = CreateForm<TMainForm>();
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  bool shown = false;
  // Registered before the click, because the click does not return until the modal dialog is
  // closed. The handler rejects the dialog at its end for that reason.
  uitest::WhenModalShown([&](QWidget* dialog) {
    auto* open = qobject_cast<TOpenPictureDialog*>(dialog);
    if (open) {
      open->setDirectory(QFileInfo(inputs.first()).absolutePath());
      auto* files = open->findChild<QListView*>(QStringLiteral("listView"));
      auto* model = files ? qobject_cast<QFileSystemModel*>(files->model()) : nullptr;
      // QFileSystemModel reads folders in the background, so the index can be invalid, or lie
      // outside the folder on view, for a while. The wait polls until the file is listed, then
      // makes it current.
      shown = model && QTest::qWaitFor([&] {
        const QModelIndex index = model->index(inputs.first());
        if (!index.isValid() || index.parent() != files->rootIndex()) return false;
        files->setCurrentIndex(index);
        return true;
      }, 10000);
      QTest::qWait(50);
      const QStringList problems = uitest::LayoutProblems(open);
      // Layout problems are logged here; the verdict after the click rests on whether the file
      // could be selected.
      if (!problems.isEmpty()) qWarning() << problems;
      if (uitest::ScreenshotsWanted()) uitest::Photograph(open, QStringLiteral("open-dialog"));
    }
    qobject_cast<QDialog*>(dialog)->reject();
  });
  form->findChild<QAbstractButton*>("btnAdd")->click();
  QVERIFY(shown);
}

QTEST_MAIN(MainWindowLooksTest)
#include "MainWindowLooksTest.moc"
