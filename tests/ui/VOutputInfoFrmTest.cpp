// The output settings dialog: what it shows of a task, what OK stores, and how it behaves.
#include <functional>
#include <memory>

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include "DialogTestSupport.h"
#include "UiTestSupport.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "MainFormHarness.h"
#include "VOutputInfoFrm.h"
#include "video/EncoderLimits.h"
#include "video/VideoOutputInfo.h"

using namespace tolbex;
using dialogtest::ShownText;

namespace {

// Durations count microseconds, whatever the constant's name suggests: the rows below pair 500000
// with half a second, and one millisecond is stored as 1000. A full second is therefore 1000000.
constexpr int64_t kSecond = framvex::Unit_Nano;
// Only keeps a broken test from hanging: the folder is listed as soon as the disk answers.
constexpr int kListingGuardMs = 120000;

// A GIF task of W x H at its original size, as adding the file would make it.
std::unique_ptr<TGSTask> MakeTask(int width = 320, int height = 240) {
  // RecalcTask comes last, once the source size, size mode and video format it may need are all
  // set. Fields not named here keep the defaults of TGSTask, and some tests lean on that:
  // openingFunctionRunsModallyAndFreesTheDialog expects Speed to be 0 in a task nobody has edited.
  auto task = std::make_unique<TGSTask>();
  task->InputFile = "/tmp/anim.gif";
  task->OutputTitle = "anim";
  task->SourceWidth = width;
  task->SourceHeight = height;
  task->SizeMode = smOriginal;
  task->AutoBackColor = true;
  task->ImageFormat = static_cast<decltype(task->ImageFormat)>(2);  // PNG
  task->ImageQuality = 100;
  task->LoopAudio = true;
  task->Checked = true;
  SetTaskVideoFormat(*task, framvex::vfAVI, framvex::vqHigh, true);
  RecalcTask(*task);
  return task;
}

// A project with two tasks: Task is the one being edited, Other shows whether an edit spreads.
// Settings has to be declared before Project, since members are built in that order and Project's
// constructor is given Settings. Tests declare the fixture before the form, so the form, which
// writes into the project on OK, is destroyed first.
struct TFixture {
  TFixture() : Project(Settings, TRunFolders{}) {
    // The project takes ownership, and the fixture keeps only the address. Task is taken before
    // the second Add, so the list must not move its tasks when it grows.
    Task = &Project.Tasks.Add(MakeTask());
    Other = &Project.Tasks.Add(MakeTask(100, 80));
  }
  // SetTask comes first because it tells the form which task LoadFromTask is to read. A test has
  // to change the task before calling this: the controls are filled here, once. The form is left
  // unshown, which is enough for reading and setting controls but not for focus or visibility.
  std::unique_ptr<TVOutputInfoForm> Open() {
    auto form = CreateForm<TVOutputInfoForm>();
    form->SetTask(Project, *Task);
    form->LoadFromTask();
    return form;
  }
  // The dialog shown with Page in front.
  std::unique_ptr<TVOutputInfoForm> ShowPage(int page) {
    // The page is chosen before show(), so the window comes up with it in front and the initial
    // focus is settled for that page. Callers still wait for the window to become exposed or
    // active before they rely on it.
    auto form = Open();
    form->PageControl1.setCurrentIndex(page);
    form->show();
    return form;
  }
  TGSConfig Settings;
  TGSProj Project;
  TGSTask* Task = nullptr;
  TGSTask* Other = nullptr;
};

using TTaskSetup = std::function<void(TGSTask&, TGSProj&)>;
using TFormEdit = std::function<void(TVOutputInfoForm&)>;
using TStored = std::function<QVariant(const TGSTask&, const TGSProj&)>;

// A row for each of the five pages, named by its index.
void AddPageRows() {
  QTest::addColumn<int>("page");
  for (int i = 0; i < 5; ++i) QTest::newRow(qPrintable(QString::number(i))) << i;
}

// Picks an item by its exact, case-sensitive text, so "12" can't match a longer entry. QVERIFY2
// returns from this function only: with a missing text the failure is recorded and the selection
// stays as it was, but the calling test runs on to its next line.
void Select(QComboBox& combo, const QString& text) {
  const int index = combo.findText(text);
  QVERIFY2(index >= 0, qPrintable(text));
  combo.setCurrentIndex(index);
}

}  // namespace

// QtTest keeps column values as meta types, so these three must be declared, and at global scope.
// The aliases are needed as well: the comma inside a bare std::function signature would be read by
// the macro as a separator between two arguments.
Q_DECLARE_METATYPE(TTaskSetup)
Q_DECLARE_METATYPE(TFormEdit)
Q_DECLARE_METATYPE(TStored)

class VOutputInfoFrmTest : public QObject {
  Q_OBJECT

private slots:
  // Checked on a form that was never shown, so the sizes are those of the design, before a window
  // manager can alter them.
  void opensAtItsDesignSizeWithItsCaption() {
    TFixture f;
    auto form = f.Open();
    QCOMPARE(form->size(), QSize(462, 377));
    QCOMPARE(form->windowTitle(), QStringLiteral("Output setting"));
    QCOMPARE(form->btnOkZiv.geometry(), QRect(276, 333, 71, 23));
    QCOMPARE(form->btnCancelZiv.geometry(), QRect(364, 333, 71, 23));
    QCOMPARE(form->PageControl1.count(), 5);
    const QStringList pages{"Video", "Audio", "Image", "Logo", "Loop"};
    for (int i = 0; i < pages.size(); ++i) QCOMPARE(form->PageControl1.tabText(i), pages[i]);
    QCOMPARE(form->PageControl1.currentIndex(), 0);
    // AVI is the single entry, so the user has no other format to switch to.
    QCOMPARE(form->cbVF.count(), 1);
    QCOMPARE(GetSelectedVideoFormat(&form->cbVF), framvex::vfAVI);
  }

