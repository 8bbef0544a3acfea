// The program itself: one interactive instance per user; a second start tells the first and
// ends at once with status 0, writing its own start and end lines to the shared log; with --add
// the first start is a window too.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>

#include "MainFormHarness.h"
#include "TestSupport.h"

class TolbexProgramTest : public QObject {
  Q_OBJECT

private slots:
  void secondInteractiveStartEndsAtOnce();
  void addStartOpensTheWindowInsteadOfConverting();
  void sigtermClosesTheWindowAsItsCloseDoes_data();
  void sigtermClosesTheWindowAsItsCloseDoes();
};

namespace {

// Only keeps a broken program from hanging the test; a busy machine may start it slowly.
constexpr int kHangGuardMs = 120000;

QString LogText(const QString& home) {
  QFile log(home + QStringLiteral("/Vorlane/Quorrin/Log.txt"));
  if (!log.open(QIODevice::ReadOnly)) return QString();
  return QString::fromUtf8(log.readAll());
}

}  // namespace

void TolbexProgramTest::secondInteractiveStartEndsAtOnce() {
  const QString program = QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex");
  if (!QFile::exists(program)) QSKIP("the program is not built");
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString runtime = home.path() + QStringLiteral("/run");
  QVERIFY(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {});
  QVERIFY(first.waitForStarted(5000));
  // Running once its instance server listens.
  const QString server = runtime + QStringLiteral("/MX_Tolbex_AVI_EXE");
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(server), kHangGuardMs);

  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {});
  // Ends by itself while the first keeps running: it did not wait for the first to end.
  QVERIFY(second.waitForFinished(kHangGuardMs));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(first.state(), QProcess::Running);

  const QString log = LogText(home.path());
  QCOMPARE(log.count(QStringLiteral("Start program")), 2);
  QCOMPARE(log.count(QStringLiteral("over")), 1);

  first.kill();
  first.waitForFinished(5000);
}

void TolbexProgramTest::addStartOpensTheWindowInsteadOfConverting() {
  const QString program = QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex");
  if (!QFile::exists(program)) QSKIP("the program is not built");
  QTemporaryDir home;
  QVERIFY(home.isValid());
  const QString runtime = home.path() + QStringLiteral("/run");
  QVERIFY(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString gif = home.path() + QStringLiteral("/a.gif");
  mainwintest::WriteGif(gif.toStdString(), 40, 30, 3);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(program, {QStringLiteral("--add"), gif});
  QVERIFY(first.waitForStarted(5000));
  // A window, not a conversion: it listens for later starts and writes no video.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + QStringLiteral("/MX_Tolbex_AVI_EXE")), kHangGuardMs);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(program, {QStringLiteral("--add"), gif});
  QVERIFY(second.waitForFinished(kHangGuardMs));
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(first.state(), QProcess::Running);
  QVERIFY(LogText(home.path()).contains(QStringLiteral("Files handed to the open window: 1")));
  QVERIFY(!QFile::exists(home.path() + QStringLiteral("/a.avi")));
  first.kill();
  first.waitForFinished(5000);
}

void TolbexProgramTest::sigtermClosesTheWindowAsItsCloseDoes_data() {
  QTest::addColumn<bool>("writable");
  QTest::newRow("settings saved") << true;
  // A folder in the file's place stops root as well.
  QTest::newRow("settings folder that cannot take them, said once") << false;
}

// What a desktop session sends at log-out used to end the window without its settings.
void TolbexProgramTest::sigtermClosesTheWindowAsItsCloseDoes() {
  QFETCH(bool, writable);
  const QString program = QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex");
  if (!QFile::exists(program)) QSKIP("the program is not built");
  QTemporaryDir home;
  const QString runtime = home.path() + QStringLiteral("/run");
  QVERIFY(QDir().mkpath(runtime));
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QString settings = home.path() + QStringLiteral("/Vorlane/Quorrin/ConfigSet.gsset");
  if (!writable) QVERIFY(QDir().mkpath(settings));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess window;
  window.setProcessEnvironment(env);
  window.start(program, {});
  QVERIFY(window.waitForStarted(5000));
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + QStringLiteral("/MX_Tolbex_AVI_EXE")), kHangGuardMs);
  ::kill(static_cast<pid_t>(window.processId()), SIGTERM);
  QVERIFY(window.waitForFinished(kHangGuardMs));
  QCOMPARE(window.exitStatus(), QProcess::NormalExit);
  QCOMPARE(window.exitCode(), 128 + SIGTERM);
  const QString err = QString::fromUtf8(window.readAllStandardError());
  if (writable) {
    QVERIFY(QFileInfo(settings).isFile());
    QVERIFY2(!err.contains(QStringLiteral("Settings not saved")), qPrintable(err));
  } else {
    QCOMPARE(err.count(QStringLiteral("Settings not saved")), 1);
  }
  const QString log = LogText(home.path());
  QCOMPARE(log.count(QStringLiteral("Settings not saved")), writable ? 0 : 1);
  QCOMPARE(log.count(QStringLiteral("over")), 1);
}

QTEST_MAIN(TolbexProgramTest)
#include "TolbexProgramTest.moc"
