// The program run from the command line as a real process without a display: each form of the
// command line, the refused ones, their outputs, messages and exit statuses, and the settings
// file and log a run leaves.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "TestSupport.h"
#include "VideoProbe.h"

namespace {

// Starts the tolbex binary as a child process with different arguments and judges it from outside,
// by exit status, output streams and the files it leaves. Start prepares an environment without a
// display, with its data home and runtime folder inside a temporary folder; Tolbex adds waiting
// and collects the result in this struct. The signal test uses Start alone because it has to act
// while the child runs. The folder is made anew for each row, so existing files, settings and logs
// in a test are its own. A status below zero means that the child timed out or crashed.
struct TRun {
  int Status = -1;
  QString Out;
  QString Err;
};

}  // namespace

class CmdLineModeTest : public QObject {
  Q_OBJECT

private slots:
  void init();
  void cleanup();

  void helpPrintsTheForms();
  void wordsBeforeTheFiles_data();
  void wordsBeforeTheFiles();
  void unreadWordsAreSaid();
  void namesWithControlCharactersAreQuoted();
  void forms_data();
  void forms();
  void refused_data();
  void refused();
  void aGifCutShortConvertsWhatItHoldsAndSaysSo();
  void existingOutputIsReplacedOnlyWhenNamed();
  void outputLinkedToADevice_data();
  void outputLinkedToADevice();
  void existingPicturesAreReplacedOnlyWhenTheirFolderIsNamed_data();
  void existingPicturesAreReplacedOnlyWhenTheirFolderIsNamed();
  void signalCancelsTheRunAndKeepsTheOutput_data();
  void signalCancelsTheRunAndKeepsTheOutput();
  void withoutADisplayTheWindowSaysSo_data();
  void withoutADisplayTheWindowSaysSo();
  void settingsFileAndLog();
  void withoutARuntimeFolderTheRunIsQuiet();
  void runsBesideAnOpenWindow();

private:
  // Environment: NAME=VALUE entries added to the display-less one, -NAME removed from it.
  void Start(QProcess& process, const QStringList& args, const QStringList& environment = {});
  TRun Tolbex(const QStringList& args, const QStringList& environment = {});
  QString Gif(const QString& name, int frames = 4);
  // A GIF whose video takes half a minute and more to encode: noise frames of 655 seconds.
  QString SlowGif(const QString& name);

  std::unique_ptr<QTemporaryDir> FDir;
  QString FWorkingDir;  // under FDir; empty: FDir itself
};

void CmdLineModeTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  FWorkingDir.clear();
}

// Destroying the folder object deletes everything in it, including the settings and the log.
void CmdLineModeTest::cleanup() { FDir.reset(); }

QString CmdLineModeTest::Gif(const QString& name, int frames) {
  const QString path = FDir->filePath(name);
  // The name may hold a subfolder, as in in/anim.gif, which has to exist before the file is
  // written.
  QDir().mkpath(QFileInfo(path).path());
  testsupport::MakeGif(path.toStdString(), testsupport::SolidAnimation(40, 30, frames, 10, 2));
  return path;
}

QString CmdLineModeTest::SlowGif(const QString& name) {
  const QString path = FDir->filePath(name);
  testsupport::TGifLayout design;
  design.Width = 320;
  design.Height = 240;
  design.GlobalPalette = testsupport::TestPalette(256);
  // A fixed seed gives the same noise on each run, so the encoding time does not vary with the
  // content.
  std::mt19937 random(7);
  for (int f = 0; f < 4; ++f) {
    // 65535 hundredths of a second is the longest delay a GIF frame can hold. Four of them make
    // about 2621 seconds of video.
    testsupport::TGifFrameLayout frame = testsupport::SolidFrame(0, 0, 320, 240, 0, 65535);
    // The palette has 256 colours, so every byte value is a valid index.
    for (uint8_t& pixel : frame.Pixels) pixel = static_cast<uint8_t>(random() & 0xFF);
    design.Frames.push_back(std::move(frame));
  }
  testsupport::MakeGif(path.toStdString(), design);
  return path;
}

void CmdLineModeTest::Start(QProcess& process, const QStringList& args, const QStringList& environment) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // No display of any kind, and a home of the test's own for settings and logs.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_DATA_HOME"), FDir->filePath(QStringLiteral("home")));
  const QString runtime = FDir->filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  for (const QString& entry : environment) {
    if (entry.startsWith(QLatin1Char('-'))) env.remove(entry.mid(1));
    else env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
  }
  process.setProcessEnvironment(env);
  process.setWorkingDirectory(FWorkingDir.isEmpty() ? FDir->path() : FDir->filePath(FWorkingDir));
  process.start(QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"), args);
}

