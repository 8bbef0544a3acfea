// The program's command line against the encoder's limits, run as a real process without a
// display: a picture too large for the encoder and a bit rate of the settings beyond it are
// refused in the rule's words before the picture is decoded or anything is written; a value
// just inside converts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "TolbexLauncher.h"
#include "GSConfig.h"
#include "TestSupport.h"
#include "VideoProbe.h"

namespace {

// Runs the tolbex binary as a child process on small generated GIFs and checks its exit status and
// error text at the encoder's limits. Every test row gets a fresh folder, which holds the inputs,
// the outputs and the child's settings home. WriteSettings has to run before Tolbex, because the
// child reads its settings from that home when it starts. Refused inputs must leave the folder as
// it was, and accepted ones are read back with ProbeVideo. A status below zero means that the
// child did not exit by itself.
struct TRun {
  int Status = -1;
  QString Err;
};

// What the header claims, not the encoder's limit for a video of a size no picture can have.
const char* kSizeWords =
    "Not converted: \"%1\" claims a screen of 16384 x 16384 pixels, too large to load (at most 8192 x 8192); "
    "the file may be damaged";

}  // namespace

class CmdLineLimitsTest : public QObject {
  Q_OBJECT

private slots:
  // Runs before every row, so a file or a setting from one row cannot influence the next.
  void init() { FDir = std::make_unique<QTemporaryDir>(); }
  void cleanup() { FDir.reset(); }

  void pictureTooLargeIsRefusedFromItsHeader_data();
  void pictureTooLargeIsRefusedFromItsHeader();
  void bitRateOfTheSettings_data();
  void bitRateOfTheSettings();
  void theWidestPictureConverts();

private:
  TRun Tolbex(const QStringList& args);
  QString Home() const { return FDir->filePath(QStringLiteral("home")); }
  // A GIF whose screen is Width x Height around one pixel: small on disk, huge when composed.
  QString ScreenGif(const QString& name, int width, int height);
  void WriteSettings(framvex::TVQuality quality, int bitrate);

  std::unique_ptr<QTemporaryDir> FDir;
};

TRun CmdLineLimitsTest::Tolbex(const QStringList& args) {
  const uitest::TTolbexRun run = uitest::RunTolbex(FDir->path(), args);
  return {run.Status, run.Err};
}

QString CmdLineLimitsTest::ScreenGif(const QString& name, int width, int height) {
  testsupport::TGifLayout design;
  design.Width = width;
  design.Height = height;
  design.GlobalPalette = testsupport::TestPalette(2);
  // A single pixel at the top left. For a screen of 16384 x 16384 the file stays tiny, while the
  // composed picture would have 268435456 pixels, 1 GiB at four bytes each.
  design.Frames = {testsupport::SolidFrame(0, 0, 1, 1, 1)};
  const QString path = FDir->filePath(name);
  testsupport::MakeGif(path.toStdString(), design);
  return path;
}

void CmdLineLimitsTest::WriteSettings(framvex::TVQuality quality, int bitrate) {
  const QString folder = Home() + QStringLiteral("/Vorlane/Quorrin/");
  // A check that fails here returns to the caller, not out of the test, but the test already
  // counts as failed.
  QVERIFY(QDir().mkpath(folder));
  tolbex::TGSConfig settings;
  // The file has to be set before Save, so that the child's settings are written and not those of
  // the user running the tests.
  settings.SetSettingsFile((folder + QStringLiteral("ConfigSet.gsset")).toStdString());
  settings.SetDefVideoQuality(quality);
  settings.SetDefVideoBitrate(bitrate);
  QVERIFY(settings.Save(false));
}

void CmdLineLimitsTest::pictureTooLargeIsRefusedFromItsHeader_data() {
  QTest::addColumn<bool>("headerOnly");  // the frames cut off: decoding would fail otherwise
  QTest::addColumn<bool>("named");       // the output named on the command line, else beside the input
  QTest::newRow("whole GIF, output beside it") << false << false;
  QTest::newRow("whole GIF, output named") << false << true;
  QTest::newRow("only its header") << true << true;
}

