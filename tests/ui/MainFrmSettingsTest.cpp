// The main window's output settings strip: what it shows for the current task or the
// defaults, which tasks its edits reach, the output folder rules, "More info..." and Options.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QHelpEvent>
#include <QImage>
#include <QStyle>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include "ButtonEdit.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "MsgBoxHook.h"
#include "TaskListView.h"
#include "TextShade.h"
#include "UiTestSupport.h"
#include "VOutputInfoFrm.h"

using namespace tolbex;
using mainwintest::TMsgBoxScript;

// Each test gets its own form and temporary folder, but the configuration is shared by the whole
// program and outlives a test. Hence init sets the defaults the tests rely on before it creates
// the form, and cleanup puts back what single tests change besides. Most tests add files through
// AddFiles, act on the strip's controls and then compare the project's tasks with what the
// controls show.
class MainFrmSettingsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void showsTheCurrentTask();
  void noTaskShowsTheDefaultsDisabled();
  void disabledStripTextsLookGreyed();
  void imageSettingsReachEverySelectedRow();
  // Qt Test pairs a _data slot with the slot of the same name without the suffix and runs that
  // once per row, with init and cleanup around each row. Renaming one of them means renaming both.
  void typedQuality_data();
  void typedQuality();
  void titleReachesOnlyTheFocusedTask();
  void titleShowsWholeOrAsATip_data();
  void titleShowsWholeOrAsATip();
  void refusedTitleIsToldWhenTheEditEnds_data();
  void refusedTitleIsToldWhenTheEditEnds();
  void titlePassingThroughARefusedTextIsKept();
  void refusedTitleShowsOneBoxThatTakesTheFocus();
  void typingAFolderLeavesUseInputPath();
  void useInputPathShowsTheInputFolder();
  void saveTaskSettingsWritesTheStrip();
  void formatBoxOffersAviWithItsIcon();
  void moreInfoOpensTheOutputSettings();
  void aStillPictureShowsItsDurationInItsSettings();
  void findTargetNamesTheFolderNothingOpened_data();
  void findTargetNamesTheFolderNothingOpened();
  void optionsWithoutChangeAsksNothing();
  void optionsThenApplyToAll_data();
  void optionsThenApplyToAll();
  void optionsAsksNothingForAnEmptyList();
  void optionsReachTheProjectWithAnEmptyList_data();
  void optionsReachTheProjectWithAnEmptyList();
  void storedFormatNotOfferedGivesAvi();
  void optionsFromTheHelpMenu();

private:
  // Opens Options from its toolbar button; Edit runs on the shown dialog before OK.
  void ConfirmOptions(const std::function<void(QWidget* dialog)>& edit);
  QString Gif(const QString& name);
  void AddFiles(const QStringList& paths);
  template <class T>
  T* Child(const char* name) const {
    // findChild gives null for an unknown name and for a control of another type alike. qFatal
    // then ends the program with the name, so callers may use the result unchecked.
    T* child = FForm->findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no control %s", name);
    return child;
  }

  // Declared before the form, so that the form is destroyed first.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
};

void MainFrmSettingsTest::initTestCase() { mainwintest::PrepareProgram(); }