TRun CmdLineModeTest::Tolbex(const QStringList& args, const QStringList& environment) {
  QProcess process;
  Start(process, args, environment);
  TRun run;
  // A hanging child is killed and waited for. Status stays at -1 and Err says why, so the check
  // that fails prints a useful text.
  if (!process.waitForFinished(60000)) {
    process.kill();
    process.waitForFinished();
    run.Err = QStringLiteral("timed out");
    return run;
  }
  // After a crash there is no valid exit code; -2 differs from each status the tests expect.
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

void CmdLineModeTest::helpPrintsTheForms() {
  const TRun run = Tolbex({QStringLiteral("--help")});
  // Help that was asked for is a success and goes to standard output, unlike the usage lines after
  // an error, which withoutADisplayTheWindowSaysSo finds on standard error.
  QCOMPARE(run.Status, 0);
  for (const char* form : {"tolbex INPUT ", "tolbex INPUT OUTPUT.avi", "tolbex INPUT PNG|JPEG|BITMAP [QUALITY]",
                           "tolbex INPUT OUTDIR PNG|JPEG|BITMAP [QUALITY]"})
    QVERIFY2(run.Out.contains(QString::fromLatin1(form)), form);
  // Nothing started: no settings and no log.
  QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("home/Vorlane"))));
}

void CmdLineModeTest::wordsBeforeTheFiles_data() {
  QTest::addColumn<QStringList>("args");  // "IN" is replaced by an existing GIF
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("out");  // on standard output
  QTest::addColumn<QString>("err");  // on standard error
  QTest::newRow("version") << QStringList{"--version"} << 0 << "tolbex 1.0.0\n" << "";
  QTest::newRow("unknown option") << QStringList{"--bogus", "IN"} << 2 << "" << "tolbex: unknown option --bogus";
  // After "--" every word is a file: "--help" is then one that does not exist.
  QTest::newRow("options ended") << QStringList{"--", "--help"} << 2 << "" << "tolbex: No such input file: \"--help\"";
  QTest::newRow("a missing name with a newline") << QStringList{"a\nmissing.gif"} << 2 << ""
                                                << "tolbex: No such input file: $'a\\nmissing.gif' (";
  QTest::newRow("more words than a form takes") << QStringList{"IN", "a", "b", "c", "d", "e"} << 2 << ""
                                                << "tolbex: Too many arguments (6): the forms take at most 4";
}

void CmdLineModeTest::wordsBeforeTheFiles() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, out);
  QFETCH(QString, err);
  const QString input = Gif(QStringLiteral("anim.gif"));
  for (QString& a : args)
    if (a == QLatin1String("IN")) a = input;
  const TRun run = Tolbex(args);
  QCOMPARE(run.Status, status);
  QCOMPARE(run.Out, out);
  QVERIFY2(err.isEmpty() ? run.Err.isEmpty() : run.Err.startsWith(err), qPrintable(run.Err));
  QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("home/Vorlane"))));
}

void CmdLineModeTest::unreadWordsAreSaid() {
  const QString input = Gif(QStringLiteral("anim.gif"));
  const QString avi = FDir->filePath(QStringLiteral("b.avi"));
  // The third word means nothing after a video's name: the run goes on, and says so.
  TRun run = Tolbex({input, avi, QStringLiteral("50")});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY2(run.Err.startsWith(QStringLiteral("tolbex: argument 3 \"50\" is not used")), qPrintable(run.Err));
  QVERIFY(QFileInfo(avi).size() > 0);
  // The words framvex-convert takes: bmp and jpg; and quality 0 is 90, as there.
  run = Tolbex({input, FDir->filePath(QStringLiteral("bmp")), QStringLiteral("bmp")});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QCOMPARE(QImage(FDir->filePath(QStringLiteral("bmp/anim_1.bmp"))).size(), QSize(40, 30));
  run = Tolbex({input, FDir->filePath(QStringLiteral("jpg")), QStringLiteral("jpg"), QStringLiteral("0")});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY2(!run.Err.contains(QStringLiteral("is not used")), qPrintable(run.Err));
  const std::vector<uint8_t> zero = testsupport::ReadFileBytes(FDir->filePath(QStringLiteral("jpg/anim_1.jpg")).toStdString());
  QCOMPARE(Tolbex({input, FDir->filePath(QStringLiteral("j90")), QStringLiteral("JPEG"), QStringLiteral("90")}).Status, 0);
  QVERIFY(zero == testsupport::ReadFileBytes(FDir->filePath(QStringLiteral("j90/anim_1.jpg")).toStdString()));
}