  void loadShowsTheTask_data() {
    // Each row prepares the task or project, names one control by its objectName and gives the
    // text that control must show after loading. Check boxes and radio buttons are compared
    // through the words "checked" and "unchecked".
    QTest::addColumn<TTaskSetup>("setup");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("shown");
    // The TTaskSetup parameter turns each lambda into the exact type the column was declared with.
    // Streamed in directly, a lambda would have a type of its own, and QtTest would reject the
    // row.
    auto row = [](const char* name, TTaskSetup setup, const char* control, const char* shown) {
      QTest::newRow(name) << setup << QString::fromLatin1(control) << QString::fromLatin1(shown);
    };
    // Speeds 0 and 1 both mean unchanged and share one text. Other factors become whole percents,
    // so 0.333 shows as 33%.
    row("speed 0", [](TGSTask& t, TGSProj&) { t.Speed = 0; }, "cbSpeed", "Keep Original");
    row("speed 1", [](TGSTask& t, TGSProj&) { t.Speed = 1; }, "cbSpeed", "Keep Original");
    row("speed 0.333", [](TGSTask& t, TGSProj&) { t.Speed = 0.333; }, "cbSpeed", "33%");
    row("speed 1.5", [](TGSTask& t, TGSProj&) { t.Speed = 1.5; }, "cbSpeed", "150%");
    // The division by 1000 drops the remainder: 1997999 bit/s shows as 1997, where rounding would
    // give 1998.
    row("video bit rate in kbps", [](TGSTask& t, TGSProj&) { t.VideoBitrate = 1997999; }, "edtBitrate", "1997");
    row("audio bit rate in kbps", [](TGSTask& t, TGSProj&) { t.AudioBitrate = 96000; }, "edtAudioBitrate", "96");
    row("sample rate", [](TGSTask& t, TGSProj&) { t.AudioSampleRate = 22050; }, "edtSampleRate", "22050");
    row("one channel", [](TGSTask& t, TGSProj&) { t.AudioChannels = 1; }, "cbChannel", "Single Channel");
    row("two channels", [](TGSTask& t, TGSProj&) { t.AudioChannels = 2; }, "cbChannel", "Double Channel");
    row("frame rate in the list", [](TGSTask& t, TGSProj&) { t.FPS = 15; }, "cbFPS", "15");
    // A value with no matching item leaves the box without a selection, hence the empty text. What
    // OK then stores differs from field to field; see the matching rows of
    // okStoresWhatTheControlsHold_data.
    row("frame rate not in the list", [](TGSTask& t, TGSProj&) { t.FPS = 23; }, "cbFPS", "");
    row("video encoder", [](TGSTask& t, TGSProj&) { t.VideoCodec = "mjpeg"; }, "cbVCoder", "mjpeg");
    row("unknown video encoder", [](TGSTask& t, TGSProj&) { t.VideoCodec = "nonesuch"; }, "cbVCoder", "");
    row("quality", [](TGSTask& t, TGSProj&) { t.VideoQuality = framvex::vqMiddle; }, "cbVQuality", "Middle");
    row("size preset", [](TGSTask& t, TGSProj&) { t.SizeMode = smHalf; }, "cbSize", "1/2 Original size");
    row("width", [](TGSTask& t, TGSProj&) { t.Width = 641; }, "edtW", "641");
    row("height", [](TGSTask& t, TGSProj&) { t.Height = 479; }, "edtH", "479");
    row("music file", [](TGSTask& t, TGSProj&) { t.AudioFile = "/music/a.mp3"; }, "edtMusic", "/music/a.mp3");
    row("music box checked", [](TGSTask& t, TGSProj&) { t.AudioFile = "/music/a.mp3"; }, "cbxMusic", "checked");
    row("no music", [](TGSTask& t, TGSProj&) { t.AudioFile.clear(); }, "cbxMusic", "unchecked");
    row("music loop off", [](TGSTask& t, TGSProj&) { t.LoopAudio = false; }, "cbxLoop", "unchecked");
    row("image format", [](TGSTask& t, TGSProj&) { t.ImageFormat = static_cast<decltype(t.ImageFormat)>(1); }, "cbFormat", "JPEG");
    row("image quality", [](TGSTask& t, TGSProj&) { t.ImageQuality = 85; }, "cbQuality", "85");
    row("auto background", [](TGSTask& t, TGSProj&) { t.AutoBackColor = true; }, "rbBKAudo", "checked");
    row("custom background", [](TGSTask& t, TGSProj&) { t.AutoBackColor = false; }, "rbBKCustom", "checked");
    row("logo on", [](TGSTask&, TGSProj& p) { p.UseLogo = true; }, "cbLogo", "checked");
    row("logo file", [](TGSTask&, TGSProj& p) { p.LogoFile = "/pics/logo.png"; }, "edtLogo", "/pics/logo.png");
    row("logo place", [](TGSTask&, TGSProj& p) { p.LogoPos = 3; }, "cbLogoPos", "Bottom Right");
    row("logo margin x", [](TGSTask&, TGSProj& p) { p.LogoMarginX = 12; }, "edtLogoMarginX", "12");
    row("logo margin y", [](TGSTask&, TGSProj& p) { p.LogoMarginY = 7; }, "edtLogoMarginY", "7");
    row("loop by duration", [](TGSTask& t, TGSProj&) { t.LoopMode = lmDuration; }, "rbLoopOutput", "checked");
    row("loop by times", [](TGSTask& t, TGSProj&) { t.LoopMode = lmTimes; }, "rbLoopTimes", "checked");
    row("no loop", [](TGSTask& t, TGSProj&) { t.LoopMode = lmNone; }, "rbNoLoop", "checked");
    // 9 is no loop mode the dialog has a button for. Loading must still leave one radio button
    // checked, and that is the one for no loop.
    row("unknown loop mode", [](TGSTask& t, TGSProj&) { t.LoopMode = static_cast<decltype(t.LoopMode)>(9); }, "rbNoLoop", "checked");
    // 90 * 1000000 + 500000 = 90500000 microseconds, which is 1 minute, 30 seconds and 500
    // milliseconds.
    row("duration", [](TGSTask& t, TGSProj&) { t.LoopDuration = 90 * kSecond + 500000; }, "edtDuration",
        "00:01:30.500");
    row("replay count", [](TGSTask& t, TGSProj&) { t.LoopTimes = 3; }, "cbLoopTimes", "3");
  }
  void loadShowsTheTask() {
    QFETCH(TTaskSetup, setup);
    QFETCH(QString, control);
    QFETCH(QString, shown);
    TFixture f;
    setup(*f.Task, f.Project);
    auto form = f.Open();
    // The lookup goes by objectName, so renaming a control's object breaks its rows even if the
    // member keeps its name.
    auto* widget = form->findChild<QWidget*>(control);
    QVERIFY2(widget, qPrintable(control));
    // A button edit is a composite: the outer widget carries the object name, but the text sits in
    // its inner edit, so that is the one to read.
    if (auto* buttonEdit = qobject_cast<TButtonEdit*>(widget)) widget = &buttonEdit->Edit();
    QCOMPARE(ShownText(widget), shown);
  }

