// The two settings dialogs open at their design sizes with every control of every page inside
// the window and every text whole. With TOLBEX_SCREENSHOT_DIR set (on a real X server) each
// page is also photographed with ImageMagick's import, for people to look at.
#include <functional>
#include <memory>

#include <QtTest>

#include "DialogLooks.h"
#include "DialogTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "Screenshots.h"
#include "UiTestSupport.h"
#include "VOptionsFrm.h"
#include "VOutputInfoFrm.h"

using namespace tolbex;

namespace {

// A task that uses every page: music, a custom background, a logo and a loop.
struct TBusyProject {
  TBusyProject() : Project(Settings, TRunFolders{}) {
    auto task = std::make_unique<TGSTask>();
    task->InputFile = "/home/user/Pictures/party.gif";
    task->SourceWidth = 320;
    task->SourceHeight = 240;
    task->SizeMode = smOriginal;
    task->BackColor = 0x00C08040;
    task->ImageFormat = static_cast<decltype(task->ImageFormat)>(1);  // JPEG
    task->ImageQuality = 90;
    task->LoopAudio = true;
    task->AudioFile = "/home/user/Music/Summer evening (long version).mp3";
    task->Speed = 0.5;
    task->LoopMode = lmDuration;
    task->LoopDuration = 90 * framvex::Unit_Nano;
    SetTaskVideoFormat(*task, framvex::vfAVI, framvex::vqHigh, true);
    RecalcTask(*task);
    Task = &Project.Tasks.Add(std::move(task));
    Project.UseLogo = true;
    Project.LogoFile = "/home/user/Pictures/logo.png";
    Project.LogoPos = 3;  // "Bottom Right", the longest position
  }
  TGSConfig Settings;
  TGSProj Project;
  TGSTask* Task = nullptr;
};

}  // namespace

class SettingsDialogsLooksTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() {
    uitest::UseEnvironmentLanguage();
    dialogtest::UseDialogTestHome();
  }

  void outputSettingPages_data() {
    QTest::addColumn<int>("page");
    const char* names[] = {"output-video", "output-audio", "output-image", "output-logo", "output-loop"};
    for (int i = 0; i < 5; ++i) QTest::newRow(names[i]) << i;
  }
  void outputSettingPages() {
    QFETCH(int, page);
    TBusyProject busy;
    uitest::TDialogLooks looks;
    uitest::WhenModalShown([&](QWidget* dialog) {
      auto* form = static_cast<TVOutputInfoForm*>(dialog);
      form->PageControl1.setCurrentIndex(page);
      looks = uitest::LookAt(dialog);
      uitest::Photograph(dialog, QString::fromLatin1(QTest::currentDataTag()));
      // The same page with its frame switched off, as a task without music or logo shows it.
      if (page == 1 || page == 3) {
        (page == 1 ? form->cbxMusic : form->cbLogo).setChecked(false);
        uitest::Photograph(dialog, QString::fromLatin1(QTest::currentDataTag()) + "-off");
      }
      form->btnCancelZiv.click();
    });
    QVERIFY(!ShowVOutputInfoForm(busy.Project, *busy.Task));
    QVERIFY(looks.Seen);
    QCOMPARE(looks.Size, QSize(TVOutputInfoForm::kClientWidth, TVOutputInfoForm::kClientHeight));
    QVERIFY2(looks.Problems.isEmpty(), qPrintable(looks.Problems.join("; ")));
  }

  void options_data() {
    QTest::addColumn<bool>("customQuality");
    QTest::newRow("options") << false;
    QTest::newRow("options-custom-bitrate") << true;
  }
  void options() {
    QFETCH(bool, customQuality);
    Config().SetDefVideoQuality(customQuality ? framvex::vqCustom : framvex::vqHigh);
    Config().SetDefVideoBitrate(customQuality ? 1500000 : 0);
    Config().SetDefUseInputDir(false);
    Config().SetDefOutputDir("/home/user/Videos/Converted animations/");
    uitest::TDialogLooks looks;
    uitest::WhenModalShown([&](QWidget* dialog) {
      looks = uitest::LookAt(dialog);
      uitest::Photograph(dialog, QString::fromLatin1(QTest::currentDataTag()));
      static_cast<TVOptionsForm*>(dialog)->btnCancelZiv.click();
    });
    QVERIFY(!ShowVOptionsForm());
    QVERIFY(looks.Seen);
    // The design height of 331 is below the inherited minimum of 333.
    QCOMPARE(looks.Size, QSize(TVOptionsForm::kClientWidth, TBaseUIForm::kMinHeight));
    QVERIFY2(looks.Problems.isEmpty(), qPrintable(looks.Problems.join("; ")));
  }
};

QTEST_MAIN(SettingsDialogsLooksTest)
#include "SettingsDialogsLooksTest.moc"
