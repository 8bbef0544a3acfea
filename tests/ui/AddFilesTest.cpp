// "Open With Tolbex": the launcher's Exec line with files opens one window listing them, and a
// later start with files adds to that window's list through the instance channel. This test
// process is the first start (its window is read directly); later starts are the built program.
#include <memory>

#include <QDir>
#include <QFile>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "AddRequest.h"
#include "GSApp.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "TaskListView.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

using namespace tolbex;

class AddFilesTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanup();

  void launcherOpensOneWindowAndLaterStartsAddToIt();
  void filesWaitForTheRunToEnd();
  void aWindowThatRefusesFailsTheLaterStart();

private:
  QString Gif(const QString& name);
  QStringList RowNames() const;
  // Starts the built program with Args in Dir and waits, serving this process's events (the
  // window answers from them), until it ends.
  int RunProgram(const QStringList& args, const QString& dir, const QString& runtime = {});

  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
  QString FStderr;
};

namespace {

// Only keeps a broken program from hanging the test; a busy machine may start it slowly.
constexpr int kHangGuardMs = 120000;

QString Program() { return QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"); }

// The Exec line of the launcher with %F given these files, as a desktop would run it.
QStringList LauncherCommand(const QStringList& files) {
  QFile launcher(QStringLiteral(TOLBEX_LAUNCHER));
  if (!launcher.open(QIODevice::ReadOnly)) return {};
  QStringList command;
  for (const QString& line : QString::fromUtf8(launcher.readAll()).split(QLatin1Char('\n'))) {
    if (!line.startsWith(QStringLiteral("Exec="))) continue;
    for (const QString& word : line.mid(5).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      if (word == QStringLiteral("%F")) command << files;
      else command << word;
    }
  }
  return command;
}

std::vector<std::string> StdArgs(const QStringList& words) {
  std::vector<std::string> args;
  for (const QString& word : words) args.push_back(word.toStdString());
  return args;
}

}  // namespace

void AddFilesTest::initTestCase() {
  mainwintest::PrepareProgram();
  // This process is the open window of the user the test runs as.
  QVERIFY(App().CheckSingleInstance());
}

void AddFilesTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void AddFilesTest::cleanup() {
  App().SetAddFilesHandler(nullptr);
  FForm.reset();
  FDir.reset();
}

QString AddFilesTest::Gif(const QString& name) {
  const QString path = FDir->filePath(name);
  mainwintest::WriteGif(path.toStdString(), 40, 30, 3);
  return path;
}

QStringList AddFilesTest::RowNames() const {
  QStringList names;
  for (int i = 0; i < FForm->TaskList()->RowCount(); ++i) names << FForm->TaskList()->Row(i)->text(tcFileName);
  return names;
}

int AddFilesTest::RunProgram(const QStringList& args, const QString& dir, const QString& runtime) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  if (!runtime.isEmpty()) env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(dir);
  process.start(Program(), args);
  if (!process.waitForStarted(kHangGuardMs)) return -1;
  QElapsedTimer guard;
  guard.start();
  while (process.state() != QProcess::NotRunning && guard.elapsed() < kHangGuardMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished();
    return -1;
  }
  FStderr = QString::fromLocal8Bit(process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void AddFilesTest::launcherOpensOneWindowAndLaterStartsAddToIt() {
  if (!QFile::exists(Program())) QSKIP("the program is not built");
  const QString a = Gif(QStringLiteral("a.gif")), b = Gif(QStringLiteral("b.gif")), c = Gif(QStringLiteral("c.gif"));
  Gif(QStringLiteral("d.gif"));
  Gif(QStringLiteral("e.gif"));
  QFile notes(FDir->filePath(QStringLiteral("notes.txt")));
  QVERIFY(notes.open(QIODevice::WriteOnly));
  notes.close();

  // The first start, as the launcher runs it: the program's arguments make an add request and
  // the window takes its files as the program hands them over.
  const QStringList command = LauncherCommand({a, b, c});
  QCOMPARE(command.value(0), QStringLiteral("tolbex"));
  const std::vector<std::string> args = StdArgs(command.mid(1));
  QVERIFY(IsAddRequest(args));
  QCOMPARE(QString::fromStdString(CheckAddRequest(args)), QString());
  FForm->OpenFileChannel(AddRequestFiles(args));
  QTRY_COMPARE(RowNames(), QStringList({"a.gif", "b.gif", "c.gif"}));

  // A later start from the file manager, with a name relative to its own folder: it ends at
  // once with status 0, and the file joins the open window's list.
  QCOMPARE(RunProgram(LauncherCommand({QStringLiteral("d.gif")}).mid(1), FDir->path()), 0);
  QTRY_COMPARE(RowNames(), QStringList({"a.gif", "b.gif", "c.gif", "d.gif"}));
  QCOMPARE(QString::fromStdString(FForm->Proj().Tasks.Items(3)->InputFile), FDir->filePath(QStringLiteral("d.gif")));

  // As the Add button does: a file already listed is not added again, one that is no picture
  // is left out, and the order given is kept.
  QCOMPARE(RunProgram({QStringLiteral("--add"), QStringLiteral("e.gif"), b, QStringLiteral("notes.txt")}, FDir->path()), 0);
  QTRY_COMPARE(RowNames(), QStringList({"a.gif", "b.gif", "c.gif", "d.gif", "e.gif"}));
  QCOMPARE(FStderr, QString());
}

void AddFilesTest::filesWaitForTheRunToEnd() {
  const QString a = Gif(QStringLiteral("a.gif")), b = Gif(QStringLiteral("b.gif"));
  // While a run goes on the list does not change (Add is off): the files wait.
  FForm->BeginRunUI();
  FForm->AddFilesFromOutside({a, b});
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QCOMPARE(RowNames(), QStringList());
  FForm->EndRunUI();
  QTRY_COMPARE(RowNames(), QStringList({"a.gif", "b.gif"}));
}

void AddFilesTest::aWindowThatRefusesFailsTheLaterStart() {
  if (!QFile::exists(Program())) QSKIP("the program is not built");
  // Another user's program of an older make, say, that answers but does not take the files.
  const QString runtime = FDir->filePath(QStringLiteral("run"));
  QVERIFY(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QLocalServer server;
  QVERIFY(server.listen(runtime + QStringLiteral("/MX_Tolbex_AVI_EXE")));
  connect(&server, &QLocalServer::newConnection, this, [&server] {
    QLocalSocket* socket = server.nextPendingConnection();
    connect(socket, &QLocalSocket::readyRead, socket, [socket] {
      socket->readAll();
      socket->write("busy\n");
    });
  });
  const QString a = Gif(QStringLiteral("a.gif"));
  QCOMPARE(RunProgram({QStringLiteral("--add"), a}, FDir->path(), runtime), 1);
  QVERIFY2(FStderr.contains(QStringLiteral("did not take the files")), qPrintable(FStderr));
}

QTEST_MAIN(AddFilesTest)
#include "AddFilesTest.moc"