void CmdLineModeTest::namesWithControlCharactersAreQuoted() {
  const QString input = Gif(QStringLiteral("a\nb.gif"));
  // A run that fails: the name the program chose exists.
  testsupport::WriteFileBytes(FDir->filePath(QStringLiteral("a\nb.avi")).toStdString(), {'m'});
  TRun run = Tolbex({input});
  QCOMPARE(run.Status, 1);
  QVERIFY2(run.Err.startsWith(QStringLiteral("tolbex: Not converted: $'")), qPrintable(run.Err));
  QVERIFY2(run.Err.endsWith(QStringLiteral("/a\\nb.avi' exists. Name it as the output to replace it.\n")), qPrintable(run.Err));
  // One that succeeds: each line holds one message, and no name breaks one.
  run = Tolbex({input, QStringLiteral("png")});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  for (const QString& line : run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    QVERIFY2(line.startsWith(QStringLiteral("tolbex: ")) || line.startsWith(QStringLiteral("Converting $'a\\nb.gif': ")),
             qPrintable(line));
  QVERIFY2(run.Err.contains(QStringLiteral("/a\\nb_1.png' ... $'")), qPrintable(run.Err));
}

void CmdLineModeTest::forms_data() {
  QTest::addColumn<QStringList>("args");     // after the input file
  QTest::addColumn<QStringList>("outputs");  // relative to the test folder
  QTest::addColumn<QString>("kind");         // "avi" or a picture format
  QTest::addColumn<QString>("said");         // the end of "Converted INPUT to ", "@" for the test folder
  QTest::newRow("input only") << QStringList{} << QStringList{"in/anim.avi"} << "avi" << "@in/anim.avi";
  QTest::newRow("output file") << QStringList{"out/video.avi"} << QStringList{"out/video.avi"} << "avi" << "@out/video.avi";
  // The name as given, letter case included.
  QTest::newRow("output file, upper-case extension") << QStringList{"out/V.AVI"} << QStringList{"out/V.AVI"} << "avi"
                                                     << "@out/V.AVI";
  QTest::newRow("png next to the input") << QStringList{"png"} << QStringList{"in/anim_1.png", "in/anim_4.png"} << "png"
                                         << "@in/anim_1.png ... @in/anim_4.png (4 pictures)";
  QTest::newRow("jpeg with quality") << QStringList{"JPEG", "40"} << QStringList{"in/anim_1.jpg", "in/anim_4.jpg"}
                                     << "jpg" << "@in/anim_1.jpg ... @in/anim_4.jpg (4 pictures)";
  QTest::newRow("bitmap into a folder") << QStringList{"frames", "Bitmap"}
                                        << QStringList{"frames/anim_1.bmp", "frames/anim_4.bmp"} << "bmp"
                                        << "@frames/anim_1.bmp ... @frames/anim_4.bmp (4 pictures)";
  QTest::newRow("png into a folder with quality") << QStringList{"frames/", "PNG", "100"}
                                                  << QStringList{"frames/anim_1.png"} << "png"
                                                  << "@frames/anim_1.png ... @frames/anim_4.png (4 pictures)";
}

void CmdLineModeTest::forms() {
  QFETCH(QStringList, args);
  QFETCH(QStringList, outputs);
  QFETCH(QString, kind);
  QFETCH(QString, said);
  QDir(FDir->path()).mkpath(QStringLiteral("out"));
  QDir(FDir->path()).mkpath(QStringLiteral("frames"));
  const QString input = Gif(QStringLiteral("in/anim.gif"));
  QStringList all{input};
  // Arguments that name files or folders become absolute paths in the test folder, while format
  // words and qualities pass unchanged: frames/ is prefixed, PNG and 40 are not.
  for (const QString& a : args) all << (a.contains(QLatin1Char('/')) || a == QLatin1String("frames") ? FDir->filePath(a) : a);
  const TRun run = Tolbex(all);
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY2(run.Err.contains(QStringLiteral("anim.gif: 100%")), qPrintable(run.Err));
  // Ends with a line feed, so the match fails if anything follows the expected text on that line.
  // The replacement works on a copy of the column's value.
  const QString converted = QStringLiteral("Converted ") + input + QStringLiteral(" to ") +
                            QString(said).replace(QLatin1Char('@'), FDir->path() + QLatin1Char('/')) + QLatin1Char('\n');
  QVERIFY2(run.Err.contains(converted), qPrintable(run.Err));
  for (const QString& output : outputs) {
    const QString path = FDir->filePath(output);
    // A file that does not exist has size 0 here, so this covers both missing and empty outputs.
    QVERIFY2(QFileInfo(path).size() > 0, qPrintable(output));
    if (kind == QLatin1String("avi")) {
      const testsupport::TProbedVideo video = testsupport::ProbeVideo(path.toStdString(), false);
      QCOMPARE(QString::fromStdString(video.FormatName), QStringLiteral("avi"));
      QVERIFY(video.FrameCount > 0);
      QCOMPARE(video.Video.Width, 40);
    } else {
      // An image that cannot be loaded has no valid size, so this also proves that the file is
      // readable.
      QCOMPARE(QImage(path).size(), QSize(40, 30));
    }
  }
}

void CmdLineModeTest::refused_data() {
  QTest::addColumn<QStringList>("args");  // "IN" is replaced by an existing GIF
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("says");
  QTest::newRow("missing input") << QStringList{"nothere.gif"} << 2 << "No such input file: \"nothere.gif\"";
  QTest::newRow("missing input with output") << QStringList{"nothere.gif", "x.avi"} << 2 << "No such input file";
  QTest::newRow("a folder as input") << QStringList{"adir"} << 2 << "\"adir\" is a folder";
  QTest::newRow("unreadable input") << QStringList{"locked.gif", "l.avi"} << 2 << "Cannot read \"locked.gif\": Permission denied";
  // It used to wait in its open for a writer, deaf to Ctrl-C; here a writer holds a GIF.
  QTest::newRow("a named pipe as input") << QStringList{"pipe.gif", "p.avi"} << 2 << "Cannot read \"pipe.gif\": it is a named pipe, not a file";
  QTest::newRow("empty output") << QStringList{"IN", ""} << 2 << "Argument 2 is empty";
  QTest::newRow("empty input") << QStringList{"", "x.avi"} << 2 << "Argument 1 is empty";
  QTest::newRow("not an AVI") << QStringList{"IN", "out.mp4"} << 1 << "must be an AVI file";
  QTest::newRow("no extension") << QStringList{"IN", "out"} << 1 << "must be an AVI file";
  QTest::newRow("a title that names a folder") << QStringList{"IN", "..avi"} << 1 << "names a folder";
  QTest::newRow("no title before .avi") << QStringList{"IN", "sub/.avi"} << 1 << "title is empty";
  QTest::newRow("quality above 100") << QStringList{"IN", "png", "101"} << 2 << "from 0 to 100";
  QTest::newRow("quality below 0") << QStringList{"IN", "frames", "jpeg", "-5"} << 2 << "from 0 to 100";
  // One line that names the file.
  QTest::newRow("input is no picture") << QStringList{"notes.txt"} << 1
                                       << "tolbex: Not converted: \"notes.txt\" is not a picture: its content is none of GIF, BMP, JPEG or PNG\n";
  QTest::newRow("broken GIF") << QStringList{"broken.gif", "b.avi"} << 1 << "broken.gif";
  // Read fine, beyond the encoder's limit: said before the run, in plain words.
  QTest::newRow("failed run") << QStringList{"wide.gif", "w.avi"} << 1 << "Not converted: The video encoder \"mpeg4\" takes frames at most 8188 pixels wide";
}

void CmdLineModeTest::refused() {
  QFETCH(QStringList, args);
  QFETCH(int, status);
  QFETCH(QString, says);
  if (QTest::currentDataTag() == QLatin1String("unreadable input") && ::geteuid() == 0) QSKIP("root reads every file");
  const QString input = Gif(QStringLiteral("anim.gif"));
  QDir(FDir->path()).mkpath(QStringLiteral("adir"));
  QFile::copy(input, FDir->filePath(QStringLiteral("locked.gif")));
  QFile::setPermissions(FDir->filePath(QStringLiteral("locked.gif")), QFileDevice::WriteOwner);
  testsupport::WriteFileBytes(FDir->filePath(QStringLiteral("notes.txt")).toStdString(), {'h', 'i', '\n'});
  testsupport::WriteFileBytes(FDir->filePath(QStringLiteral("broken.gif")).toStdString(), {'G', 'I', 'F', '8', '9', 'a', 0, 1});
  testsupport::MakeGif(FDir->filePath(QStringLiteral("wide.gif")).toStdString(), testsupport::SolidAnimation(9000, 4, 2, 10, 1));
  std::unique_ptr<testsupport::TFifoFeeder> pipe;
  if (args.contains(QStringLiteral("pipe.gif")))
    pipe = std::make_unique<testsupport::TFifoFeeder>(FDir->filePath(QStringLiteral("pipe.gif")).toStdString(),
                                                      testsupport::ReadFileBytes(input.toStdString()));
  QStringList all;
  for (const QString& a : args) all << (a == QLatin1String("IN") ? input : a);
  // Hidden files too: a title of "." would make one.
  const QStringList before = QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden);
  const TRun run = Tolbex(all);
  QCOMPARE(run.Status, status);
  QVERIFY2(run.Err.contains(says), qPrintable(run.Err));
  QVERIFY(!run.Err.contains(QLatin1Char('\r')));
  // As GNU tools say it: every line names the program, none carries a dialog's layout.
  for (const QString& line : run.Err.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    QVERIFY2(line.startsWith(QStringLiteral("tolbex: ")) && !line.contains(QStringLiteral("Error message")), qPrintable(line));
  // Nothing written beside the inputs.
  QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), before);
  QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("frames"))));
  QVERIFY(!QFileInfo::exists(FDir->filePath(QStringLiteral("sub"))));
  if (pipe) QVERIFY(!pipe->WasOpened());
}

