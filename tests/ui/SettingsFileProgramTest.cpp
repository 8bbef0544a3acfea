// The settings file as the real program meets it on the command line: an unreadable file is
// copied aside and left for the window to replace, and a hand-edited output folder without its
// "/" still names the folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TestSupport.h"

class SettingsFileProgramTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void unreadableFileIsKept_data();
  void unreadableFileIsKept();
  void outputFolderWithoutSeparator();

private:
  // Runs the program to its end; its exit status, standard error on failure.
  int Tolbex(const QStringList& args, QString* err = nullptr);
  QString SettingsFolder() const { return FDir->filePath(QStringLiteral("home/Vorlane/Quorrin/")); }
  void WriteSettings(const QByteArray& bytes);
  QString Gif();

  std::unique_ptr<QTemporaryDir> FDir;
};

void SettingsFileProgramTest::init() { FDir = std::make_unique<QTemporaryDir>(); }

void SettingsFileProgramTest::cleanup() { FDir.reset(); }

int SettingsFileProgramTest::Tolbex(const QStringList& args, QString* err) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_DATA_HOME"), FDir->filePath(QStringLiteral("home")));
  const QString runtime = FDir->filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(FDir->path());
  process.start(QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"), args);
  // Waits for the end, however long a loaded machine takes.
  process.waitForFinished(-1);
  if (err) *err = QString::fromUtf8(process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void SettingsFileProgramTest::WriteSettings(const QByteArray& bytes) {
  QVERIFY(QDir().mkpath(SettingsFolder()));
  QFile file(SettingsFolder() + QStringLiteral("ConfigSet.gsset"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

QString SettingsFileProgramTest::Gif() {
  const QString path = FDir->filePath(QStringLiteral("in/anim.gif"));
  QDir().mkpath(QFileInfo(path).path());
  testsupport::MakeGif(path.toStdString(), testsupport::SolidAnimation(24, 16, 3, 10, 2));
  return path;
}

namespace {
QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

void SettingsFileProgramTest::unreadableFileIsKept_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::newRow("truncated") << QByteArray("<Config><DefFPS>30</DefFPS><DefOutp");
  QByteArray binary;
  for (int i = 0; i < 512; ++i) binary.append(static_cast<char>((i * 13) & 0xFF));
  QTest::newRow("binary") << binary;
}

void SettingsFileProgramTest::unreadableFileIsKept() {
  QFETCH(QByteArray, content);
  WriteSettings(content);
  QString err;
  QCOMPARE(Tolbex({Gif(), FDir->filePath(QStringLiteral("out.avi"))}, &err), 0);
  QVERIFY2(QFileInfo(FDir->filePath(QStringLiteral("out.avi"))).size() > 0, qPrintable(err));
  const QString settings = SettingsFolder() + QStringLiteral("ConfigSet.gsset");
  QCOMPARE(ReadAll(settings + QStringLiteral(".bad")), content);
  // A run from the command line changes no setting, so it writes none: the file stays as it
  // was for the window to replace.
  QCOMPARE(ReadAll(settings), content);
  const QString log = QString::fromUtf8(ReadAll(SettingsFolder() + QStringLiteral("Log.txt")));
  QVERIFY2(log.contains(QStringLiteral("kept as \"") + settings + QStringLiteral(".bad\"")), qPrintable(log));
}

void SettingsFileProgramTest::outputFolderWithoutSeparator() {
  const QString folder = FDir->filePath(QStringLiteral("out"));
  QVERIFY(QDir().mkpath(folder));
  WriteSettings("<Config><DefUseInputDir>False</DefUseInputDir><DefOutputDir>" + folder.toUtf8() +
                "</DefOutputDir></Config>");
  QString err;
  QCOMPARE(Tolbex({Gif()}, &err), 0);
  QVERIFY2(QFileInfo(folder + QStringLiteral("/anim.avi")).size() > 0, qPrintable(err));
  QVERIFY(!QFileInfo::exists(folder + QStringLiteral("anim.avi")));
}

QTEST_GUILESS_MAIN(SettingsFileProgramTest)
#include "SettingsFileProgramTest.moc"
