// Convert with a task beyond the encoder's limits: the window says so in the rule's words
// before any question and before anything is written; a task just inside each limit converts.
#include <functional>
#include <memory>

#include <QAbstractButton>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "MainFrm.h"
#include "RunMessageTarget.h"
#include "RunMessages.h"
#include "TestSupport.h"
#include "VideoProbe.h"

using namespace tolbex;
using mainwintest::TMsgBoxScript;

namespace {

using TTaskEdit = std::function<void(TGSTask&)>;

// Frame size through the Custom size choice, as the settings dialog stores it.
TTaskEdit Size(int width, int height) {
  // The edit comes back as a function because the task it changes does not exist yet when the data
  // rows are built; AddEditedTask applies it once the GIF is in the list. The numbers are captured
  // by value, so they outlive this call.
  return [width, height](TGSTask& task) {
    task.SizeMode = smCustom;
    task.Width = width;
    task.Height = height;
    // The fields go in first, so that the recalculation works from the new size.
    RecalcTask(task);
  };
}
TTaskEdit Rate(int fps) {
  return [fps](TGSTask& task) {
    task.FPS = fps;
    RecalcTask(task);
  };
}
// Music that is not there: it would fail the run after the question, in the merge.
TTaskEdit Music() {
  // The path lies in the input's own folder, a fresh temporary one that holds no such file, so the
  // music is certain to be missing.
  return [](TGSTask& task) { task.AudioFile = framvex::ExtractFilePath(task.InputFile) + "gone.mp3"; };
}
TTaskEdit Bitrate(int bitsPerSecond) {
  return [bitsPerSecond](TGSTask& task) {
    task.VideoQuality = framvex::vqCustom;
    task.VideoBitrate = bitsPerSecond;
  };
}

}  // namespace

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, which has to know the
// function type. The macro must stand outside any namespace.
Q_DECLARE_METATYPE(TTaskEdit)

class MainFrmLimitsTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { mainwintest::PrepareProgram(); }
  void init();
  void cleanup();

  void beyondALimitIsRefusedBeforeAnything_data();
  void beyondALimitIsRefusedBeforeAnything();
  void justInsideEachLimitConverts_data();
  void justInsideEachLimitConverts();

private:
  // One GIF as the only task, edited, with the strip showing it as it now is.
  TGSTask& AddEditedTask(const TTaskEdit& edit);
  QAbstractButton* ConvertButton() const { return FForm->findChild<QAbstractButton*>(QStringLiteral("btnConvert")); }

  // The folder is declared before the form, so even without cleanup the form would be destroyed
  // first, while its files still exist.
  std::unique_ptr<QTemporaryDir> FDir;
  std::unique_ptr<TMainForm> FForm;
};

void MainFrmLimitsTest::init() {
  FDir = std::make_unique<QTemporaryDir>();
  // Set before the form is created, so that the output lands beside the GIF in the temporary
  // folder, where the tests look for a.avi.
  Config().SetDefUseInputDir(true);
  FForm = CreateForm<TMainForm>();
  FForm->show();
  QVERIFY(QTest::qWaitForWindowExposed(FForm.get()));
}

void MainFrmLimitsTest::cleanup() {
  FForm.reset();
  FDir.reset();
}

// Changes the task directly in the project's list, behind the strip's back, and then has the strip
// show it again. The returned reference points into the form's project, so it must not be used
// after the form is gone.
TGSTask& MainFrmLimitsTest::AddEditedTask(const TTaskEdit& edit) {
  const QString gif = FDir->filePath(QStringLiteral("a.gif"));
  testsupport::MakeGif(gif.toStdString(), testsupport::SolidAnimation(24, 16, 3, 10, 1));
  // acAddExecute takes its paths from PendingFiles, so they have to be in place before the call.
  FForm->PendingFiles() = {gif};
  FForm->acAddExecute(nullptr);
  TGSTask& task = *FForm->Proj().Tasks.Items(0);
  edit(task);
  FForm->ShowTaskSettings(FForm->CurrentTask());
  return task;
}