void CmdLineModeTest::aGifCutShortConvertsWhatItHoldsAndSaysSo() {
  const QString whole = Gif(QStringLiteral("whole.gif"), 6);
  std::vector<uint8_t> bytes = testsupport::ReadFileBytes(whole.toStdString());
  bytes.resize(bytes.size() - 20);  // inside the last frame, as a GIF still being written
  const QString cut = FDir->filePath(QStringLiteral("cut.gif"));
  testsupport::WriteFileBytes(cut.toStdString(), bytes);
  const TRun run = Tolbex({cut, FDir->filePath(QStringLiteral("cut.avi"))});
  QCOMPARE(run.Status, 0);
  const QString says = QStringLiteral("cut.gif is cut short after frame 5; the video holds what it has");
  QVERIFY2(run.Err.contains(says), qPrintable(run.Err));
  QVERIFY(QFileInfo(FDir->filePath(QStringLiteral("cut.avi"))).size() > 0);
  QFile log(FDir->filePath(QStringLiteral("home/Vorlane/Quorrin/Log.txt")));
  QVERIFY(log.open(QIODevice::ReadOnly));
  QVERIFY(QString::fromUtf8(log.readAll()).contains(says));
}

void CmdLineModeTest::outputLinkedToADevice_data() {
  QTest::addColumn<int>("kind");
  QTest::addColumn<int>("status");
  QTest::addColumn<QString>("says");
  // "ln -s /dev/null out.avi", the usual way to throw an output away, with a private node.
  QTest::newRow("the null device") << static_cast<int>(testsupport::TNodeKind::nkNullDevice) << 0 << "Converted ";
  QTest::newRow("another device") << static_cast<int>(testsupport::TNodeKind::nkZeroDevice) << 1
                                  << "\": it is a device, not a file";
}