void MainFrmSettingsTest::init() {
  // The form shows the defaults from the start, so they have to be set before it is created:
  // noTaskShowsTheDefaultsDisabled expects /videos/, JPEG, 85 and 24 without any further call.
  // They are set anew for each test because confirming Options changes them.
  Config().SetDefOutputDir("/videos/");
  Config().SetDefUseInputDir(false);
  Config().SetDefImageFormat(framvex::gitJPEG);
  Config().SetDefImageQuality(85);
  Config().SetDefFPS(24);
  FDir = std::make_unique<QTemporaryDir>();
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void MainFrmSettingsTest::cleanup() {
  FForm.reset();
  FDir.reset();
  // Init does not set the suffix and the video format, so a test that changed them would pass them
  // on to the next. Cleanup also runs after a failed check, which a reset at the end of the test
  // would not.
  Config().SetDefOutputSuffix("");
  Config().SetDefVideoFormat(framvex::vfAVI);
}

void MainFrmSettingsTest::ConfirmOptions(const std::function<void(QWidget* dialog)>& edit) {
  bool shown = false;
  // The handler must be in place before the click, because the click returns only after the modal
  // dialog has closed. The flag checked afterwards proves that the dialog did come up; without it
  // a dead button would go unnoticed.
  uitest::WhenModalShown([&](QWidget* dialog) {
    shown = true;
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Options"));
    edit(dialog);
    dialog->findChild<QAbstractButton*>("btnOkZiv")->click();
  });
  Child<QAbstractButton>("btnOption")->click();
  QVERIFY(shown);
}

// The new task's title starts as the file name without its extension, so Gif("a.gif") leads to a
// task titled "a". Many of the expected titles below rest on that.
QString MainFrmSettingsTest::Gif(const QString& name) {
  const QString path = FDir->filePath(name);
  mainwintest::WriteGif(path.toStdString(), 40, 30, 2);
  return path;
}

// PendingFiles has to be filled first, since acAddExecute takes the paths from there. Afterwards
// the first task is the current one if the list was empty before.
void MainFrmSettingsTest::AddFiles(const QStringList& paths) {
  FForm->PendingFiles() = paths;
  FForm->acAddExecute(nullptr);
}

void MainFrmSettingsTest::showsTheCurrentTask() {
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  TGSTask& b = *FForm->Proj().Tasks.Items(1);
  b.OutputTitle = "clip b";
  b.ImageFormat = framvex::gitBMP;
  b.ImageQuality = 70;
  // The first task is current after adding, so going to row 1 is a real change and makes the strip
  // load b. The fields of b have to be set before this, as writing to the task does not refresh
  // the strip.
  FForm->TaskList()->setCurrentItem(FForm->TaskList()->Row(1));
  QCOMPARE(Child<QLineEdit>("edtOutput")->text(), QStringLiteral("/videos/"));
  QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QStringLiteral("clip b"));
  QCOMPARE(Child<QComboBox>("cbFormat")->currentText(), QStringLiteral("Bitmap"));
  QCOMPARE(Child<QComboBox>("cbQuality")->currentText(), QStringLiteral("70"));
  QCOMPARE(Child<QLabel>("lblExt")->text(), QStringLiteral(".avi"));
  QVERIFY(!Child<QCheckBox>("cbxUseInput")->isChecked());
  for (const char* name : {"edtTitle", "edtOutput", "cbxUseInput", "btnExtract", "btnTaskInfo", "cbxBatch", "cbVF",
                           "cbFormat", "cbQuality"})
    QVERIFY2(Child<QWidget>(name)->isEnabled(), name);
  // Showing a task fires none of the strip's own edits.
  QCOMPARE(b.OutputTitle, std::string("clip b"));
  QCOMPARE(b.ImageQuality, 70);
}

void MainFrmSettingsTest::disabledStripTextsLookGreyed() {
  // Without a task the strip is switched off and its labels turn grey; with one they are dark.
  auto checkShades = [this](bool enabled) {
    for (const char* name : {"lblOutput", "lblSWFTitle", "lblImageFormat", "lblQuality"}) {
      QWidget* control = Child<QWidget>(name);
      QCOMPARE(control->isEnabled(), enabled);
      const int grey = uitest::DarkestGrey(control);
      // The gap between the two limits is deliberate room for neither: a darkest grey of 115 fails
      // as enabled text and as disabled text, so a half-faded label cannot pass for either.
      QVERIFY2(enabled ? grey < 100 : grey >= 130, qPrintable(QStringLiteral("%1: %2").arg(name).arg(grey)));
    }
  };
  checkShades(false);
  AddFiles({Gif("a.gif")});
  FForm->TaskList()->setCurrentItem(FForm->TaskList()->Row(0));
  checkShades(true);
}

void MainFrmSettingsTest::noTaskShowsTheDefaultsDisabled() {
  QCOMPARE(Child<QLineEdit>("edtOutput")->text(), QStringLiteral("/videos/"));
  QCOMPARE(Child<QComboBox>("cbFormat")->currentText(), QStringLiteral("JPEG"));
  QCOMPARE(Child<QComboBox>("cbQuality")->currentText(), QStringLiteral("85"));
  QCOMPARE(Child<QComboBox>("cbFPS")->currentText(), QStringLiteral("24"));
  // The frame rate box is filled although it is hidden, and SaveTaskSettings still reads it, so it
  // must hold a sensible value.
  QVERIFY(!Child<QComboBox>("cbFPS")->isVisible());
  QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QString());
  for (const char* name : {"edtTitle", "edtOutput", "cbxUseInput", "btnExtract", "btnTaskInfo", "cbxBatch", "cbVF",
                           "cbFormat", "cbQuality", "lblOutput", "lblSWFTitle", "lblQuality"})
    QVERIFY2(!Child<QWidget>(name)->isEnabled(), name);
  // Find target and Convert stay usable.
  QVERIFY(Child<QWidget>("btnTarget")->isEnabled());
  QVERIFY(Child<QWidget>("btnConvert")->isEnabled());
  // With "Use input path" the output box is empty.
  FForm->Proj().UseInputFolder = true;
  // The flag was set on the project directly, so the strip has to be told to show it. Without a
  // task there is no input folder to name, which is why the box is empty here and not in
  // useInputPathShowsTheInputFolder.
  FForm->ShowTaskSettings(nullptr);
  QCOMPARE(Child<QLineEdit>("edtOutput")->text(), QString());
  QVERIFY(Child<QCheckBox>("cbxUseInput")->isChecked());
}