  // Two opposite tasks: the first switches on every option that unlocks a control, the second has
  // them off. Checking the same eight controls both ways shows that loading sets the state from
  // the task and doesn't just leave a design-time value.
  void loadEnablesWhatTheTaskUses() {
    TFixture f;
    f.Task->VideoQuality = framvex::vqCustom;
    f.Task->SizeMode = smCustom;
    f.Task->AutoBackColor = false;
    f.Task->AudioFile = "/music/a.mp3";
    f.Project.UseLogo = true;
    f.Task->LoopMode = lmTimes;
    auto form = f.Open();
    for (QWidget* on : std::initializer_list<QWidget*>{&form->edtBitrate, &form->edtW, &form->edtH, &form->ceBK,
                                                       &form->edtMusic.Edit(), &form->cbACoder, &form->edtLogo.Edit(),
                                                       &form->cbLogoPos})
      QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    // isHidden() rather than isVisible(), because the form isn't shown: isVisible() would be false
    // for every child, while isHidden() reports only what was hidden explicitly.
    QVERIFY(!form->cbLoopTimes.isHidden());
    QVERIFY(form->edtDuration.isHidden());

    // Apart from the music file, this half relies on the fixture as it stands: high quality,
    // original size and automatic background from MakeTask, logo and loop mode from the defaults.
    TFixture plain;
    plain.Task->AudioFile.clear();
    auto other = plain.Open();
    for (QWidget* off : std::initializer_list<QWidget*>{&other->edtBitrate, &other->edtW, &other->edtH, &other->ceBK,
                                                        &other->edtMusic.Edit(), &other->cbACoder,
                                                        &other->edtLogo.Edit(), &other->cbLogoPos})
      QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    // The two check boxes above their frames stay usable to switch the frames on.
    QVERIFY(other->cbxMusic.isEnabled());
    QVERIFY(other->cbLogo.isEnabled());
    QVERIFY(other->edtDuration.isHidden());
    QVERIFY(other->cbLoopTimes.isHidden());
  }

