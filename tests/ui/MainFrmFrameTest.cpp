// The main window as a whole: title, sizes, where the strip's controls sit, maximise onto the
// work area, the Help menu, keys that must not end it, and the settings saved when it goes.
#include <memory>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QtTest>

#include "GSApp.h"
#include "GSConfig.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "UIUtils.h"
#include "UiTestSupport.h"

using namespace tolbex;

class MainFrmFrameTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void titleAndSizes();
  void stripFollowsTheBottomAndRightEdges_data();
  void stripFollowsTheBottomAndRightEdges();
  void layoutFitsAtDesignAndMinimumSize();
  void largeFontLayout();
  void maximiseCoversTheWorkArea();
  void titleDoubleClickToggles_data();
  void titleDoubleClickToggles();
  void resizeBorders();
  void helpMenu();
  void helpMenuNamesWhatNothingOpened_data();
  void helpMenuNamesWhatNothingOpened();
  void escapeAndEnterDoNotClose();
  void destroyingSavesTheSettings();
  void closingSaysOnceThatTheSettingsCannotBeSaved();

private:
  // Owned here and filled by init(). destroyingSavesTheSettings() empties it early, which
  // cleanup() copes with, as reset() on an empty pointer does nothing.
  std::unique_ptr<TMainForm> FForm;
};

void MainFrmFrameTest::initTestCase() { mainwintest::PrepareProgram(); }

// The wait lets the window reach the screen before a test asks about visibility or sends clicks.
// If it times out, QVERIFY fails init() and QtTest skips the test function.
void MainFrmFrameTest::init() {
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void MainFrmFrameTest::cleanup() { FForm.reset(); }

void MainFrmFrameTest::titleAndSizes() {
  const QString title = QString::fromStdString(TApp::AppTitle());
  QCOMPARE(title, QStringLiteral("Vorlane Quorrin"));
  QCOMPARE(FForm->windowTitle(), title);
  // The window is frameless, so no system title bar shows the title; a label inside the window has
  // to carry it.
  QCOMPARE(FForm->findChild<QLabel*>("lblTitle")->text(), title);
  QCOMPARE(FForm->size(), QSize(880, 480));
  QCOMPARE(FForm->minimumSize(), QSize(824, 400));
  QVERIFY(FForm->windowFlags() & Qt::FramelessWindowHint);
  // Centred on the work area.
  const QRect work = GetWorkArea(FForm.get());
  // QRect::center() works in whole pixels, so rounding can put the two centres one apart: 880
  // pixels starting at x = 0 have their centre at 439.
  QVERIFY(qAbs(FForm->geometry().center().x() - work.center().x()) <= 1);
  QVERIFY(qAbs(FForm->geometry().center().y() - work.center().y()) <= 1);
  // Idle: Convert shown, Cancel hidden at its place; no progress.
  auto* convert = FForm->findChild<QWidget*>("btnConvert");
  auto* cancel = FForm->findChild<QWidget*>("btnCancel");
  QVERIFY(convert->isVisible());
  QVERIFY(!cancel->isVisible());
  // A hidden widget keeps the geometry it was given, so the place of Cancel can be compared
  // without showing it.
  QCOMPARE(cancel->geometry(), convert->geometry());
  QVERIFY(!FForm->findChild<QWidget*>("ProgressBar1")->isVisible());
  QVERIFY(FForm->findChild<QWidget*>("pnlRight")->isVisible());
}

// Each row gives a rectangle at the design size and the side edge the control keeps its distance
// to. Whether it also follows the bottom edge is no column: the test derives that from the
// rectangle's top.
void MainFrmFrameTest::stripFollowsTheBottomAndRightEdges_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("design");  // at 880 x 480
  QTest::addColumn<bool>("right");    // anchored to the right edge, else to the left
  QTest::newRow("edtOutput") << "edtOutput" << QRect(73, 377, 265, 22) << false;
  QTest::newRow("btnTarget") << "btnTarget" << QRect(345, 376, 71, 23) << false;
  // Wider than the design's 89 pixels: the room up to "Use input path" less the extension.
  QTest::newRow("edtTitle") << "edtTitle" << QRect(72, 406, 134, 22) << false;
  QTest::newRow("lblExt") << "lblExt" << QRect(210, 406, 24, 22) << false;
  QTest::newRow("btnTaskInfo") << "btnTaskInfo" << QRect(345, 407, 71, 23) << false;
  QTest::newRow("cbVF") << "cbVF" << QRect(72, 441, 234, 24) << false;
  QTest::newRow("cbFormat") << "cbFormat" << QRect(347, 442, 61, 22) << false;
  QTest::newRow("cbQuality") << "cbQuality" << QRect(452, 442, 47, 22) << false;
  QTest::newRow("btnExtract") << "btnExtract" << QRect(511, 441, 105, 23) << false;
  QTest::newRow("btnConvert") << "btnConvert" << QRect(700, 400, 122, 52) << true;
  QTest::newRow("btnHelp") << "btnHelp" << QRect(807, 37, 55, 23) << true;
  QTest::newRow("btnCloseZiv") << "btnCloseZiv" << QRect(847, 8, 17, 17) << true;
  QTest::newRow("btnAdd") << "btnAdd" << QRect(22, 31, 40, 35) << false;
  QTest::newRow("btnOption") << "btnOption" << QRect(270, 31, 40, 35) << false;
  QTest::newRow("pnlClient") << "pnlClient" << QRect(14, 74, 856, 281) << false;
}

