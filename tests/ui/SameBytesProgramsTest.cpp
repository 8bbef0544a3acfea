// The window's Convert, `tolbex INPUT OUTPUT` and `framvex-convert INPUT OUTPUT` make the same
// AVI, byte for byte, from the same GIF with the same settings (the default quality of the
// size, and a bit rate of the user's).
#include <memory>
#include <random>

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "MsgBox.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

using namespace tolbex;

namespace {

// Multiplied by 1000 in both places that use it, so the saved settings and the --bitrate argument
// both get 300000.
constexpr int kCustomKbps = 300;

// Moving noise over 640x480: slices and the rate control both have work in every frame.
void MakeNoiseGif(const std::string& fileName) {
  constexpr int kWidth = 640, kHeight = 480, kFrames = 5;
  testsupport::TGifLayout design;
  design.Width = kWidth;
  design.Height = kHeight;
  design.GlobalPalette = testsupport::TestPalette(256);
  // The fixed seed gives the same noise in every run, so a failure can be repeated with the same
  // input.
  std::mt19937 random(3);
  // Twice the rows of a frame, because each later frame starts further down: frame 4 starts at row
  // 16 and ends at row 496 of 960.
  std::vector<uint8_t> noise(static_cast<size_t>(kWidth) * kHeight * 2);
  for (uint8_t& pixel : noise) pixel = static_cast<uint8_t>(random() % 256);
  for (int f = 0; f < kFrames; ++f) {
    testsupport::TGifFrameLayout frame = testsupport::SolidFrame(0, 0, kWidth, kHeight, 0, 8);
    // Each frame starts four rows lower in the noise than the one before, so the picture moves
    // while its pixels stay hard to compress.
    std::copy_n(noise.begin() + static_cast<ptrdiff_t>(4 * f) * kWidth, frame.Pixels.size(), frame.Pixels.begin());
    design.Frames.push_back(std::move(frame));
  }
  testsupport::MakeGif(fileName, design);
}

}  // namespace

// The window converts first and its bytes are the reference for both programs. The settings file
// is the link between the processes: the test saves it before anything converts, and the programs
// are started with the data folder it lies in.
class SameBytesProgramsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { mainwintest::PrepareProgram(); }
  // Runs before each data row, so the files of one row never lie in the folder of the next.
  void init() { FDir = std::make_unique<QTemporaryDir>(); }
  void cleanup() { FDir.reset(); }

  void windowTolbexAndClientMakeTheSameFile_data();
  void windowTolbexAndClientMakeTheSameFile();

private:
  // Runs a built program without a display, with the settings the window saved.
  int Run(const QString& program, const QStringList& args, QString* err);
  QByteArray WindowConvert(const QString& gif);

  std::unique_ptr<QTemporaryDir> FDir;
};

// Returns the exit code, -1 if the program did not start or finish in two minutes, or -2 if it
// crashed. After -1, err keeps what it held before.
int SameBytesProgramsTest::Run(const QString& program, const QStringList& args, QString* err) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(mainwintest::TestHome()));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(QString::fromStdString(testsupport::BinDir()) + QLatin1Char('/') + program, args);
  if (!process.waitForFinished(120000)) {
    process.kill();
    // Waits for the killed process to end, so that the QProcess is not destroyed while it still
    // runs.
    process.waitForFinished();
    return -1;
  }
  *err = QString::fromUtf8(process.readAllStandardError());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

// Returns the AVI's bytes, or an empty array if the conversion takes over a minute or the file
// cannot be opened; the caller's size check turns that into a failure.
QByteArray SameBytesProgramsTest::WindowConvert(const QString& gif) {
  auto form = CreateForm<TMainForm>();
  form->show();
  form->PendingFiles() = {gif};
  form->acAddExecute(nullptr);
  // Has to stand before the click, so that the answer is ready when the question comes.
  mainwintest::TMsgBoxScript answers({idNo});  // the success question: do not open the folder
  form->findChild<QAbstractButton*>(QStringLiteral("btnConvert"))->click();
  if (!QTest::qWaitFor([&] { return !form->Converting(); }, 60000)) return {};
  // Holds only while the settings say to use the input's folder: anim.gif gives anim.avi beside
  // it.
  const QString avi = QFileInfo(gif).absolutePath() + QLatin1Char('/') + QFileInfo(gif).completeBaseName() +
                      QStringLiteral(".avi");
  QFile file(avi);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void SameBytesProgramsTest::windowTolbexAndClientMakeTheSameFile_data() {
  QTest::addColumn<bool>("custom");
  QTest::newRow("default quality of the size") << false;
  QTest::newRow("a bit rate of the user's") << true;
}

void SameBytesProgramsTest::windowTolbexAndClientMakeTheSameFile() {
  QFETCH(bool, custom);
  Config().SetDefUseInputDir(true);
  Config().SetDefVideoQuality(custom ? framvex::vqCustom : framvex::vqHigh);
  Config().SetDefVideoBitrate(custom ? kCustomKbps * 1000 : 0);
  // The two programs are separate processes and cannot see this process's Config(), only the file.
  QVERIFY(Config().Save(false));
  const QString gif = FDir->filePath(QStringLiteral("anim.gif"));
  MakeNoiseGif(gif.toStdString());

  const QByteArray window = WindowConvert(gif);
  // Without this check, an empty result here and an empty output file would count as equal.
  QVERIFY(window.size() > 1000);

  QString err;
  const QString byTolbex = FDir->filePath(QStringLiteral("tolbex.avi"));
  QCOMPARE(Run(QStringLiteral("tolbex"), {gif, byTolbex}, &err), 0);
  QFile tolbexFile(byTolbex);
  QVERIFY2(tolbexFile.open(QIODevice::ReadOnly), qPrintable(err));
  QVERIFY2(tolbexFile.readAll() == window, "tolbex INPUT OUTPUT differs from the window's file");

  const QString byClient = FDir->filePath(QStringLiteral("client.avi"));
  QStringList args;
  // The client is told the bit rate in the custom row; in the other row it gets no option, so its
  // own default has to give the window's result.
  if (custom) args << QStringLiteral("--bitrate") << QString::number(kCustomKbps * 1000);
  args << gif << byClient;
  QCOMPARE(Run(QStringLiteral("framvex-convert"), args, &err), 0);
  QFile clientFile(byClient);
  QVERIFY2(clientFile.open(QIODevice::ReadOnly), qPrintable(err));
  QVERIFY2(clientFile.readAll() == window, "framvex-convert differs from the window's file");
}

QTEST_MAIN(SameBytesProgramsTest)
#include "SameBytesProgramsTest.moc"