  void okStoresWhatTheControlsHold_data() {
    // Columns in the order they are used: setup changes the task before the dialog opens, edit
    // works the controls, stored reads one result back after OK, expected is its value. Wrapping
    // the result in a QVariant lets one test body compare numbers, flags and strings.
    QTest::addColumn<TTaskSetup>("setup");
    QTest::addColumn<TFormEdit>("edit");
    QTest::addColumn<TStored>("stored");
    QTest::addColumn<QVariant>("expected");
    const TTaskSetup none = [](TGSTask&, TGSProj&) {};
    auto row = [](const char* name, TTaskSetup setup, TFormEdit edit, TStored stored, QVariant expected) {
      QTest::newRow(name) << setup << edit << stored << expected;
    };
    const TStored speed = [](const TGSTask& t, const TGSProj&) { return QVariant(t.Speed); };
    // The percent sign is optional when typing: "75" gives 0.75. Text that is no number falls back
    // to the original speed, 1.0.
    row("typed speed 75", none, [](TVOutputInfoForm& d) { d.cbSpeed.setEditText("75"); }, speed, 0.75);
    row("typed speed abc", none, [](TVOutputInfoForm& d) { d.cbSpeed.setEditText("abc"); }, speed, 1.0);
    // Nothing is edited here, yet the value changes: the box holds only "33%", and OK reads the
    // box, so 0.333 comes back as 0.33.
    row("speed 0.333 shown as 33%", [](TGSTask& t, TGSProj&) { t.Speed = 0.333; }, [](TVOutputInfoForm&) {}, speed,
        0.33);
    row("speed item", none, [](TVOutputInfoForm& d) { d.cbSpeed.setCurrentIndex(4); }, speed, 2.0);

    const TStored videoRate = [](const TGSTask& t, const TGSProj&) { return QVariant(t.VideoBitrate); };
    // Builds an edit that selects the custom quality and then types the rate. The quality goes
    // first because the rate box is open for typing only under custom quality; the other qualities
    // work the rate out themselves. The captured pointer outlives the call since the rows pass
    // string literals.
    auto custom = [](const char* text) {
      return TFormEdit([text](TVOutputInfoForm& d) {
        d.cbVQuality.setCurrentIndex(3);
        d.edtBitrate.setText(QString::fromLatin1(text));
      });
    };
    row("bit rate in kbps", none, custom("1500"), videoRate, 1500000);
    row("bit rate not a number", none, custom("abc"), videoRate, 0);
    row("bit rate empty", none, custom(""), videoRate, 0);
    // 9999999 kbps would be 9999999000 bit/s, far above the largest int, 2147483647. It is stored
    // as 0, like text that is not a number.
    row("bit rate too large", none, custom("9999999"), videoRate, 0);
    row("audio bit rate", none, [](TVOutputInfoForm& d) { d.edtAudioBitrate.setText("192"); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(t.AudioBitrate); }, 192000);
    row("sample rate not a number", none, [](TVOutputInfoForm& d) { d.edtSampleRate.setText("fast"); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(t.AudioSampleRate); }, 0);

    const TStored quality = [](const TGSTask& t, const TGSProj&) { return QVariant(int(t.ImageQuality)); };
    // The stored quality keeps only the low eight bits: 300 - 256 = 44. Text that is no number
    // gives 100 instead.
    row("image quality 300 wraps", none, [](TVOutputInfoForm& d) { d.cbQuality.setEditText("300"); }, quality, 44);
    row("image quality abc", none, [](TVOutputInfoForm& d) { d.cbQuality.setEditText("abc"); }, quality, 100);
    row("image quality item", none, [](TVOutputInfoForm& d) { d.cbQuality.setCurrentIndex(3); }, quality, 80);

    const TStored times = [](const TGSTask& t, const TGSProj&) { return QVariant(t.LoopTimes); };
    // A replay count can't go below zero: -3 is stored as 0, the same as text that is no number.
    row("replay -3", none, [](TVOutputInfoForm& d) { d.cbLoopTimes.setEditText("-3"); }, times, 0);
    row("replay 7", none, [](TVOutputInfoForm& d) { d.cbLoopTimes.setEditText("7"); }, times, 7);
    row("replay abc", none, [](TVOutputInfoForm& d) { d.cbLoopTimes.setEditText("abc"); }, times, 0);

    const TStored music = [](const TGSTask& t, const TGSProj&) { return QVariant(QString::fromStdString(t.AudioFile)); };
    // Unchecking the box is enough to drop the file from the task, although the edit was filled
    // with its path when the dialog opened.
    row("music box unchecked clears the file", [](TGSTask& t, TGSProj&) { t.AudioFile = "/music/a.mp3"; },
        [](TVOutputInfoForm& d) { d.cbxMusic.setChecked(false); }, music, QString());
    row("music box checked keeps the file", none,
        [](TVOutputInfoForm& d) {
          d.cbxMusic.setChecked(true);
          d.edtMusic.SetText("/music/b.wav");
        },
        music, QStringLiteral("/music/b.wav"));

    const TStored fps = [](const TGSTask& t, const TGSProj&) { return QVariant(t.FPS); };
    // The list has no 23, so the box is blank after loading, and OK replaces the task's rate with
    // 25 even though nobody touched the control.
    row("frame rate absent from the list stores 25", [](TGSTask& t, TGSProj&) { t.FPS = 23; },
        [](TVOutputInfoForm&) {}, fps, 25);
    row("frame rate item", none, [](TVOutputInfoForm& d) { Select(d.cbFPS, "12"); }, fps, 12);

    const TStored width = [](const TGSTask& t, const TGSProj&) { return QVariant(t.Width); };
    row("custom width", none,
        [](TVOutputInfoForm& d) {
          // Custom has to be chosen before the number is typed: choosing it writes the source size
          // into both edits, which would overwrite a width set earlier.
          d.cbSize.setCurrentIndex(5);
          d.edtW.setText("333");
        },
        width, 333);
    row("width not a number", none,
        [](TVOutputInfoForm& d) {
          d.cbSize.setCurrentIndex(5);
          d.edtW.setText("wide");
        },
        width, 0);
    // The position in the size list is the stored enum value, so reordering the items would change
    // the meaning of saved tasks.
    row("size preset", none, [](TVOutputInfoForm& d) { d.cbSize.setCurrentIndex(3); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(int(t.SizeMode)); }, 3);

    const TStored videoCodec = [](const TGSTask& t, const TGSProj&) { return QVariant(QString::fromStdString(t.VideoCodec)); };
    row("video encoder", none, [](TVOutputInfoForm& d) { Select(d.cbVCoder, "mjpeg"); }, videoCodec,
        QStringLiteral("mjpeg"));
    // With no matching item, OK stores the box's empty text over the task's encoder. The audio
    // encoder below behaves the other way round and keeps the unknown name.
    row("unknown video encoder stores the empty text", [](TGSTask& t, TGSProj&) { t.VideoCodec = "nonesuch"; },
        [](TVOutputInfoForm&) {}, videoCodec, QString());
    const TStored audioCodec = [](const TGSTask& t, const TGSProj&) { return QVariant(QString::fromStdString(t.AudioCodec)); };
    row("unknown audio encoder stays the task's", [](TGSTask& t, TGSProj&) { t.AudioCodec = "nonesuch"; },
        [](TVOutputInfoForm&) {}, audioCodec, QStringLiteral("nonesuch"));
    // The list position is one less than the channel count: index 0 stores 1.
    row("channels", none, [](TVOutputInfoForm& d) { d.cbChannel.setCurrentIndex(0); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(t.AudioChannels); }, 1);
    row("music loop", none, [](TVOutputInfoForm& d) { d.cbxLoop.setChecked(false); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(t.LoopAudio); }, false);
    row("image format", none, [](TVOutputInfoForm& d) { d.cbFormat.setCurrentIndex(0); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(int(t.ImageFormat)); }, 0);
    // 7 matches no item in the quality list, so there is no selection to store and the task keeps
    // its value.
    row("quality out of range stays", [](TGSTask& t, TGSProj&) { t.VideoQuality = framvex::TVQuality(7); },
        [](TVOutputInfoForm&) {}, [](const TGSTask& t, const TGSProj&) { return QVariant(int(t.VideoQuality)); }, 7);

    // Choosing the custom button and the colour must store two fields, so both go into one string:
    // the automatic flag as 0, then the colour in hexadecimal without its leading zeros, "0
    // 332211".
    row("custom background colour", none,
        [](TVOutputInfoForm& d) {
          d.rbBKCustom.setChecked(true);
          d.ceBK.SetSelectedColor(0x00332211);
        },
        [](const TGSTask& t, const TGSProj&) { return QVariant(QStringLiteral("%1 %2").arg(t.AutoBackColor).arg(t.BackColor, 0, 16)); },
        QStringLiteral("0 332211"));

    // Mode and duration are checked together, since switching the mode without storing the time
    // would be only half of the setting. The first row below expects "1 90500000".
    const TStored loop = [](const TGSTask& t, const TGSProj&) {
      return QVariant(QStringLiteral("%1 %2").arg(t.LoopMode).arg(t.LoopDuration));
    };
    row("loop by duration", none,
        [](TVOutputInfoForm& d) {
          d.rbLoopOutput.setChecked(true);
          d.edtDuration.setText("00:01:30.500");
        },
        loop, QStringLiteral("1 %1").arg(90 * kSecond + 500000));
    row("duration partly typed", none,
        [](TVOutputInfoForm& d) {
          d.rbLoopOutput.setChecked(true);
          // Clearing first makes the keys fill the places from the left. The five digits land as
          // 00:01:3_, which reads as 1 minute 30 seconds, or 90 * 1000000 microseconds.
          d.edtDuration.clear();
          QTest::keyClicks(&d.edtDuration, "00013");  // the places left blank count as 0
        },
        loop, QStringLiteral("1 %1").arg(90 * kSecond));
    row("loop by times", none, [](TVOutputInfoForm& d) { d.rbLoopTimes.setChecked(true); },
        [](const TGSTask& t, const TGSProj&) { return QVariant(int(t.LoopMode)); }, 2);

    // The logo belongs to the project and not to a task, so this row reads its second argument.
    // Five fields are joined into one string; the last is 0 because the margin "y" is no number.
    row("logo settings go to the project", none,
        [](TVOutputInfoForm& d) {
          d.cbLogo.setChecked(true);
          d.edtLogo.SetText("/pics/logo.png");
          d.cbLogoPos.setCurrentIndex(4);
          d.edtLogoMarginX.setText("10");
          d.edtLogoMarginY.setText("y");
        },
        [](const TGSTask&, const TGSProj& p) {
          return QVariant(QStringLiteral("%1 %2 %3 %4 %5")
                              .arg(p.UseLogo)
                              .arg(QString::fromStdString(p.LogoFile))
                              .arg(p.LogoPos)
                              .arg(p.LogoMarginX)
                              .arg(p.LogoMarginY));
        },
        QStringLiteral("1 /pics/logo.png 4 10 0"));
  }
  void okStoresWhatTheControlsHold() {
    QFETCH(TTaskSetup, setup);
    QFETCH(TFormEdit, edit);
    QFETCH(TStored, stored);
    QFETCH(QVariant, expected);
    TFixture f;
    setup(*f.Task, f.Project);
    auto form = f.Open();
    edit(*form);
    form->btnOkZiv.click();
    // Checked before the stored value, because a refused OK also leaves the task alone. Without
    // this line a row that expects the task's old value could pass although nothing was saved.
    QCOMPARE(form->result(), int(mrOk));
    QCOMPARE(stored(*f.Task, f.Project), expected);
  }