void MainFrmSettingsTest::imageSettingsReachEverySelectedRow() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif"), Gif("d.gif")});
  TTaskListView* list = FForm->TaskList();
  // Adding files may leave rows selected, and the test needs to know exactly which ones are.
  list->clearSelection();
  list->Row(0)->setSelected(true);
  list->Row(2)->setSelected(true);
  // Makes row 3 current and adds it to the selection. Going through setCurrentItem could drop rows
  // 0 and 2 from it.
  list->selectionModel()->setCurrentIndex(list->indexFromItem(list->Row(3)), QItemSelectionModel::Select);
  Child<QComboBox>("cbFormat")->setCurrentIndex(2);  // PNG
  // Setting the edit text sends the same change signal as typing does, so the strip passes the
  // number on to the tasks at once.
  Child<QComboBox>("cbQuality")->setEditText(QStringLiteral("60"));
  const TGSTaskList& tasks = FForm->Proj().Tasks;
  for (int i : {0, 2, 3}) {
    QCOMPARE(tasks.Items(i)->ImageFormat, framvex::gitPNG);
    QCOMPARE(tasks.Items(i)->ImageQuality, 60);
  }
  // Row 1 is the one left unselected and keeps the defaults from init, JPEG at 85.
  QCOMPARE(tasks.Items(1)->ImageFormat, framvex::gitJPEG);
  QCOMPARE(tasks.Items(1)->ImageQuality, 85);
}

void MainFrmSettingsTest::typedQuality_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("quality");
  QTest::newRow("number") << "75" << 75;
  // Text that is no number does not leave the old quality standing; the task gets 100, the top of
  // the range.
  QTest::newRow("not a number") << "abc" << 100;
  QTest::newRow("empty") << "" << 100;
  QTest::newRow("blanks around") << " 42 " << 42;
  // The byte would wrap 300 round to 44; the picture writers take 0 to 100.
  QTest::newRow("above the range") << "300" << 100;
  // Clamped to the lower end; stored in a byte as it is, -5 would become 251.
  QTest::newRow("below the range") << "-5" << 0;
}

void MainFrmSettingsTest::typedQuality() {
  QFETCH(QString, text);
  QFETCH(int, quality);
  AddFiles({Gif("a.gif")});
  // A first value that no row expects: if the text under test did not reach the task, 90 would
  // still be there and the comparison would fail.
  Child<QComboBox>("cbQuality")->setEditText(QStringLiteral("90"));
  Child<QComboBox>("cbQuality")->setEditText(text);
  QCOMPARE(int(FForm->Proj().Tasks.Items(0)->ImageQuality), quality);
}

void MainFrmSettingsTest::titleReachesOnlyTheFocusedTask() {
  AddFiles({Gif("a.gif"), Gif("b.gif"), Gif("c.gif")});
  TTaskListView* list = FForm->TaskList();
  list->setCurrentItem(list->Row(1));
  // The current row has to be chosen first; selecting everything afterwards leaves row 1 current.
  // So all three rows are selected while one is focused, which tells the title's rule apart from
  // that of format and quality, which go to the whole selection.
  list->selectAll();
  auto* title = Child<QLineEdit>("edtTitle");
  title->setFocus();
  // The typed text replaces the old title "b" instead of being added to it.
  title->selectAll();
  QTest::keyClicks(title, QStringLiteral("mine"));
  const TGSTaskList& tasks = FForm->Proj().Tasks;
  QCOMPARE(tasks.Items(1)->OutputTitle, std::string("mine"));
  QCOMPARE(tasks.Items(0)->OutputTitle, std::string("a"));
  QCOMPARE(tasks.Items(2)->OutputTitle, std::string("c"));
}

void MainFrmSettingsTest::titleShowsWholeOrAsATip_data() {
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("fits");
  // The name of a GIF as cameras and sites make them fits; a much longer one comes as a tip.
  QTest::newRow("a usual title") << "calipers-gif_500x308" << true;
  QTest::newRow("a title longer than the box")
      << "holiday-2026-second-week-at-the-sea-evening-on-the-beach-fireworks" << false;
}

