// The main window shows every control whole: empty, holding real GIFs with one selected, at
// its minimum size and maximised. With TOLBEX_SCREENSHOT_DIR set (on a real X server) each
// state is also photographed with ImageMagick's import, for people to look at.
#include <memory>

#include <QCursor>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include "MainFormHarness.h"
#include "MainFrm.h"
#include "Screenshots.h"
#include "TaskListView.h"
#include "TestSupport.h"
#include "UIUtils.h"
#include "UiTestSupport.h"

using namespace tolbex;

class MainWindowLooksTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    uitest::UseEnvironmentLanguage();
    mainwintest::PrepareProgram();
  }
  void states();

private:
  void Check(TMainForm& form, const QString& state);
  QStringList Inputs();

  QTemporaryDir FDir;
};

QStringList MainWindowLooksTest::Inputs() {
  // Real GIFs when the corpus is there (only those that read), else made here.
  QStringList files;
  for (const char* name : {"gifler_nyan.gif", "calipers-gif_500x308.gif", "gifuct-js_dog.gif", "pillow_chi.gif",
                           "mediawiki_spinner.gif"}) {
    const QString path = QString::fromStdString(testsupport::CorpusDir()) + "/" + name;
    if (!testsupport::CorpusDir().empty() && QFile::exists(path)) files << path;
  }
  if (files.isEmpty()) {
    for (int i = 0; i < 5; ++i) {
      const QString path = FDir.filePath(QStringLiteral("clip%1.gif").arg(i));
      mainwintest::WriteGif(path.toStdString(), 40 + 10 * i, 30, 3);
      files << path;
    }
  }
  return files;
}

void MainWindowLooksTest::Check(TMainForm& form, const QString& state) {
  QTest::qWait(50);
  const QStringList problems = uitest::LayoutProblems(&form);
  QVERIFY2(problems.isEmpty(), qPrintable(state + ": " + problems.join("; ")));
  if (!uitest::ScreenshotsWanted()) return;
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

  form->resize(TMainForm::MinimumClientSize());
  Check(*form, QStringLiteral("minimum"));
  form->resize(TMainForm::DesignClientSize());

  form->btnMaxClick();
  QCOMPARE(form->geometry().topLeft(), GetWorkArea(form.get()).topLeft());
  Check(*form, QStringLiteral("maximised"));
}

QTEST_MAIN(MainWindowLooksTest)
#include "MainWindowLooksTest.moc"