  // A duration of nothing is asked again on the Loop page, the dialog open; a real one is taken.
  void zeroDurationIsRefused() {
    // The stored 5 seconds differ from each typed value, so they show whether a refused OK has
    // written anything.
    TFixture f;
    f.Task->LoopMode = lmDuration;
    f.Task->LoopDuration = 5 * kSecond;
    auto form = f.Open();
    // Starting on another page makes the jump to the Loop page visible. Only the first round
    // proves it; the second begins where the first ended.
    form->PageControl1.setCurrentIndex(0);
    for (const char* typed : {"", "00:00:00.000"}) {
      // Made anew in each round, so Texts() holds the messages of this click alone and can be
      // compared with a list of exactly one.
      mainwintest::TMsgBoxScript answers;
      form->edtDuration.clear();
      if (*typed) form->edtDuration.setText(QString::fromLatin1(typed));
      form->btnOkZiv.click();
      QCOMPARE(answers.Texts(), QStringList{"The output duration must be longer than 00:00:00.000."});
      QVERIFY(form->result() != int(mrOk));
      QCOMPARE(form->PageControl1.currentWidget(), &form->tsLoop);
      QCOMPARE(f.Task->LoopDuration, 5 * kSecond);
    }
    // A millisecond is a duration.
    mainwintest::TMsgBoxScript answers;
    // The smallest time the field can express, 1 millisecond or 1000 microseconds, sits just above
    // the limit and has to pass without a message.
    form->edtDuration.setText(QStringLiteral("00:00:00.001"));
    form->btnOkZiv.click();
    QVERIFY(answers.Texts().isEmpty());
    QCOMPARE(form->result(), int(mrOk));
    QCOMPARE(f.Task->LoopDuration, int64_t(1000));
  }