void MainFrmSettingsTest::titleShowsWholeOrAsATip() {
  QFETCH(QString, title);
  QFETCH(bool, fits);
  AddFiles({Gif("a.gif")});
  // Written to the task directly, so the strip has to be refreshed before the box shows it.
  FForm->Proj().Tasks.Items(0)->OutputTitle = title.toStdString();
  FForm->ShowTaskSettings(FForm->CurrentTask());
  auto* box = Child<QLineEdit>("edtTitle");
  QCOMPARE(box->text(), title);
  // Frame and the edit's own margins around the text.
  const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
  // The text's room is the box less its frame on both sides and 2 pixels of margin at each end.
  // For a box 134 pixels wide with a frame of 2 that is 134 - 4 - 4 = 126 pixels. The row's
  // expectation is checked against the real font here, so a font change that makes the row
  // meaningless is noticed.
  QCOMPARE(box->fontMetrics().horizontalAdvance(title) <= box->width() - 2 * frame - 4, fits);
  // The title must not run into the extension after it.
  QVERIFY(box->geometry().right() < Child<QLabel>("lblExt")->geometry().left());
  // Sending the event directly saves moving the mouse and waiting for the tip's delay.
  QHelpEvent hover(QEvent::ToolTip, box->rect().center(), box->mapToGlobal(box->rect().center()));
  QApplication::sendEvent(box, &hover);
  // Checked in both directions: a title that is cut off must come as a tip, and one that fits must
  // not.
  QCOMPARE(QToolTip::isVisible() && QToolTip::text() == title, !fits);
  // The tip belongs to the whole program and not to this form, so it is not left over for the next
  // test.
  QToolTip::hideText();
}

void MainFrmSettingsTest::refusedTitleIsToldWhenTheEditEnds_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("byReturn");  // else by leaving the box
  QTest::addColumn<QString>("says");
  QTest::newRow("a folder path, Return") << "sub/clip" << true << "contains \"/\"";
  QTest::newRow("a folder path, leaving the box") << "sub/clip" << false << "contains \"/\"";
  // The slash is what gets reported here; the message about naming a folder is for a title that is
  // nothing but one or two dots.
  QTest::newRow("climbing out") << "../clip" << false << "contains \"/\"";
  QTest::newRow("dot dot") << ".." << true << "names a folder";
  QTest::newRow("dot") << "." << false << "names a folder";
  QTest::newRow("emptied") << "" << false << "title is empty";
  // Joined from parts so that the text has three characters; read as a plain C string it would end
  // after the "a".
  QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << true << "NUL character";
}

void MainFrmSettingsTest::refusedTitleIsToldWhenTheEditEnds() {
  QFETCH(QString, typed);
  QFETCH(bool, byReturn);
  QFETCH(QString, says);
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  // The keyboard focus moves only in the active window.
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  auto* title = Child<QLineEdit>("edtTitle");
  const TGSTask& task = *FForm->Proj().Tasks.Items(0);
  TMsgBoxScript answers;
  title->setFocus();
  // The whole text goes in as one step over the selected "a". Typed key by key, "sub/clip" would
  // pass through the acceptable title "sub", the task would take that over, and "a" would no
  // longer be the title to go back to.
  title->selectAll();
  if (typed.isEmpty())
    QTest::keyClick(title, Qt::Key_Backspace);
  else
    title->insert(typed);
  // Makes sure the box holds the text unchanged, the NUL included, so that the refusal comes from
  // the title rule and not from a box that dropped the character.
  QCOMPARE(title->text(), typed);
  // Nothing is said while typing, and the task keeps a title that names a file.
  QVERIFY(answers.Requests().empty());
  QCOMPARE(task.OutputTitle, std::string("a"));
  // Return and the loss of focus both end an edit, and both have to lead to the same single
  // message.
  if (byReturn)
    QTest::keyClick(title, Qt::Key_Return);
  else
    FForm->TaskList()->setFocus();
  QCOMPARE(answers.Requests().size(), size_t(1));
  const QString told = answers.Texts().first();
  // The message gives the reason and also the title that stays, so the user knows what the output
  // will be called.
  QVERIFY2(told.contains(says) && told.endsWith(QStringLiteral("The title stays \"a\".")), qPrintable(told));
  QCOMPARE(title->text(), QStringLiteral("a"));
  QCOMPARE(task.OutputTitle, std::string("a"));
  QCOMPARE(FForm->Proj().Tasks.Items(1)->OutputTitle, std::string("b"));
  // Ending the edit once more says nothing more.
  title->setFocus();
  FForm->TaskList()->setFocus();
  QCOMPARE(answers.Requests().size(), size_t(1));
}

