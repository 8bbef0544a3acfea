/*
 * Runs the built program as a child process in an environment made for one test. StartTolbex
 * prepares the variables and folders and returns without waiting, leaving the process to its
 * caller. RunTolbex builds on it for runs without a display, waits for the end and gathers status
 * and output.
 */
#include "TolbexLauncher.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include "TestSupport.h"

namespace uitest {

namespace {

// Far beyond any run of the tests' small inputs on a loaded machine; only a hang reaches it.
constexpr int kHangGuardMs = 300000;

}  // namespace

QString TolbexProgram() { return QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"); }

void StartTolbex(QProcess& process, const QString& folder, const QStringList& args, TTolbexDisplay display,
                 const QStringList& environment, const QString& workingDir) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Display settings inherited from the tester's session go first, so that None really leaves the
  // child without one.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  if (display == TTolbexDisplay::Offscreen) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/home"));
  // The runtime folder must be the user's alone, or Qt refuses it.
  const QString runtime = folder + QStringLiteral("/run");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  // Applied last, so a test's entry can replace or drop what was set above. Only the first '='
  // splits: "A=b=c" sets A to "b=c".
  for (const QString& entry : environment) {
    if (entry.startsWith(QLatin1Char('-'))) env.remove(entry.mid(1));
    else env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
  }
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(workingDir.isEmpty() ? folder : workingDir);
  process.start(TolbexProgram(), args);
}

TTolbexRun RunTolbex(const QString& folder, const QStringList& args, const QStringList& environment,
                     const QString& workingDir) {
  QProcess process;
  StartTolbex(process, folder, args, TTolbexDisplay::None, environment, workingDir);
  TTolbexRun run;
  // This is also false when the program could not be started; Status then keeps its -1 as well.
  if (!process.waitForFinished(kHangGuardMs)) {
    process.kill();
    // Reaps the killed child before the QProcess is destroyed.
    process.waitForFinished();
    run.Err = QStringLiteral("did not end");
    return run;
  }
  // After a crash exitCode means nothing, hence the separate -2.
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

}  // namespace uitest