  void sizePresetsScaleTheSourceAndCustomShowsIt() {
    TFixture f;
    // Odd sizes bring out the rounding. 301 / 2 = 150.5 gives 150, while 199 / 2 = 99.5 gives 100:
    // halves go to the even neighbour, so neither cutting off nor rounding up would meet both
    // expectations.
    f.Task->SourceWidth = 301;
    f.Task->SourceHeight = 199;
    f.Task->VideoQuality = framvex::vqHigh;
    auto form = f.Open();
    form->cbSize.setCurrentIndex(smHalf);
    QCOMPARE(form->edtW.text(), QStringLiteral("150"));
    QCOMPARE(form->edtH.text(), QStringLiteral("100"));
    QVERIFY(!form->edtW.isEnabled());
    // The automatic rate is worked out for the encoder's size, rounded up to multiples of 4.
    const framvex::TVideoOutputInfo info(framvex::vfAVI);
    const int fps = form->cbFPS.currentText().toInt();
    // Makes sure that the rates for widths 152 and 150 differ once cut to kbps. If they were
    // equal, the next check would pass whichever width the dialog had used.
    QVERIFY(info.VBitrate(152, 100, fps, framvex::vqHigh) / 1000 != info.VBitrate(150, 100, fps, framvex::vqHigh) / 1000);
    QCOMPARE(form->edtBitrate.text(), QString::number(info.VBitrate(152, 100, fps, framvex::vqHigh) / 1000));

    // Custom starts again from the source, 301 x 199, and not from the 150 x 100 that the preset
    // has just shown.
    form->cbSize.setCurrentIndex(smCustom);
    QCOMPARE(form->edtW.text(), QStringLiteral("301"));
    QCOMPARE(form->edtH.text(), QStringLiteral("199"));
    QVERIFY(form->edtW.isEnabled());
    QVERIFY(form->edtH.isEnabled());
    form->cbSize.setCurrentIndex(smTriple);
    QCOMPARE(form->edtW.text(), QStringLiteral("903"));
    QVERIFY(!form->edtH.isEnabled());
  }

  void customQualityKeepsTheTypedRateOthersRecompute() {
    TFixture f;
    auto form = f.Open();
    form->cbVQuality.setCurrentIndex(framvex::vqCustom);
    QVERIFY(form->edtBitrate.isEnabled());
    form->edtBitrate.setText("777");
    // The frame rate enters the automatic rate, so changing it is a moment when a typed 777 could
    // be overwritten.
    form->cbFPS.setCurrentIndex(0);
    QCOMPARE(form->edtBitrate.text(), QStringLiteral("777"));

    form->cbVQuality.setCurrentIndex(framvex::vqHigh);
    QVERIFY(!form->edtBitrate.isEnabled());
    const framvex::TVideoOutputInfo info(framvex::vfAVI);
    // The box holds whole kbps, and OK multiplies what it holds by 1000. What the division cuts
    // off is therefore gone from the stored rate too, which is why the last check compares with
    // expectedKbps * 1000 and not with VBitrate's own result.
    const int expectedKbps = info.VBitrate(320, 240, form->cbFPS.currentText().toInt(), framvex::vqHigh) / 1000;
    QCOMPARE(form->edtBitrate.text(), QString::number(expectedKbps));
    form->btnOkZiv.click();
    QCOMPARE(f.Task->VideoBitrate, expectedKbps * 1000);
  }

  void choosingTheFormatAppliesItsDefaults() {
    TFixture f;
    // The task gets settings of its own, so that the format's defaults can be seen replacing them.
    // The check right after opening shows that loading keeps the task's encoder and applies no
    // defaults.
    f.Task->VideoCodec = "mjpeg";
    f.Task->FPS = 15;
    f.Task->AudioChannels = 1;
    f.Task->AudioBitrate = 96000;
    f.Task->AudioSampleRate = 22050;
    auto form = f.Open();
    QCOMPARE(form->cbVCoder.currentText(), QStringLiteral("mjpeg"));
    // Called directly because the list has a single item: selecting it again would change no index
    // and so send no signal.
    form->cbVFChange();
    const framvex::TVideoOutputInfo info(framvex::vfAVI);
    QCOMPARE(form->cbVCoder.currentText(), QString::fromStdString(info.DefVideoEncoder()));
    QCOMPARE(form->cbFPS.currentText(), QString::fromStdString(info.DefFPS()));
    QCOMPARE(form->cbACoder.currentText(), QString::fromStdString(info.DefAudioEncoder()));
    // The list starts at one channel, so the index is the count less one.
    QCOMPARE(form->cbChannel.currentIndex(), info.DefChannelCount() - 1);
    QCOMPARE(form->edtAudioBitrate.text(), QString::number(info.DefAudioBitrate() / 1000));
    QCOMPARE(form->edtSampleRate.text(), QString::number(info.DefAudioSampleRate()));
    QCOMPARE(form->edtBitrate.text(),
             QString::number(info.VBitrate(320, 240, DefFPSValue(info), framvex::vqHigh) / 1000));
  }

  void hugeTypedSizesDoNotBreakTheRate() {
    TFixture f;
    auto form = f.Open();
    form->cbSize.setCurrentIndex(smCustom);
    // This is the largest int. Rounding it up to a multiple of 4, as is done for the encoder's
    // size, or multiplying it by the height can't be done in int; an overflow could show up as a
    // rate of zero or less.
    form->edtW.setText("2147483647");
    // The form isn't shown, so no focus leaves the edit and the exit handler has to be called by
    // hand.
    form->edtWExit();
    QVERIFY(form->edtBitrate.text().toInt() > 0);
  }