void MainFrmSettingsTest::titlePassingThroughARefusedTextIsKept() {
  AddFiles({Gif("a.gif")});
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  auto* title = Child<QLineEdit>("edtTitle");
  const TGSTask& task = *FForm->Proj().Tasks.Items(0);
  TMsgBoxScript answers;
  title->setFocus();
  title->selectAll();
  // The title passes through "x", which the task takes over, and "x/", which it does not, so it
  // stays at "x". The slash is then removed and "-y" added, and as the edit ends with the good
  // title "x-y", nothing is said.
  QTest::keyClicks(title, QStringLiteral("x/"));
  QCOMPARE(task.OutputTitle, std::string("x"));
  QTest::keyClick(title, Qt::Key_Backspace);
  QTest::keyClicks(title, QStringLiteral("-y"));
  // Return ends the edit but leaves the cursor at the end of the box, so the keys below make
  // "x-y/z" out of "x-y".
  QTest::keyClick(title, Qt::Key_Return);
  QVERIFY(answers.Requests().empty());
  QCOMPARE(task.OutputTitle, std::string("x-y"));
  // The next refused edit goes back to the title the last edit ended with.
  QTest::keyClicks(title, QStringLiteral("/z"));
  FForm->TaskList()->setFocus();
  QCOMPARE(answers.Requests().size(), size_t(1));
  QVERIFY(answers.Texts().first().endsWith(QStringLiteral("The title stays \"x-y\".")));
  QCOMPARE(task.OutputTitle, std::string("x-y"));
}

void MainFrmSettingsTest::refusedTitleShowsOneBoxThatTakesTheFocus() {
  // The program's own boxes, which take the focus from the title box while they are open.
  struct THook {
    // The hook keeps a bare pointer to the form, so it must not outlast it. The destructor takes
    // the hook away when the test function returns, also after a failed check, and cleanup
    // destroys the form only after that.
    explicit THook(QWidget* owner) { InstallMsgBoxHook([owner]() -> QWidget* { return owner; }); }
    ~THook() { SetMsgBoxHook(nullptr); }
  } hook(FForm.get());
  AddFiles({Gif("a.gif")});
  QVERIFY(QTest::qWaitForWindowActive(FForm.get()));
  auto* title = Child<QLineEdit>("edtTitle");
  title->setFocus();
  title->selectAll();
  title->insert(QStringLiteral("sub/clip"));
  QStringList told;
  uitest::WhenModalShown([&](QWidget*) {
    // Every box open now, also one opened from inside the first.
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
      auto* box = qobject_cast<QMessageBox*>(window);
      // The top-level widgets include the main window and possibly hidden ones, so anything but a
      // visible message box is passed over.
      if (!box || !box->isVisible()) continue;
      told << box->text();
      // Closing the boxes ends their modal loops; until then the key click below does not return.
      box->done(QMessageBox::Ok);
    }
  });
  // Return ends the edit and opens the box, which takes the focus from the title box, and losing
  // the focus ends an edit as well. Without a guard against that, a second box would open for the
  // same title, and the handler would count two.
  QTest::keyClick(title, Qt::Key_Return);
  QCOMPARE(told.size(), 1);
  QVERIFY2(told.first().contains(QStringLiteral("contains \"/\"")), qPrintable(told.first()));
  QCOMPARE(title->text(), QStringLiteral("a"));
  QCOMPARE(FForm->Proj().Tasks.Items(0)->OutputTitle, std::string("a"));
}

void MainFrmSettingsTest::typingAFolderLeavesUseInputPath() {
  AddFiles({Gif("a.gif")});
  FForm->Proj().UseInputFolder = true;
  FForm->ShowTaskSettings(FForm->CurrentTask());
  QVERIFY(Child<QCheckBox>("cbxUseInput")->isChecked());
  auto* output = Child<QLineEdit>("edtOutput");
  output->setFocus();
  output->selectAll();
  QTest::keyClicks(output, QStringLiteral("/tmp/out"));
  QVERIFY(!FForm->Proj().UseInputFolder);
  QVERIFY(!Child<QCheckBox>("cbxUseInput")->isChecked());
  // The project stores the folder with a closing slash, while the box keeps what was typed.
  // Writing the slash back into the box would get in the way of further typing.
  QCOMPARE(FForm->Proj().OutputFolder, std::string("/tmp/out/"));
  QCOMPARE(output->text(), QStringLiteral("/tmp/out"));
}

void MainFrmSettingsTest::useInputPathShowsTheInputFolder() {
  AddFiles({Gif("a.gif")});
  auto* use = Child<QCheckBox>("cbxUseInput");
  auto* output = Child<QLineEdit>("edtOutput");
  use->click();
  QVERIFY(FForm->Proj().UseInputFolder);
  QCOMPARE(output->text(), FDir->path() + "/");
  use->click();
  QVERIFY(!FForm->Proj().UseInputFolder);
  // "Use input path" is a flag beside the stored folder and does not overwrite it, so switching it
  // off brings the former folder back.
  QCOMPARE(output->text(), QStringLiteral("/videos/"));
}

