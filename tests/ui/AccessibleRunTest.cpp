// A run as assistive technologies read it through Qt's accessibility layer: the window is busy
// while it goes, each row reads how its conversion ended, and the run's end is given to the
// run's label with its outcome.
#include <memory>

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "RunMessageTarget.h"
#include "RunMessages.h"
#include "TaskListView.h"
#include "TestSupport.h"

using namespace tolbex;

namespace {

constexpr int kRunTimeoutMs = 60000;

}  // namespace

class AccessibleRunTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { mainwintest::PrepareProgram(); }

  void runIsHeard_data() {
    QTest::addColumn<bool>("breakSecond");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("announced");
    QTest::newRow("every file converted") << false << QStringList{"Converted", "Converted"}
                                          << "Convert successfully. Click [Yes] to open the folder of the output file.";
    // The failed row reads its reason too, as its tooltip shows it.
    QTest::newRow("the second file fails") << true << QStringList{"Converted", "Failed: Cannot open GIF"}
                                           << "Conversion failed!";
  }

  void runIsHeard() {
    QFETCH(bool, breakSecond);
    QFETCH(QStringList, rows);
    QFETCH(QString, announced);
    QTemporaryDir dir;
    Config().SetDefUseInputDir(true);
    auto form = CreateForm<TMainForm>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QStringList files;
    for (const char* name : {"a.gif", "b.gif"}) {
      files << dir.filePath(QLatin1String(name));
      testsupport::MakeGif(files.last().toStdString(), testsupport::SolidAnimation(40, 30, 3, 10, 1));
    }
    form->PendingFiles() = files;
    form->acAddExecute(nullptr);
    if (breakSecond) testsupport::WriteFileBytes(files[1].toStdString(), {'G', 'I', 'F', '8', '9', 'a', 1, 2, 3});

    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QVERIFY(!window->state().busy);
    bool busyDuringRun = false;
    bool ended = false;
    auto* target = form->findChild<TRunMessageTarget*>();
    connect(target, &TRunMessageTarget::MessageHandled, this, [&](const framvex::TMessage& raw) {
      const framvex::TRunMessage m(raw);
      if (m.Kind() == framvex::TRunMessageKind::rmProgress && window->state().busy) busyDuringRun = true;
      if (m.EndsRun()) ended = true;
    });
    mainwintest::TMsgBoxScript answers;
    form->findChild<QAbstractButton*>(QStringLiteral("btnConvert"))->click();
    QVERIFY(QTest::qWaitFor([&] { return ended; }, kRunTimeoutMs));
    disconnect(target, nullptr, this, nullptr);

    QVERIFY(busyDuringRun);
    QVERIFY(!window->state().busy);
    // Each row's progress cell reads how the row ended.
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(form->TaskList());
    QVERIFY(list && list->tableInterface());
    for (int row = 0; row < rows.size(); ++row) {
      QAccessibleInterface* cell = list->tableInterface()->cellAt(row, tcProgress);
      QVERIFY(cell);
      QVERIFY2(cell->text(QAccessible::Name).startsWith(rows[row]), qPrintable(cell->text(QAccessible::Name)));
    }
    // The end is given to the run's label, which announces it, not only shown in a box.
    auto* progressLabel = form->findChild<QLabel*>(QStringLiteral("lblProgress"));
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(progressLabel);
    QCOMPARE(label->text(QAccessible::Name), announced);
    // The bar's value is there to be read.
    auto* bar = QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(QStringLiteral("ProgressBar1")));
    QVERIFY(bar && bar->valueInterface());
    QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Conversion progress"));
  }
};

QTEST_MAIN(AccessibleRunTest)
#include "AccessibleRunTest.moc"