  // Past the encoder's ceiling the rule's rate would only come out of the int range.
  void automaticRateStopsAtTheEncodersCeiling_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("kbps");
    QTest::newRow("a usual frame") << 640 << 480 << "25" << "1997";
    // 1000000 kbps is the ceiling. As 1000000000 bit/s it still fits an int, whose largest value
    // is 2147483647. 8188 is a multiple of 4 already, so rounding for the encoder doesn't enlarge
    // this frame.
    QTest::newRow("the largest frame at 60") << 8188 << 8188 << "60" << "1000000";
    QTest::newRow("beyond the encoder's size") << 20000 << 20000 << "25" << "1000000";
  }
  void automaticRateStopsAtTheEncodersCeiling() {
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, fps);
    QFETCH(QString, kbps);
    TFixture f;
    auto form = f.Open();
    form->cbSize.setCurrentIndex(smCustom);
    Select(form->cbFPS, fps);
    // Both sizes are set before a single exit handler runs, so the rate is worked out once, from
    // the complete pair.
    form->edtW.setText(QString::number(width));
    form->edtH.setText(QString::number(height));
    form->edtHExit();
    QCOMPARE(form->edtBitrate.text(), kbps);
    form->btnOkZivClick();
    QCOMPARE(f.Task->VideoBitrate, kbps.toInt() * 1000);
    // What OK stored is a rate the encoder is handed as it is.
    QCOMPARE(framvex::VideoBitrateProblem(f.Task->VideoCodec, f.Task->VideoBitrate), std::string());
  }

  void typedSpeedIsShownInItsCanonicalForm_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("75") << "75" << "75%";
    // A completing edit box could extend a typed 15 to an entry such as 150% and so change the
    // speed tenfold.
    QTest::newRow("15 is not completed to an item") << "15" << "15%";
    QTest::newRow("abc") << "abc" << "Keep Original";
    QTest::newRow("100") << "100" << "Keep Original";
  }
  void typedSpeedIsShownInItsCanonicalForm() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TFixture f;
    auto form = f.Open();
    form->show();
    // Leaving the box is a focus change, which happens only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->cbSpeed.setFocus();
    // With the old text selected, the first key replaces it. Real key strokes are used because
    // setEditText would go past the completion that the row for 15 is about.
    form->cbSpeed.lineEdit()->selectAll();
    QTest::keyClicks(form->cbSpeed.lineEdit(), typed);
    form->cbSize.setFocus();  // leaving the box
    QCOMPARE(form->cbSpeed.currentText(), shown);
  }

  void applyToAllCopiesTheSettingsToEveryTask() {
    for (const bool applyAll : {false, true}) {
      TFixture f;
      // A copy, not a reference: it has to keep the old values while OK may be changing the task
      // itself.
      const TGSTask before = *f.Other;
      auto form = f.Open();
      form->cbSize.setCurrentIndex(smHalf);
      Select(form->cbVCoder, "mjpeg");
      form->cbSpeed.setEditText("50%");
      form->cbxApplyAll.setChecked(applyAll);
      form->btnOkZiv.click();
      QCOMPARE(f.Task->VideoCodec, std::string("mjpeg"));
      if (applyAll) {
        QCOMPARE(f.Other->VideoCodec, std::string("mjpeg"));
        QCOMPARE(f.Other->Speed, 0.5);
        QCOMPARE(int(f.Other->SizeMode), int(smHalf));
        // Half of this task's own 100 pixels. Copying the edited task's result would give 160, so
        // the size mode is passed on and the width is worked out again for each task.
        QCOMPARE(f.Other->Width, 50);  // its own source, halved
        QCOMPARE(f.Other->InputFile, before.InputFile);
      } else {
        QCOMPARE(f.Other->VideoCodec, before.VideoCodec);
        QCOMPARE(f.Other->Speed, before.Speed);
        QCOMPARE(int(f.Other->SizeMode), int(before.SizeMode));
      }
    }
  }

  void fileChoosersStartAtTheEditsFileAndFillTheEdit_data() {
    QTest::addColumn<int>("chooser");  // 0 music, 1 logo
    QTest::newRow("music") << 0;
    QTest::newRow("logo") << 1;
  }
  void fileChoosersStartAtTheEditsFileAndFillTheEdit() {
    QFETCH(int, chooser);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString current = folder.filePath(chooser == 0 ? "old.mp3" : "old.png");
    const QString chosen = folder.filePath(chooser == 0 ? "new.wav" : "new.jpg");
    // The files may be empty, but they must exist: the chooser preselects the first and accepts
    // the second by name, and the wait below counts exactly these two.
    for (const QString& name : {current, chosen}) {
      QFile file(name);
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TFixture f;
    auto form = f.Open();
    TButtonEdit& edit = chooser == 0 ? form->edtMusic : form->edtLogo;
    edit.SetText(current);
    QString startFolder;
    QStringList preselected;
    // Registered before the button handler is called, because that call doesn't return until the
    // chooser is closed. Everything done with the open dialog has to happen in this callback.
    uitest::WhenModalShown([&](QWidget* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      if (!files) {
        // Some other dialog came up. Closing it lets the blocked call return, and the still empty
        // startFolder then fails the test.
        dialog->close();
        return;
      }
      // As the user meets it: the folder listed, the keyboard in the file name box (where
      // selectFile would leave the text alone), the new name typed there.
      auto* model = files->findChild<QFileSystemModel*>();
      auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(model && name);
      // The model reads the folder in the background, so the rows appear some time after the
      // dialog. Two rows mean that both files are listed.
      QVERIFY(QTest::qWaitFor([&] { return model->rowCount(model->index(folder.path())) == 2; }, kListingGuardMs));
      startFolder = files->directory().absolutePath();
      preselected = files->selectedFiles();
      name->setText(QFileInfo(chosen).fileName());
      // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
      // file dialog's own version still runs.
      static_cast<QDialog*>(files)->accept();
    });
    if (chooser == 0)
      form->edtMusicButtonClick();
    else
      form->edtLogoButtonClick();
    QCOMPARE(startFolder, QDir(folder.path()).absolutePath());
    QCOMPARE(preselected, QStringList{current});
    QCOMPARE(edit.Text(), chosen);
  }

  void cancelWritesNothing() {
    TFixture f;
    // A copy taken before the dialog opens. Each kind of setting is then edited, with applying to
    // all tasks checked, so that anything written before OK would show up in the comparison.
    const TGSTask before = *f.Task;
    auto form = f.Open();
    form->cbSpeed.setEditText("50%");
    form->cbxMusic.setChecked(true);
    form->edtMusic.SetText("/music/a.mp3");
    form->cbLogo.setChecked(true);
    form->cbQuality.setEditText("10");
    form->cbxApplyAll.setChecked(true);
    form->btnCancelZiv.click();
    QCOMPARE(form->result(), int(mrCancel));
    QCOMPARE(f.Task->Speed, before.Speed);
    QCOMPARE(f.Task->AudioFile, before.AudioFile);
    QCOMPARE(int(f.Task->ImageQuality), int(before.ImageQuality));
    QVERIFY(!f.Project.UseLogo);
  }

  void openingFunctionRunsModallyAndFreesTheDialog_data() {
    QTest::addColumn<int>("answer");  // 0 OK button, 1 Cancel button, 2 Esc
    QTest::addColumn<bool>("result");
    QTest::newRow("OK") << 0 << true;
    QTest::newRow("Cancel") << 1 << false;
    QTest::newRow("Esc") << 2 << false;
  }
  void openingFunctionRunsModallyAndFreesTheDialog() {
    QFETCH(int, answer);
    QFETCH(bool, result);
    TFixture f;
    QString seenTitle;
    // Set up ahead of ShowVOutputInfoForm, which blocks until the dialog has been answered. The
    // speed is changed in all three cases, so only the way of closing decides whether it is
    // stored.
    uitest::WhenModalShown([&](QWidget* dialog) {
      seenTitle = dialog->windowTitle();
      auto& form = static_cast<TVOutputInfoForm&>(*dialog);
      form.cbSpeed.setEditText("200%");
      if (answer == 0) form.btnOkZiv.click();
      if (answer == 1) form.btnCancelZiv.click();
      // The key goes to a control and not to the dialog, as it would for a user. The list has
      // nothing open to close, so Esc travels up to the dialog, which cancels.
      if (answer == 2) QTest::keyClick(&form.cbVF, Qt::Key_Escape);
    });
    QCOMPARE(ShowVOutputInfoForm(f.Project, *f.Task), result);
    QCOMPARE(seenTitle, QStringLiteral("Output setting"));
    // OK stores 200% as 2.0. After Cancel or Esc the speed is still the 0 the task was made with.
    QCOMPARE(f.Task->Speed, result ? 2.0 : 0.0);
    QCoreApplication::processEvents();
    // topLevelWidgets() includes hidden windows, so a dialog that was closed but not freed would
    // be found here.
    for (QWidget* window : QApplication::topLevelWidgets()) QVERIFY(!qobject_cast<TVOutputInfoForm*>(window));
  }

  void tabOrderFollowsEachPageFromTopToBottom_data() { AddPageRows(); }
  void tabOrderFollowsEachPageFromTopToBottom() {
    QFETCH(int, page);
    TFixture f;
    // Every option that unlocks controls is on, because disabled and hidden controls drop out of
    // the tab chain. The duration edit needs its loop mode in order to be shown, and only page 4
    // holds it.
    f.Task->AudioFile = "/music/a.mp3";
    f.Task->VideoQuality = framvex::vqCustom;
    f.Task->SizeMode = smCustom;
    f.Task->AutoBackColor = false;
    f.Project.UseLogo = true;
    f.Task->LoopMode = page == 4 ? lmDuration : lmNone;
    auto form = f.ShowPage(page);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // A tab widget hands its focus to its tab bar. The walk has to start at the widget that really
    // takes the focus, or the first element wouldn't match.
    QWidget* tabs = form->PageControl1.focusProxy() ? form->PageControl1.focusProxy() : &form->PageControl1;
    const QList<QWidget*> chain = dialogtest::TabChain(tabs);
    QVERIFY(chain.size() >= 4);
    QCOMPARE(chain.first(), tabs);
    QCOMPARE(chain.last(), static_cast<QWidget*>(&form->btnCancelZiv));
    // The helper answers with a description of the first misplaced control, or with an empty
    // string. Comparing the strings puts that description into the failure message.
    QCOMPARE(dialogtest::ReadingOrderFault(chain), QString());
    if (page == 0) QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&form->cbVF));
    // Every control of the page is reachable.
    int reachable = 0;
    // Counts what a user could reach with Tab. Widgets with a focus proxy are left out because the
    // proxy takes the focus for them and is looked at in its own right.
    for (QWidget* w : form->PageControl1.widget(page)->findChildren<QWidget*>())
      if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
        ++reachable;
        QVERIFY2(chain.contains(w), qPrintable(w->objectName() + " " + w->parentWidget()->objectName()));
      }
    // Without this, a page whose controls were all filtered out would pass with nothing checked.
    QVERIFY(reachable > 0);
  }

  void everyTextFitsItsControl_data() { AddPageRows(); }
  void everyTextFitsItsControl() {
    QFETCH(int, page);
    TFixture f;
    // Shows the duration edit, which is hidden under the other loop modes and would then be
    // skipped below.
    f.Task->LoopMode = lmDuration;
    auto form = f.ShowPage(page);
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QWidget* sheet = form->PageControl1.widget(page);
    QList<QWidget*> controls = sheet->findChildren<QWidget*>();
    // This check box stands outside the pages, so searching the page doesn't find it.
    controls << &form->cbxApplyAll;
    for (QWidget* w : controls) {
      if (!w->isVisible()) continue;
      const QString name = w->objectName();
      // geometry() is given in the parent's coordinates, so the area to stay within starts at 0, 0
      // and has the parent's size.
      const QRect inParent(QPoint(0, 0), w->parentWidget()->size());
      QVERIFY2(inParent.contains(w->geometry()), qPrintable(name));
      if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
        QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(name));
      // Every item of a drop-down, not only the one shown now.
      if (auto* combo = qobject_cast<QComboBox*>(w))
        QVERIFY2(uitest::ClippedComboItems(combo).isEmpty(), qPrintable(name + ": " + uitest::ClippedComboItems(combo).join(", ")));
    }
    // Labels never cover the control they name.
    for (QLabel* label : sheet->findChildren<QLabel*>())
      if (label->buddy()) QVERIFY2(!label->geometry().intersects(label->buddy()->geometry()), qPrintable(label->objectName()));
    QVERIFY(QRect(QPoint(0, 0), form->size()).contains(form->PageControl1.geometry()));
  }
};

// Creates the QApplication that widgets need and runs the private slots. A slot ending in _data
// runs before the one it is named after and supplies its rows. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(VOutputInfoFrmTest)
#include "VOutputInfoFrmTest.moc"