// The named output is a link to a device: the null device takes the video and stays the null
// device, any other is refused, and neither is replaced.
void CmdLineModeTest::outputLinkedToADevice() {
  QFETCH(int, kind);
  QFETCH(int, status);
  QFETCH(QString, says);
  const std::string node = FDir->filePath(QStringLiteral("node")).toStdString();
  if (!testsupport::MakeNode(node, static_cast<testsupport::TNodeKind>(kind))) QSKIP("device nodes need root");
  struct stat before {};
  QCOMPARE(::lstat(node.c_str(), &before), 0);
  const QString avi = FDir->filePath(QStringLiteral("out.avi"));
  QVERIFY(QFile::link(QString::fromStdString(node), avi));
  const TRun run = Tolbex({Gif(QStringLiteral("anim.gif")), avi});
  QCOMPARE(run.Status, status);
  QVERIFY2(run.Err.contains(says), qPrintable(run.Err));
  struct stat after {};
  QCOMPARE(::lstat(node.c_str(), &after), 0);
  QCOMPARE(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  QCOMPARE(after.st_rdev, before.st_rdev);
  QVERIFY(QFileInfo(avi).isSymLink());
  // No hidden work file stays beside the link.
  QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(QStringLiteral(".part")),
           QStringList());
}

void CmdLineModeTest::existingOutputIsReplacedOnlyWhenNamed() {
  const QString input = Gif(QStringLiteral("anim.gif"));
  const QString avi = FDir->filePath(QStringLiteral("anim.avi"));
  testsupport::WriteFileBytes(avi.toStdString(), {'m', 'i', 'n', 'e'});
  // The name the program chose itself: kept, and the run fails.
  TRun run = Tolbex({input});
  QCOMPARE(run.Status, 1);
  QVERIFY2(run.Err.contains(QStringLiteral("exists")), qPrintable(run.Err));
  QCOMPARE(QFileInfo(avi).size(), 4);
  // Named by the user: replaced.
  run = Tolbex({input, avi});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY(QFileInfo(avi).size() > 4);
  QVERIFY(testsupport::ProbeVideo(avi.toStdString(), false).FrameCount > 0);
  // Named as "anim.AVI": that file is written and named so, and "anim.avi" beside it is not
  // touched.
  testsupport::WriteFileBytes(avi.toStdString(), {'m', 'i', 'n', 'e'});
  const QString upper = FDir->filePath(QStringLiteral("anim.AVI"));
  testsupport::WriteFileBytes(upper.toStdString(), {'o', 'l', 'd'});
  run = Tolbex({input, upper});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY2(run.Err.contains(QStringLiteral("Converted ") + input + QStringLiteral(" to ") + upper + QLatin1Char('\n')),
           qPrintable(run.Err));
  QVERIFY(testsupport::ProbeVideo(upper.toStdString(), false).FrameCount > 0);
  QCOMPARE(QFileInfo(avi).size(), 4);
}

