// The settings file as the real program meets it on the command line: an unreadable file is
// copied aside and left for the window to replace, and a hand-edited output folder without its
// "/" still names the folder.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include "TestSupport.h"

class SettingsFileProgramTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void unreadableFileIsKept_data();
  void unreadableFileIsKept();
  void outputFolderWithoutSeparator();
  void noOutputFolderMeansBesideTheInput();
  void settingsLinkedToADeviceStayALink_data();
  void settingsLinkedToADeviceStayALink();
  void unreadableFileCopyLinkedToADevice();

private:
  // Runs the program to its end; its exit status, standard error on failure.
  int Tolbex(const QStringList& args, QString* err = nullptr);
  // The "home" part must stay the folder that Tolbex() passes as XDG_DATA_HOME, or the tests and
  // the program would look at different files. The closing "/" lets callers append a file name.
  QString SettingsFolder() const { return FDir->filePath(QStringLiteral("home/Vorlane/Quorrin/")); }
  void WriteSettings(const QByteArray& bytes);
  QString Gif();

  std::unique_ptr<QTemporaryDir> FDir;
};

void SettingsFileProgramTest::init() { FDir = std::make_unique<QTemporaryDir>(); }

void SettingsFileProgramTest::cleanup() { FDir.reset(); }

int SettingsFileProgramTest::Tolbex(const QStringList& args, QString* err) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The child gets no display and no platform choice from the session that runs the test.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_DATA_HOME"), FDir->filePath(QStringLiteral("home")));
  const QString runtime = FDir->filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  // The XDG rules ask for a runtime folder that only its owner can use.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess process;
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(FDir->path());
  process.start(QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"), args);
  // Waits for the end, however long a loaded machine takes.
  process.waitForFinished(-1);
  if (err) *err = QString::fromUtf8(process.readAllStandardError());
  // A crash is reported as -2, so it can't pass for the 0 that the tests expect.
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

void SettingsFileProgramTest::WriteSettings(const QByteArray& bytes) {
  QVERIFY(QDir().mkpath(SettingsFolder()));
  QFile file(SettingsFolder() + QStringLiteral("ConfigSet.gsset"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The file closes when the function returns, which flushes the bytes before the program is
  // started.
  QCOMPARE(file.write(bytes), bytes.size());
}

QString SettingsFileProgramTest::Gif() {
  // The base name matters: outputFolderWithoutSeparator() expects the result to be called
  // anim.avi.
  const QString path = FDir->filePath(QStringLiteral("in/anim.gif"));
  QDir().mkpath(QFileInfo(path).path());
  testsupport::MakeGif(path.toStdString(), testsupport::SolidAnimation(24, 16, 3, 10, 2));
  return path;
}

namespace {
QByteArray ReadAll(const QString& fileName) {
  QFile file(fileName);
  // A missing file reads as empty, which fails the comparisons below because the expected contents
  // are not empty.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

void SettingsFileProgramTest::unreadableFileIsKept_data() {
  QTest::addColumn<QByteArray>("content");
  // The text breaks off inside a tag, after a complete DefFPS of 30. The test later looks for 25,
  // so a value salvaged from the broken file would be noticed.
  QTest::newRow("truncated") << QByteArray("<Config><DefFPS>30</DefFPS><DefOutp");
  QByteArray binary;
  // 13 is odd, so its multiples pass through all 256 byte values before they repeat; the 512 bytes
  // hold each value twice, zero included.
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
  // Only the input is given, so the place of the output has to come from the settings.
  QCOMPARE(Tolbex({Gif()}, &err), 0);
  QVERIFY2(QFileInfo(folder + QStringLiteral("/anim.avi")).size() > 0, qPrintable(err));
  // Joining the two names without a separator would give "outanim.avi" beside the folder.
  QVERIFY(!QFileInfo::exists(folder + QStringLiteral("anim.avi")));
}

// Options that leave "Use input path" off but name no folder: the video goes beside the input,
// never into the folder the program happens to start in.
void SettingsFileProgramTest::noOutputFolderMeansBesideTheInput() {
  WriteSettings("<Config><DefUseInputDir>False</DefUseInputDir><DefOutputDir></DefOutputDir></Config>");
  QString err;
  QCOMPARE(Tolbex({Gif()}, &err), 0);
  QVERIFY2(QFileInfo(FDir->filePath(QStringLiteral("in/anim.avi"))).size() > 0, qPrintable(err));
  QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("anim.avi"))));
}

void SettingsFileProgramTest::settingsLinkedToADeviceStayALink_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("a character device") << static_cast<int>(testsupport::TNodeKind::nkZeroDevice);
  QTest::newRow("the null device") << static_cast<int>(testsupport::TNodeKind::nkNullDevice);
  QTest::newRow("a block device") << static_cast<int>(testsupport::TNodeKind::nkBlockDevice);
}

// A settings file that is a link to a device (a private node here, never the system's) is
// neither copied nor replaced: the device stays a device, and the run still converts.
void SettingsFileProgramTest::settingsLinkedToADeviceStayALink() {
  QFETCH(int, kind);
  const std::string node = FDir->filePath(QStringLiteral("node")).toStdString();
  if (!testsupport::MakeNode(node, static_cast<testsupport::TNodeKind>(kind))) QSKIP("device nodes need root");
  struct stat before {};
  QCOMPARE(::lstat(node.c_str(), &before), 0);
  QVERIFY(QDir().mkpath(SettingsFolder()));
  const QString settings = SettingsFolder() + QStringLiteral("ConfigSet.gsset");
  QVERIFY(QFile::link(QString::fromStdString(node), settings));
  QString err;
  QCOMPARE(Tolbex({Gif(), FDir->filePath(QStringLiteral("out.avi"))}, &err), 0);
  QVERIFY2(QFileInfo(FDir->filePath(QStringLiteral("out.avi"))).size() > 0, qPrintable(err));
  struct stat after {};
  QCOMPARE(::lstat(node.c_str(), &after), 0);
  QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  QCOMPARE(after.st_rdev, before.st_rdev);
  QVERIFY(QFileInfo(settings).isSymLink());
  QVERIFY(!QFileInfo::exists(settings + QStringLiteral(".bad")));
  const QString log = QString::fromUtf8(ReadAll(SettingsFolder() + QStringLiteral("Log.txt")));
  QVERIFY2(log.contains(QStringLiteral("it is a device, not a file")), qPrintable(log));
}

// The copy of an unreadable settings file follows the same rule: a ".bad" that is a link to a
// device is not replaced, so the unreadable file is not replaced either.
void SettingsFileProgramTest::unreadableFileCopyLinkedToADevice() {
  const std::string node = FDir->filePath(QStringLiteral("node")).toStdString();
  if (!testsupport::MakeNode(node, testsupport::TNodeKind::nkZeroDevice)) QSKIP("device nodes need root");
  const QByteArray content("<Config><DefFPS>30</DefFPS><DefOutp");
  WriteSettings(content);
  const QString settings = SettingsFolder() + QStringLiteral("ConfigSet.gsset");
  QVERIFY(QFile::link(QString::fromStdString(node), settings + QStringLiteral(".bad")));
  QString err;
  QCOMPARE(Tolbex({Gif(), FDir->filePath(QStringLiteral("out.avi"))}, &err), 0);
  struct stat after {};
  QCOMPARE(::lstat(node.c_str(), &after), 0);
  QVERIFY(S_ISCHR(after.st_mode));
  QCOMPARE(ReadAll(settings), content);
  const QString log = QString::fromUtf8(ReadAll(SettingsFolder() + QStringLiteral("Log.txt")));
  QVERIFY2(log.contains(QStringLiteral(".bad\": it is a device, not a file")), qPrintable(log));
}

QTEST_GUILESS_MAIN(SettingsFileProgramTest)
#include "SettingsFileProgramTest.moc"