void MainFrmSettingsTest::saveTaskSettingsWritesTheStrip() {
  AddFiles({Gif("a.gif")});
  TGSTask& task = *FForm->CurrentTask();
  auto* fps = Child<QComboBox>("cbFPS");
  fps->setEditText(QStringLiteral("12"));
  // Called with the frame rate box as the control that changed, which passes on its number.
  FForm->SaveTaskSettings(&task, fps);
  QCOMPARE(task.FPS, 12);
  fps->setEditText(QStringLiteral("fast"));
  Child<QLineEdit>("edtTitle")->setText(QStringLiteral("t"));
  // Set after the box, because changing the box's text may already reach the task. The "t" found
  // below can then come only from the save.
  task.OutputTitle = "kept until saved";
  // With no control named, the save takes both the title and the frame rate from the strip. "fast"
  // is no number, so the rate becomes 25, neither the former 12 nor the default of 24.
  FForm->SaveTaskSettings(&task, nullptr);
  QCOMPARE(task.FPS, 25);
  QCOMPARE(task.OutputTitle, std::string("t"));
  FForm->SaveTaskSettings(nullptr, nullptr);  // no task: nothing happens
}

void MainFrmSettingsTest::formatBoxOffersAviWithItsIcon() {
  auto* formats = Child<QComboBox>("cbVF");
  // With a single entry to choose from, a stored format other than AVI has nothing to select;
  // storedFormatNotOfferedGivesAvi checks what happens then.
  QCOMPARE(formats->count(), 1);
  QCOMPARE(formats->itemText(0), QStringLiteral("AVI (*.avi)"));
  // The icon comes from the program's data folder.
  const QString icon = QString::fromStdString(App().DataDir()) + "resource/Video/avi.png";
  QVERIFY2(QFile::exists(icon), qPrintable(icon));
}