void MainFrmFrameTest::stripFollowsTheBottomAndRightEdges() {
  QFETCH(QString, name);
  QFETCH(QRect, design);
  QFETCH(bool, right);
  auto* control = FForm->findChild<QWidget*>(name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), design);
  // Grows the window by 120 both ways. btnConvert then goes from (700, 400) to (820, 520),
  // edtOutput from (73, 377) to (73, 497) and btnHelp from (807, 37) to (927, 37), while btnAdd
  // stays.
  FForm->resize(1000, 600);
  QRect moved = design;
  // The tops in the rows are at most 74 or at least 376, so 300 parts the upper controls from
  // those that move down with the bottom edge. A new row must fall on the proper side of it.
  const bool bottom = design.top() > 300;
  // pnlClient takes up the extra room instead of moving: 856 x 281 becomes 976 x 401 with its top
  // left corner kept.
  if (name == "pnlClient")
    moved.setSize(design.size() + QSize(120, 120));
  else
    moved.translate(right ? 120 : 0, bottom ? 120 : 0);
  QCOMPARE(control->geometry(), moved);
}

void MainFrmFrameTest::layoutFitsAtDesignAndMinimumSize() {
  QStringList problems = uitest::LayoutProblems(FForm.get());
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
  // 824 x 400 takes 56 pixels of width and 80 of height from the design size, so controls held to
  // opposite edges come closest here.
  FForm->resize(FForm->minimumSize());
  problems = uitest::LayoutProblems(FForm.get());
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

void MainFrmFrameTest::largeFontLayout() {
  // What a screen of another DPI than 96 gets: wider fields and buttons for larger fonts.
  FForm->LayoutLargeFonts();
  // Wider controls push their right-hand neighbours along: cbVF grows from 234 to 293, cbFormat
  // moves from 347 to 425 and cbQuality from 452 to 545. btnConvert keeps its design rectangle, so
  // the row must still end before it: btnExtract reaches 533 + 139 = 672, short of 700.
  const std::pair<const char*, QRect> expected[] = {
      // cbFormat keeps its width: 4 pixels narrower would cut "Bitmap".
      {"cbVF", QRect(72, 441, 293, 24)},        {"cbFormat", QRect(425, 442, 61, 22)},
      {"cbQuality", QRect(545, 442, 51, 22)},   {"btnTarget", QRect(345, 376, 88, 23)},
      {"btnTaskInfo", QRect(345, 407, 88, 23)}, {"btnExtract", QRect(533, 441, 139, 23)},
      {"cbxBatch", QRect(533, 420, 97, 17)},    {"btnConvert", QRect(700, 400, 122, 52)},
  };
  for (const auto& [name, bounds] : expected) QCOMPARE(FForm->findChild<QWidget*>(name)->geometry(), bounds);
  const QStringList problems = uitest::LayoutProblems(FForm.get());
  QVERIFY2(problems.isEmpty(), qPrintable(problems.join("; ")));
}

void MainFrmFrameTest::maximiseCoversTheWorkArea() {
  // Taken before the click, since restoring has to bring back this very position and size.
  const QRect normal = FForm->geometry();
  auto* max = FForm->findChild<QAbstractButton*>("btnMax");
  auto* restore = FForm->findChild<QAbstractButton*>("btnRestore");
  QVERIFY(max->isVisible());
  QVERIFY(!restore->isVisible());
  max->click();
  QVERIFY(FForm->IsMaximised());
  // The minimum size still holds on a screen smaller than it (the test screen is 800 x 800).
  const QRect work = GetWorkArea(FForm.get());
  // expandedTo() takes the larger width and the larger height separately: a work area of 800 x 800
  // against the minimum of 824 x 400 gives 824 x 800.
  QCOMPARE(FForm->geometry(), QRect(work.topLeft(), work.size().expandedTo(FForm->minimumSize())));
  QVERIFY(restore->isVisible());
  QVERIFY(!max->isVisible());
  QCOMPARE(restore->geometry(), max->geometry());
  // Maximised, the edges resize nothing.
  QCOMPARE(FForm->HitTest(QPoint(2, 200)), htNone);
  restore->click();
  QVERIFY(!FForm->IsMaximised());
  QCOMPARE(FForm->geometry(), normal);
  QVERIFY(max->isVisible());
}

// The rows for 28 and 29 pin the lower end of the double-click zone to the pixel.
void MainFrmFrameTest::titleDoubleClickToggles_data() {
  QTest::addColumn<int>("y");
  QTest::addColumn<bool>("toggles");
  QTest::newRow("20 below the top") << 20 << true;
  QTest::newRow("28 below the top") << 28 << true;
  QTest::newRow("29 below the top") << 29 << false;
  QTest::newRow("40 below the top") << 40 << false;
}

void MainFrmFrameTest::titleDoubleClickToggles() {
  QFETCH(int, y);
  QFETCH(bool, toggles);
  // On the title label as on the title picture.
  for (const QPoint at : {QPoint(300, y), QPoint(60, y)}) {
    QTest::mouseDClick(FForm.get(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(FForm->IsMaximised(), toggles);
    // A second double-click at the same place must undo the first, and it leaves the window normal
    // for the next point.
    if (FForm->IsMaximised()) {
      QTest::mouseDClick(FForm.get(), Qt::LeftButton, Qt::NoModifier, at);
      QVERIFY(!FForm->IsMaximised());
    }
  }
}

void MainFrmFrameTest::resizeBorders() {
  const QSize size = FForm->size();
  // The points hold for 880 x 480. Pixels count from 0, so width() - 4 is 876, the fourth from the
  // right, while x = 4 is the fifth from the left. Where two borders meet the corner must win, as
  // at (3, 3); (400, 5) and (9, 200) are already inside.
  const std::pair<QPoint, THitTest> cases[] = {
      {QPoint(3, 3), htTopLeft},
      {QPoint(size.width() - 3, size.height() - 3), htBottomRight},
      {QPoint(3, size.height() - 3), htBottomLeft},
      {QPoint(size.width() - 3, 3), htTopRight},
      {QPoint(size.width() - 4, 200), htRight},
      {QPoint(4, 200), htLeft},
      {QPoint(400, 2), htTop},
      {QPoint(400, size.height() - 4), htBottom},
      {QPoint(400, 5), htNone},
      {QPoint(9, 200), htNone},
  };
  for (const auto& [point, hit] : cases) QCOMPARE(FForm->HitTest(point), hit);
}

void MainFrmFrameTest::helpMenu() {
  auto* menu = FForm->findChild<QMenu*>("pmHelp");
  QVERIFY(menu);
  QStringList items;
  for (QAction* action : menu->actions()) items << (action->isSeparator() ? QStringLiteral("-") : action->text());
  QCOMPARE(items, (QStringList{"Help Content", "Support Center", "-", "Locate log file", "Options...", "About..."}));
  auto* help = FForm->findChild<QAbstractButton*>("btnHelp");
  help->click();
  QTRY_VERIFY(menu->isVisible());
  // Its top 4 pixels above the button's bottom (its left may be pulled in at the screen's edge).
  const QPoint expected = help->mapToGlobal(QPoint(0, help->height() - 4));
  QCOMPARE(menu->geometry().top(), expected.y());
  menu->hide();
  // About... opens the About window.
  QString caption;
  uitest::WhenModalShown([&caption](QWidget* dialog) {
    caption = dialog->windowTitle();
    dialog->close();
  });
  // Entries act once the menu has closed.
  menu->findChild<QAction*>("About1")->trigger();
  QTRY_COMPARE(caption, QStringLiteral("About"));
}

void MainFrmFrameTest::helpMenuNamesWhatNothingOpened_data() {
  // The offscreen platform has no browser and no file manager: nothing ever opens.
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("supportPage");  // as the settings name it
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<QString>("named");  // what the message must name; "manual": our own page
  QTest::newRow("Help Content opens the manual") << "pmiHelp" << "" << true << "manual";
  QTest::newRow("Support Center without a page") << "pmiSupport" << "" << false << "";
  QTest::newRow("Support Center with a page")
      << "pmiSupport" << "https://support.test/quorrin/" << true << "https://support.test/quorrin/";
  QTest::newRow("Locate log file") << "Locatelogfile1" << "" << true << QString::fromStdString(TApp::AppDataDir());
}

void MainFrmFrameTest::helpMenuNamesWhatNothingOpened() {
  QFETCH(QString, action);
  QFETCH(QString, supportPage);
  QFETCH(bool, enabled);
  QFETCH(QString, named);
  if (named == QLatin1String("manual")) named = QString::fromStdString(App().ManualFile());
  Config().SetSupportPageUrl(supportPage.toStdString());
  auto* menu = FForm->findChild<QMenu*>("pmHelp");
  FForm->findChild<QAbstractButton*>("btnHelp")->click();
  QTRY_VERIFY(menu->isVisible());
  QAction* item = menu->findChild<QAction*>(action);
  QCOMPARE(item->isEnabled(), enabled);
  // A disabled entry looks it: grey text, not the dark text of the others.
  const QImage shown = menu->grab(menu->actionGeometry(item)).toImage();
  int darkest = 255;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) darkest = std::min(darkest, qGray(shown.pixel(x, y)));
  QVERIFY2(enabled ? darkest < 100 : darkest >= 130, qPrintable(QString::number(darkest)));
  menu->hide();
  mainwintest::TMsgBoxScript answers;
  if (enabled) item->trigger();
  if (!enabled) {
    Config().SetSupportPageUrl("");
    QVERIFY(answers.Requests().empty());
    return;
  }
  // Entries act once the menu has closed.
  QTRY_COMPARE(answers.Requests().size(), size_t(1));
  Config().SetSupportPageUrl("");
  const QString text = answers.Texts().first();
  QVERIFY2(text.endsWith(QLatin1Char('\n') + named), qPrintable(text));
  QVERIFY(QFile::exists(named) || !named.startsWith(QLatin1Char('/')));
}

void MainFrmFrameTest::escapeAndEnterDoNotClose() {
  for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
    // Qt tells the main Return key from Enter on the keypad, so both are tried.
    QTest::keyClick(FForm.get(), key);
    QVERIFY(FForm->isVisible());
  }
}

void MainFrmFrameTest::destroyingSavesTheSettings() {
  const QString file = QString::fromStdString(Config().SettingsFile());
  // With the old file gone, finding one after the reset proves that destroying the form wrote it.
  QFile::remove(file);
  Config().SetDefOutputSuffix("_saved");
  FForm.reset();
  QVERIFY2(QFile::exists(file), qPrintable(file));
  // A second settings object reads the file afresh; asking Config() would only show the value
  // still in memory.
  TGSConfig reloaded;
  reloaded.SetSettingsFile(file.toStdString());
  reloaded.Load();
  QCOMPARE(reloaded.DefOutputSuffix(), std::string("_saved"));
  Config().SetDefOutputSuffix("");
}

// A settings folder that cannot take the file used to be said nowhere but the log.
void MainFrmFrameTest::closingSaysOnceThatTheSettingsCannotBeSaved() {
  const std::string saved = Config().SettingsFile();
  QTemporaryDir dir;
  // A folder in the file's place stops root as well.
  const QString blocked = dir.filePath(QStringLiteral("ConfigSet.gsset"));
  QVERIFY(QDir().mkpath(blocked));
  Config().SetSettingsFile(blocked.toStdString());
  {
    mainwintest::TMsgBoxScript answers({idOK});
    QVERIFY(FForm->close());
    FForm.reset();
    QCOMPARE(answers.Requests().size(), size_t{1});
    QVERIFY2(answers.Texts().constFirst().startsWith(QStringLiteral("Settings not saved")), qPrintable(answers.Texts().join('|')));
  }
  Config().SetSettingsFile(saved);
}

QTEST_MAIN(MainFrmFrameTest)
#include "MainFrmFrameTest.moc"