void CmdLineLimitsTest::pictureTooLargeIsRefusedFromItsHeader() {
  QFETCH(bool, headerOnly);
  QFETCH(bool, named);
  const QString input = ScreenGif(QStringLiteral("huge.gif"), 16384, 16384);
  if (headerOnly) {
    std::vector<uint8_t> bytes = testsupport::ReadFileBytes(input.toStdString());
    bytes.resize(19);
    testsupport::WriteFileBytes(input.toStdString(), bytes);
  }
  // An output that exists: neither a question about it nor a change.
  const QString output = FDir->filePath(QStringLiteral("huge.avi"));
  testsupport::WriteFileBytes(output.toStdString(), {'m', 'i', 'n', 'e'});
  const QStringList before = QDir(FDir->path()).entryList(QDir::Files);
  const TRun run = named ? Tolbex({input, output}) : Tolbex({input});
  QCOMPARE(run.Status, 1);
  QVERIFY2(run.Err.contains(QString::fromLatin1(kSizeWords).arg(input)), qPrintable(run.Err));
  QVERIFY2(!run.Err.contains(QStringLiteral("exists")) && !run.Err.contains(QStringLiteral("Invalid argument")),
           qPrintable(run.Err));
  QCOMPARE(QDir(FDir->path()).entryList(QDir::Files), before);
  QCOMPARE(QFileInfo(output).size(), 4);
}

void CmdLineLimitsTest::bitRateOfTheSettings_data() {
  QTest::addColumn<int>("bitrate");
  QTest::addColumn<bool>("converts");
  // Both rates fit in a 32-bit int, whose maximum is 2147483647, so the second is refused by the
  // rule and not by an overflow on the way.
  QTest::newRow("the highest") << 1000000000 << true;
  QTest::newRow("past the highest") << 2000000000 << false;
}

void CmdLineLimitsTest::bitRateOfTheSettings() {
  QFETCH(int, bitrate);
  QFETCH(bool, converts);
  WriteSettings(framvex::vqCustom, bitrate);
  const QString input = FDir->filePath(QStringLiteral("anim.gif"));
  testsupport::MakeGif(input.toStdString(), testsupport::SolidAnimation(40, 30, 3, 10, 1));
  const QString output = FDir->filePath(QStringLiteral("anim.avi"));
  const TRun run = Tolbex({input, output});
  if (converts) {
    QVERIFY2(run.Status == 0, qPrintable(run.Err));
    // Counting decoded frames shows that the encoder really accepted the rate, which exit status 0
    // alone would not.
    QVERIFY(testsupport::ProbeVideo(output.toStdString(), false).FrameCount > 0);
  } else {
    QCOMPARE(run.Status, 1);
    QVERIFY2(run.Err.contains(QStringLiteral("Not converted: The video encoder \"mpeg4\" takes bit rates from 1000 to "
                                             "1000000000 bit/s (1 to 1000000 kbps); this would be 2000000000 bit/s")),
             qPrintable(run.Err));
    // The refusal comes before the output is opened, so not even an empty file may remain.
    QVERIFY(!QFileInfo::exists(output));
  }
}

void CmdLineLimitsTest::theWidestPictureConverts() {
  // Exactly the largest allowed width, to show that the limit itself is included; a height of 4
  // keeps the encoding short.
  const QString input = ScreenGif(QStringLiteral("wide.gif"), 8188, 4);
  const QString output = FDir->filePath(QStringLiteral("wide.avi"));
  const TRun run = Tolbex({input, output});
  QVERIFY2(run.Status == 0, qPrintable(run.Err));
  const testsupport::TProbedVideo video = testsupport::ProbeVideo(output.toStdString(), false);
  QCOMPARE(video.Video.Width, 8188);
  QCOMPARE(video.Video.Height, 4);
}

QTEST_MAIN(CmdLineLimitsTest)
#include "CmdLineLimitsTest.moc"