void CmdLineModeTest::existingPicturesAreReplacedOnlyWhenTheirFolderIsNamed_data() {
  QTest::addColumn<QString>("given");       // the input as typed
  QTest::addColumn<QString>("workingDir");  // under the test folder, where the program starts
  QTest::addColumn<QString>("word");
  QTest::addColumn<QString>("ext");
  QTest::addColumn<QString>("shownFolder");  // of the existing picture in the message
  QTest::newRow("input with its folder") << "in/anim.gif" << "" << "png" << "png" << "in/";
  // Named bare from inside its folder, as most people type it.
  QTest::newRow("bare input, png") << "anim.gif" << "in" << "png" << "png" << "";
  QTest::newRow("bare input, jpeg") << "anim.gif" << "in" << "JPEG" << "jpg" << "";
  QTest::newRow("bare input, bitmap") << "anim.gif" << "in" << "bitmap" << "bmp" << "";
  QTest::newRow("./input") << "./anim.gif" << "in" << "png" << "png" << "./";
}

void CmdLineModeTest::existingPicturesAreReplacedOnlyWhenTheirFolderIsNamed() {
  QFETCH(QString, given);
  QFETCH(QString, workingDir);
  QFETCH(QString, word);
  QFETCH(QString, ext);
  QFETCH(QString, shownFolder);
  Gif(QStringLiteral("in/anim.gif"));
  const QString input = given;
  FWorkingDir = workingDir;
  const QString mine = FDir->filePath(QStringLiteral("in/anim_2.") + ext);
  const QString shown = shownFolder + QStringLiteral("anim_2.") + ext;
  testsupport::WriteFileBytes(mine.toStdString(), {'m', 'i', 'n', 'e'});
  const QDir in(FDir->filePath(QStringLiteral("in")));
  // The folder the program chose itself (beside the input): nothing of the series is written.
  TRun run = Tolbex({input, word});
  QCOMPARE(run.Status, 1);
  QVERIFY2(run.Err.contains(QStringLiteral("\"") + shown + QStringLiteral("\" exists")), qPrintable(run.Err));
  QCOMPARE(in.entryList(QDir::Files), (QStringList{"anim.gif", "anim_2." + ext}));
  QCOMPARE(QFileInfo(mine).size(), 4);
  if (ext != QLatin1String("png")) return;
  // Named by the user: the series replaces it.
  run = Tolbex({input, in.path(), QStringLiteral("PNG")});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QCOMPARE(in.entryList(QDir::Files), (QStringList{"anim.gif", "anim_1.png", "anim_2.png", "anim_3.png", "anim_4.png"}));
  QCOMPARE(QImage(mine).size(), QSize(40, 30));
}

void CmdLineModeTest::signalCancelsTheRunAndKeepsTheOutput_data() {
  QTest::addColumn<int>("signal");
  QTest::addColumn<int>("status");  // 128 + the signal's number, as shells expect
  // SIGINT is 2, SIGTERM 15 and SIGHUP 1, which gives 130, 143 and 129.
  QTest::newRow("SIGINT") << int(SIGINT) << 130;
  QTest::newRow("SIGTERM") << int(SIGTERM) << 143;
  QTest::newRow("SIGHUP") << int(SIGHUP) << 129;
}