void MainFrmSettingsTest::moreInfoOpensTheOutputSettings() {
  AddFiles({Gif("a.gif")});
  QString caption;
  uitest::WhenModalShown([&caption](QWidget* dialog) {
    caption = dialog->windowTitle();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  Child<QAbstractButton>("btnTaskInfo")->click();
  QCOMPARE(caption, QStringLiteral("Output setting"));
  // The same through a double-click on the row.
  caption.clear();
  // The caption was emptied and a new handler set, so a match below can come only from this second
  // opening.
  uitest::WhenModalShown([&caption](QWidget* dialog) {
    caption = dialog->windowTitle();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  TTaskListView* list = FForm->TaskList();
  const QRect cell = list->visualItemRect(list->Row(0));
  // visualItemRect counts in the viewport's coordinates, so the mouse events have to go to the
  // viewport and not to the list itself.
  QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QCOMPARE(caption, QStringLiteral("Output setting"));
  // And through one on the list's empty space below the rows, while a row is selected.
  caption.clear();
  uitest::WhenModalShown([&caption](QWidget* dialog) {
    caption = dialog->windowTitle();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  const QPoint below(cell.center().x(), cell.bottom() + 40);
  // Guards the test itself: if a row reached down to this point, the double-click would merely
  // repeat the case above.
  QVERIFY(!list->itemAt(below));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, below);
  QCOMPARE(caption, QStringLiteral("Output setting"));
}

void MainFrmSettingsTest::aStillPictureShowsItsDurationInItsSettings() {
  const QString png = FDir->filePath(QStringLiteral("still.png"));
  QImage still(32, 24, QImage::Format_RGB32);
  still.fill(Qt::darkCyan);
  QVERIFY(still.save(png));
  // The GIF comes first, so the picture is row 1 and has to be made current before its settings
  // are opened.
  AddFiles({Gif("a.gif"), png});
  FForm->TaskList()->setCurrentItem(FForm->TaskList()->Row(1));
  QString duration;
  bool byDuration = false;
  uitest::WhenModalShown([&](QWidget* dialog) {
    // The values are read while the dialog is open, as it may be gone after the click. Should some
    // other dialog appear, it is still closed, byDuration stays false and the test fails instead
    // of hanging.
    if (auto* form = qobject_cast<TVOutputInfoForm*>(dialog)) {
      duration = form->edtDuration.text();
      byDuration = form->rbLoopOutput.isChecked() && !form->edtDuration.isHidden();
    }
    qobject_cast<QDialog*>(dialog)->reject();
  });
  Child<QAbstractButton>("btnTaskInfo")->click();
  QVERIFY(byDuration);
  QCOMPARE(duration, QStringLiteral("00:00:05.000"));
}

void MainFrmSettingsTest::findTargetNamesTheFolderNothingOpened_data() {
  QTest::addColumn<QString>("state");
  QTest::newRow("output written") << "written";
  QTest::newRow("output not written yet") << "not written";
  QTest::newRow("missing folder, handed over as it is") << "missing folder";
  QTest::newRow("empty output box") << "empty";
}

void MainFrmSettingsTest::findTargetNamesTheFolderNothingOpened() {
  QFETCH(QString, state);
  // No session bus and, offscreen, no file manager: nothing can show the file.
  qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  // Both paths end with a slash, because the message is compared with the folder exactly as the
  // project holds it. The folder "gone" is not created.
  const QString folder = state == "missing folder" ? FDir->filePath("gone/") : FDir->path() + "/";
  if (state == "empty") {
    // No task together with "Use input path" leaves the output box empty, which is the state this
    // row needs.
    FForm->Proj().UseInputFolder = true;
    FForm->ShowTaskSettings(nullptr);
  } else {
    AddFiles({Gif("a.gif")});
    FForm->Proj().UseInputFolder = false;
    FForm->Proj().OutputFolder = folder.toStdString();
    FForm->ShowTaskSettings(FForm->CurrentTask());
    // The output's name is the task's title plus the extension, so for a.gif the file has to be
    // a.avi.
    if (state == "written") mainwintest::WriteGif((folder + "a.avi").toStdString(), 4, 4, 1);
  }
  TMsgBoxScript script;
  Child<QAbstractButton>("btnTarget")->click();
  // With no folder in the box there is nothing to open and nothing to report, so the button stays
  // silent.
  if (state == "empty") {
    QVERIFY(script.Requests().empty());
    return;
  }
  QCOMPARE(script.Texts().size(), 1);
  // The folder stands on the last line in every remaining state, also when the output file exists:
  // the message names the folder, not the file.
  QVERIFY2(script.Texts().first().endsWith(QLatin1Char('\n') + folder), qPrintable(script.Texts().first()));
}

void MainFrmSettingsTest::optionsWithoutChangeAsksNothing() {
  AddFiles({Gif("a.gif")});
  // The Yes is there in case a question does come up; the test then fails on the recorded request.
  TMsgBoxScript script({idYes});
  ConfirmOptions([](QWidget*) {});
  QVERIFY(script.Requests().empty());
}

void MainFrmSettingsTest::optionsThenApplyToAll_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("newSuffix");
  QTest::newRow("yes, new suffix") << int(idYes) << true;
  QTest::newRow("yes, same suffix") << int(idYes) << false;
  QTest::newRow("no") << int(idNo) << true;
}

void MainFrmSettingsTest::optionsThenApplyToAll() {
  QFETCH(int, answer);
  QFETCH(bool, newSuffix);
  AddFiles({Gif("a.gif"), Gif("b.gif")});
  TGSTaskList& tasks = FForm->Proj().Tasks;
  // A title of the user's own, to see which answers keep it.
  tasks.Items(0)->OutputTitle = "mine";
  FForm->ShowTaskSettings(FForm->CurrentTask());
  TMsgBoxScript script({answer});
  ConfirmOptions([newSuffix](QWidget* dialog) {
    // The suffix is no control of the dialog; a change of it alone counts as well.
    if (newSuffix) Config().SetDefOutputSuffix("_new");
    dialog->findChild<QComboBox*>("cbFormat")->setCurrentIndex(0);  // Bitmap
  });
  QCOMPARE(script.Texts(), QStringList{"Apply default setting to current output setting?"});
  const bool applied = answer == idYes;
  for (int i = 0; i < 2; ++i) {
    QCOMPARE(tasks.Items(i)->ImageFormat, applied ? framvex::gitBMP : framvex::gitJPEG);
    QCOMPARE(FForm->TaskList()->Row(i)->text(tcOutputFormat), QStringLiteral(".avi"));
  }
  // Applying a new suffix builds the title again from the input's name, "a" and "_new" giving
  // "a_new", and the user's "mine" is lost. With Yes and an unchanged suffix, or with No, "mine"
  // stays.
  const std::string expected = applied && newSuffix ? "a_new" : "mine";
  QCOMPARE(tasks.Items(0)->OutputTitle, expected);
  // The strip shows the current task as it is now.
  QCOMPARE(Child<QLineEdit>("edtTitle")->text(), QString::fromStdString(expected));
  // The box lists Bitmap at 0 and JPEG at 1, so a No leaves it at the default from init.
  QCOMPARE(Child<QComboBox>("cbFormat")->currentIndex(), applied ? 0 : 1);
}

void MainFrmSettingsTest::optionsAsksNothingForAnEmptyList() {
  TMsgBoxScript script({idYes});
  // The lookup starts at the dialog because the main window has a cbFormat of its own.
  ConfirmOptions([](QWidget* dialog) { dialog->findChild<QComboBox*>("cbFormat")->setCurrentIndex(0); });
  QVERIFY(script.Requests().empty());
  QCOMPARE(Config().DefImageFormat(), framvex::gitBMP);
}

void MainFrmSettingsTest::optionsReachTheProjectWithAnEmptyList_data() {
  QTest::addColumn<bool>("useInput");
  QTest::newRow("specified folder") << false;
  QTest::newRow("same as input") << true;
}

void MainFrmSettingsTest::optionsReachTheProjectWithAnEmptyList() {
  QFETCH(bool, useInput);
  const QString folder = FDir->filePath("converted");
  TMsgBoxScript script({idYes});
  ConfirmOptions([&](QWidget* dialog) {
    // In the dialog this name belongs to a TButtonEdit, while the main window's edtOutput is a
    // QLineEdit. The folder is entered in both rows, also where the input folder is then chosen.
    dialog->findChild<TButtonEdit*>("edtOutput")->SetText(folder);
    dialog->findChild<QAbstractButton*>(useInput ? "rbInput" : "rbCustom")->click();
    dialog->findChild<QComboBox*>("cbFormat")->setCurrentIndex(2);  // PNG
    dialog->findChild<QComboBox*>("cbQuality")->setEditText(QStringLiteral("60"));
  });
  QVERIFY(script.Requests().empty());
  TGSProj& project = FForm->Proj();
  QCOMPARE(project.UseInputFolder, useInput);
  // The folder is stored even when "same as input" is chosen, with a slash added at the end.
  QCOMPARE(project.OutputFolder, (folder + "/").toStdString());
  // The strip shows the new defaults.
  QCOMPARE(Child<QLineEdit>("edtOutput")->text(), useInput ? QString() : folder + "/");
  QCOMPARE(Child<QCheckBox>("cbxUseInput")->isChecked(), useInput);
  QCOMPARE(Child<QComboBox>("cbFormat")->currentText(), QStringLiteral("PNG"));
  QCOMPARE(Child<QComboBox>("cbQuality")->currentText(), QStringLiteral("60"));
  // The next file added goes where the Options say.
  AddFiles({Gif("a.gif")});
  TGSTask& task = *project.Tasks.Items(0);
  // OutputFolderOf gives the folder of the task's own input when the flag is set, else the stored
  // one.
  QCOMPARE(project.OutputFolderOf(task), useInput ? (FDir->path() + "/").toStdString() : (folder + "/").toStdString());
  QCOMPARE(task.ImageFormat, framvex::gitPNG);
  QCOMPARE(task.ImageQuality, 60);
  // With "same as input" the box was empty a moment ago; now that there is a task, it shows that
  // task's folder.
  QCOMPARE(Child<QLineEdit>("edtOutput")->text(), QString::fromStdString(project.OutputFolderOf(task)));
}

void MainFrmSettingsTest::storedFormatNotOfferedGivesAvi() {
  // A settings file of an edition with more formats.
  Config().SetDefVideoFormat(framvex::vfMP4);
  AddFiles({Gif("a.gif")});
  QCOMPARE(FForm->Proj().Tasks.Items(0)->VideoFormat, framvex::vfAVI);
  // Options is confirmed without an edit, and whether a question follows is left open here. If it
  // does, the Yes applies the defaults to the task, which must still end up as AVI.
  TMsgBoxScript script({idYes});
  ConfirmOptions([](QWidget*) {});
  QCOMPARE(FForm->Proj().Tasks.Items(0)->VideoFormat, framvex::vfAVI);
  QCOMPARE(FForm->TaskList()->Row(0)->text(tcOutputFormat), QStringLiteral(".avi"));
  QCOMPARE(Child<QLabel>("lblExt")->text(), QStringLiteral(".avi"));
}

void MainFrmSettingsTest::optionsFromTheHelpMenu() {
  QString caption;
  uitest::WhenModalShown([&caption](QWidget* dialog) {
    caption = dialog->windowTitle();
    qobject_cast<QDialog*>(dialog)->reject();
  });
  // The toolbar button opens Options within the click, but a menu entry acts later, once the menu
  // has closed, so the caption is polled for below instead of being compared at once.
  FForm->findChild<QAction*>("Option1")->trigger();
  QTRY_COMPARE(caption, QStringLiteral("Options"));
}

QTEST_MAIN(MainFrmSettingsTest)
#include "MainFrmSettingsTest.moc"