void MainFrmLimitsTest::beyondALimitIsRefusedBeforeAnything_data() {
  QTest::addColumn<TTaskEdit>("edit");
  QTest::addColumn<QString>("words");
  QTest::newRow("size") << Size(20000, 20000)
                        << "The video encoder \"mpeg4\" takes frames at most 8188 pixels wide and at most 8188 pixels "
                           "high; these would be 20000x20000";
  // The check sees the recalculated size: 8189 goes up to 8192, the next multiple of 4, and the
  // message names that. 8188 is itself a multiple of 4 and passes unchanged in the test below.
  QTest::newRow("one pixel too wide") << Size(8189, 16) << "at most 8188 pixels wide; these would be 8192x16";
  QTest::newRow("frame rate") << Rate(1001) << "The AVI format takes at most 1000 frames per second, not 1001";
  // One kbps, 1000 bit/s, above the highest rate of 1000000000.
  QTest::newRow("bit rate") << Bitrate(1000001000)
                            << "\"mpeg4\" takes bit rates from 1000 to 1000000000 bit/s (1 to 1000000 kbps); this "
                               "would be 1000001000 bit/s";
  QTest::newRow("music") << Music() << "Music file not found: \"";
}

void MainFrmLimitsTest::beyondALimitIsRefusedBeforeAnything() {
  QFETCH(TTaskEdit, edit);
  QFETCH(QString, words);
  AddEditedTask(edit);
  // Its output exists: the overwrite question would come first if the run started.
  const std::string existing = FDir->filePath(QStringLiteral("a.avi")).toStdString();
  // Known bytes, compared again at the end, show that the refused run has neither replaced nor
  // emptied the file.
  testsupport::WriteFileBytes(existing, {'m', 'i', 'n', 'e'});
  TMsgBoxScript answers;
  ConvertButton()->click();
  // Exactly one box means the refusal came alone, without the overwrite question before or after
  // it.
  QCOMPARE(answers.Requests().size(), size_t(1));
  const QString box = answers.Texts().first();
  QVERIFY2(box.contains(words) && box.contains(QStringLiteral("a.gif")), qPrintable(box));
  QVERIFY2(!box.contains(QStringLiteral("Invalid argument")), qPrintable(box));
  QVERIFY(!FForm->Converting());
  QVERIFY(!FForm->Proj().Worker());
  QCOMPARE(testsupport::ReadFileBytes(existing), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  // Hidden files are listed too, so a leftover temporary file with a leading dot would also show.
  // The list comes sorted by name, hence a.avi first.
  QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"a.avi", "a.gif"}));
}

void MainFrmLimitsTest::justInsideEachLimitConverts_data() {
  QTest::addColumn<TTaskEdit>("edit");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("fps");
  QTest::newRow("the widest frame") << Size(8188, 16) << 8188 << 25;
  QTest::newRow("the highest frame rate") << Rate(1000) << 24 << 1000;
  // Expected values that a row does not edit are those of the plain task: 24 pixels wide as the
  // GIF, 25 frames per second.
  QTest::newRow("the highest bit rate") << Bitrate(1000000000) << 24 << 25;
}

void MainFrmLimitsTest::justInsideEachLimitConverts() {
  QFETCH(TTaskEdit, edit);
  QFETCH(int, width);
  QFETCH(int, fps);
  AddEditedTask(edit);
  bool ended = false;
  // Connected before the click, so that the message ending the run cannot be missed. Once set, the
  // flag stays set whatever messages follow.
  connect(FForm->findChild<TRunMessageTarget*>(), &TRunMessageTarget::MessageHandled, this,
          [&ended](const framvex::TMessage& raw) { ended = ended || framvex::TRunMessage(raw).EndsRun(); });
  // The success box asks whether to open the folder; No ends the test without starting anything
  // outside.
  TMsgBoxScript answers({idNo});
  ConvertButton()->click();
  // The click returns before the run has ended. Waiting here keeps the event loop going, so the
  // run's messages get handled, for up to 60 seconds.
  QVERIFY(QTest::qWaitFor([&] { return ended; }, 60000));
  QCOMPARE(answers.Texts(), QStringList{"Convert successfully. Click [Yes] to open the folder of the output file."});
  const testsupport::TProbedVideo video = testsupport::ProbeVideo(FDir->filePath(QStringLiteral("a.avi")).toStdString(), false);
  QCOMPARE(video.Video.Width, width);
  QCOMPARE(video.Video.FpsNum, fps);
}

QTEST_MAIN(MainFrmLimitsTest)
#include "MainFrmLimitsTest.moc"