void CmdLineModeTest::signalCancelsTheRunAndKeepsTheOutput() {
  QFETCH(int, signal);
  QFETCH(int, status);
  const QString input = SlowGif(QStringLiteral("slow.gif"));
  const QDir out(FDir->filePath(QStringLiteral("out")));
  QDir().mkpath(out.path());
  const QString avi = out.filePath(QStringLiteral("OUT.avi"));
  testsupport::WriteFileBytes(avi.toStdString(), {'m', 'i', 'n', 'e'});
  // Hidden entries are included because the part file and the lock both start with a dot.
  const auto names = [&out] { return out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); };

  QProcess process;
  // Start and not Tolbex, since the signal has to arrive while the child is still converting.
  Start(process, {input, avi});
  // waitForReadyRead watches the current read channel only, and the progress text comes on
  // standard error.
  process.setReadChannel(QProcess::StandardError);
  QByteArray err;
  // Its first progress line: the video is being written.
  while (!err.contains("Converting slow.gif: ") && process.waitForReadyRead(-1)) err += process.readAllStandardError();
  // The loop also ends when the child exits early; this check tells that apart from a started
  // conversion and prints what the child said.
  QVERIFY2(err.contains("Converting slow.gif: "), err.constData());
  // The output, its hidden part file and the lock that keeps other runs off it.
  const QStringList during = names();
  QCOMPARE(during.size(), 3);
  // The part file takes its name from the output, with a varying piece in the middle, and keeps
  // the .avi extension at the end.
  QVERIFY2(during.filter(QRegularExpression(QStringLiteral("^\\.OUT\\..*\\.part\\.avi$"))).size() == 1,
           qPrintable(during.join(QLatin1Char(' '))));
  QVERIFY2(during.contains(QStringLiteral(".OUT.avi.tolbex-lock")), qPrintable(during.join(QLatin1Char(' '))));

  // A real signal sent to the child, as a terminal or a shell would send it; QProcess itself
  // offers only SIGTERM and SIGKILL.
  QCOMPARE(::kill(static_cast<pid_t>(process.processId()), signal), 0);
  QVERIFY(process.waitForFinished(-1));
  err += process.readAllStandardError();
  // A process ended by the signal's default action would be reported as a crash. A normal exit
  // means that the program caught it, cleaned up and chose its own status.
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), status);
  // The row's name doubles as the signal's name in the expected message.
  QVERIFY2(err.contains("Cancelled by " + QByteArray(QTest::currentDataTag()) + ": " + input.toUtf8() + " was not converted"),
           err.constData());
  // Its unfinished file is gone, and the video that was there is untouched.
  QCOMPARE(names(), QStringList{QStringLiteral("OUT.avi")});
  // The content is compared and not only the size, since a rewritten file could happen to have the
  // same length.
  QCOMPARE(testsupport::ReadFileBytes(avi.toStdString()), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  // The log was closed as after any run.
  QFile log(FDir->filePath(QStringLiteral("home/Vorlane/Quorrin/Log.txt")));
  QVERIFY(log.open(QIODevice::ReadOnly));
  QVERIFY(QString::fromUtf8(log.readAll()).trimmed().endsWith(QStringLiteral("over")));
}

void CmdLineModeTest::withoutADisplayTheWindowSaysSo_data() {
  QTest::addColumn<QStringList>("environment");
  QTest::newRow("none named") << QStringList{};
  // The variable is set but nothing answers there, so the failure comes from connecting and not
  // from a missing name. The message has to be the same.
  QTest::newRow("an X display nobody serves") << QStringList{"DISPLAY=:987"};
}

void CmdLineModeTest::withoutADisplayTheWindowSaysSo() {
  QFETCH(QStringList, environment);
  // Without arguments the program tries to open its window.
  const TRun run = Tolbex({}, environment);
  QVERIFY2(run.Status == 1, qPrintable(QString::number(run.Status) + QLatin1Char('\n') + run.Err));
  QVERIFY2(run.Err.contains(QStringLiteral("no display found")), qPrintable(run.Err));
  for (const char* form : {"tolbex INPUT OUTPUT.avi", "tolbex INPUT OUTDIR PNG|JPEG|BITMAP [QUALITY]"})
    QVERIFY2(run.Err.contains(QString::fromLatin1(form)), form);
  // The word belongs to Qt's own message about a platform plugin that will not start; the user
  // should see the program's explanation instead.
  QVERIFY2(!run.Err.contains(QStringLiteral("Reinstalling")), qPrintable(run.Err));
}

void CmdLineModeTest::settingsFileAndLog() {
  const QString input = Gif(QStringLiteral("anim.gif"));
  const TRun run = Tolbex({input, FDir->filePath(QStringLiteral("a.avi"))});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  const QString folder = FDir->filePath(QStringLiteral("home/Vorlane/Quorrin/"));
  // The run changed no setting: it writes no settings file (a farm's jobs share one).
  QVERIFY(!QFileInfo::exists(folder + QStringLiteral("ConfigSet.gsset")));
  QVERIFY(QFileInfo(folder + QStringLiteral("Temp")).isDir());
  QFile log(folder + QStringLiteral("Log.txt"));
  QVERIFY(log.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(log.readAll());
  for (const char* line : {"OS: ", "===============", "Vorlane Quorrin", "Start program", "not Debug Version", "Video : ",
                           "over"})
    QVERIFY2(lines.contains(QString::fromLatin1(line)), line);
  QVERIFY(lines.trimmed().endsWith(QStringLiteral("over")));
  // No made-up screen of the offscreen platform.
  QVERIFY2(lines.contains(QStringLiteral("Screen size: none")), qPrintable(lines));
  QVERIFY2(!lines.contains(QStringLiteral("800 x 800")), qPrintable(lines));

  // Settings of the user's own (UTF-16 XML with the root "Config"): read, and left as they are.
  const QString settings = folder + QStringLiteral("ConfigSet.gsset");
  const QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Config DefOutputPath=\"\"/>\n");
  QByteArray bytes("\xFF\xFE", 2);
  bytes.append(reinterpret_cast<const char*>(xml.utf16()), xml.size() * 2);
  testsupport::WriteFileBytes(settings.toStdString(), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const QDateTime written = QDateTime::currentDateTime().addSecs(-3600);
  {
    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
  }
  // A second run appends to the same log, without a second header.
  QCOMPARE(Tolbex({input, FDir->filePath(QStringLiteral("b.avi"))}).Status, 0);
  QVERIFY(testsupport::ReadFileBytes(settings.toStdString()) == std::vector<uint8_t>(bytes.begin(), bytes.end()));
  QCOMPARE(QFileInfo(settings).lastModified().toSecsSinceEpoch(), written.toSecsSinceEpoch());
  log.seek(0);
  const QString twice = QString::fromUtf8(log.readAll());
  QCOMPARE(twice.count(QStringLiteral("Start program")), 2);
  QCOMPARE(twice.count(QStringLiteral("OS: ")), 1);
}

void CmdLineModeTest::withoutARuntimeFolderTheRunIsQuiet() {
  const QString input = Gif(QStringLiteral("anim.gif"));
  const QString temp = FDir->filePath(QStringLiteral("tmp"));
  QVERIFY(QDir().mkpath(temp));
  // As a farm job or a cron shell starts it.
  const TRun run = Tolbex({input, FDir->filePath(QStringLiteral("a.avi"))}, {QStringLiteral("-XDG_RUNTIME_DIR"), "TMPDIR=" + temp});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY2(!run.Err.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(run.Err));
  // A private folder of its own, the same on every start.
  const QFileInfo folder(temp + QStringLiteral("/tolbex-runtime-") + QString::number(::geteuid()));
  QVERIFY(folder.isDir());
  QCOMPARE(folder.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                              QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
  QCOMPARE(Tolbex({input, FDir->filePath(QStringLiteral("b.avi"))}, {QStringLiteral("-XDG_RUNTIME_DIR"), "TMPDIR=" + temp}).Status, 0);
  QCOMPARE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

void CmdLineModeTest::runsBesideAnOpenWindow() {
  const QString input = Gif(QStringLiteral("anim.gif"));
  // The window's instance, on the offscreen platform, with the same home.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the window run without a display, so this also works on a machine
  // that has none.
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The same home and runtime folder that Start gives the command line run, so the two instances
  // really meet.
  env.insert(QStringLiteral("XDG_DATA_HOME"), FDir->filePath(QStringLiteral("home")));
  const QString runtime = FDir->filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess window;
  window.setProcessEnvironment(env);
  window.start(QString::fromStdString(testsupport::BinDir()) + QStringLiteral("/tolbex"), {});
  QVERIFY(window.waitForStarted(5000));
  // A started process is not yet a running window. This file in the runtime folder is the sign
  // that the instance is up, and without the wait the second run might get ahead of it.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(runtime + QStringLiteral("/MX_Tolbex_AVI_EXE")), 15000);
  const TRun run = Tolbex({input, FDir->filePath(QStringLiteral("a.avi"))});
  // Checked before the window is told to stop: the command line run must neither close it nor make
  // it crash.
  QCOMPARE(window.state(), QProcess::Running);
  window.terminate();
  window.waitForFinished(10000);
  // The result is judged only after the window has been stopped, so a failure here does not leave
  // it running.
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  QVERIFY(QFileInfo(FDir->filePath(QStringLiteral("a.avi"))).size() > 0);
}

// The test itself needs no GUI application, so it runs without a display, like the program it
// starts.
QTEST_GUILESS_MAIN(CmdLineModeTest)
#include "CmdLineModeTest.moc"
