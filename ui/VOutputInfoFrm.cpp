/*
 * Edits the output settings of one task, together with the logo settings of its project, on five
 * tabbed pages. SetTask has to come first, then LoadFromTask fills the controls, mostly without
 * signals so that stored values are not recalculated. While the user works, changes of format,
 * frame rate, quality or size meet in UpdateAutoBitrate, which keeps the shown bitrate in step
 * unless the quality is Custom. OK checks the loop duration and then SaveToTask writes everything
 * back, so the task and project stay untouched until then.
 */
#include "VOutputInfoFrm.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <type_traits>

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>

#include "ChoiceLists.h"
#include "ChooserFolder.h"
#include "DesignLayout.h"
#include "DialogValues.h"
#include "MsgBox.h"
#include "UIUtils.h"
#include "TaskDefaults.h"
#include "util/Rounding.h"
#include "video/VideoOutputInfo.h"

namespace tolbex {

using namespace design;

const QString TVOutputInfoForm::kMusicFilter = QStringLiteral("Audio File(*.mp3;*.wav;*.wma) (*.mp3 *.wav *.wma)");
const QString TVOutputInfoForm::kLogoFilter = QStringLiteral(
    "Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All(*.*) (*)");

// Translated at each call, since a static string is built before the program can install a
// translator. Qt takes the patterns from the last pair of parentheses, separated by spaces; the
// pair before it is only part of the name shown.
QString TVOutputInfoForm::MusicFilter() { return tr("Audio File(*.mp3;*.wav;*.wma) (*.mp3 *.wav *.wma)"); }
QString TVOutputInfoForm::LogoFilter() {
  return tr("Image files (*.bmp *.dib *.jpg *.jpeg *.jpe *.jfif *.tif *.tiff *.png *.gif);;All(*.*) (*)");
}

namespace {

// Empty parts are dropped, so "a;;b;" gives two names and an empty list gives none.
QStringList SplitNames(const std::string& list) {
  return QString::fromStdString(list).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Both numbers are changes, not positions. Equal and opposite values move the left edge and keep
// the right one: x 304 and width 73 with 12 and -12 become 316 and 61, ending at 377 as before.
void Nudge(QWidget& control, int left, int width) {
  control.setGeometry(control.x() + left, control.y(), control.width() + width, control.height());
}

}  // namespace

TVOutputInfoForm::TVOutputInfoForm(QWidget* parent) : TBaseUIForm(parent) {
  SetCaption(tr("Output setting"));
  SetDesignClientSize(kClientWidth, kClientHeight);
  setMinimumSize(kMinWidth, kMinHeight);
  SetDesignBounds(&btnOkZiv, 276, 333, 71, 23, akRight | akBottom);
  SetDesignBounds(&btnCancelZiv, 364, 333, 71, 23, akRight | akBottom);

  NameComponents();
  cbxApplyAll.setParent(this);
  cbxApplyAll.setText(tr("Apply to all tasks"));
  // On the OK button's line, a few pixels lower than designed so that the texts line up.
  SetDesignBounds(&cbxApplyAll, 26, 332 + 3, std::max(129, cbxApplyAll.sizeHint().width()), kCheckHeight,
                  akLeft | akBottom);

  PageControl1.setParent(this);
  PageControl1.setAccessibleName(tr("Output settings"));
  SetDesignBounds(&PageControl1, 26, 48, 409, 265);
  // The numbers in the sheets' names do not follow the order of the tabs. Code that needs a
  // certain page should name its widget, as btnOkZivClick does; index 0 is the video page.
  PageControl1.addTab(&TabSheet1, tr("Video"));
  PageControl1.addTab(&TabSheet3, tr("Audio"));
  PageControl1.addTab(&TabSheet2, tr("Image"));
  PageControl1.addTab(&TabSheet4, tr("Logo"));
  PageControl1.addTab(&tsLoop, tr("Loop"));

  BuildVideoPage();
  BuildAudioPage();
  BuildImagePage();
  BuildLogoPage();
  BuildLoopPage();
  NameUnlabelledFields();
  // Connected only after the pages are built, so the texts and checks set while building run no
  // handler.
  ConnectHandlers();
  SetTabOrder();
  cbVF.setFocus();
}

// The strings are written by hand beside the members, so renaming a member does not rename its
// component.
void TVOutputInfoForm::NameComponents() {
  // Skin files and tests find components by these names.
  const std::pair<QWidget*, const char*> components[] = {
      {&cbxApplyAll, "cbxApplyAll"},
      {&PageControl1, "PageControl1"},
      {&TabSheet1, "TabSheet1"},
      {&TabSheet3, "TabSheet3"},
      {&TabSheet2, "TabSheet2"},
      {&TabSheet4, "TabSheet4"},
      {&tsLoop, "tsLoop"},
      {&Label2, "Label2"},
      {&cbVF, "cbVF"},
      {&Label17, "Label17"},
      {&cbVCoder, "cbVCoder"},
      {&Label3, "Label3"},
      {&cbFPS, "cbFPS"},
      {&Label7, "Label7"},
      {&edtW, "edtW"},
      {&Label8, "Label8"},
      {&edtH, "edtH"},
      {&cbSize, "cbSize"},
      {&Label4, "Label4"},
      {&cbVQuality, "cbVQuality"},
      {&edtBitrate, "edtBitrate"},
      {&Label9, "Label9"},
      {&Label23, "Label23"},
      {&cbSpeed, "cbSpeed"},
      {&Label1, "Label1"},
      {&rbBKAudo, "rbBKAudo"},
      {&rbBKCustom, "rbBKCustom"},
      {&ceBK, "ceBK"},
      {&rbMusic, "rbMusic"},
      {&cbxMusic, "cbxMusic"},
      {&Label15, "Label15"},
      {&edtMusic, "edtMusic"},
      {&cbxLoop, "cbxLoop"},
      {&Label16, "Label16"},
      {&cbACoder, "cbACoder"},
      {&Label18, "Label18"},
      {&cbChannel, "cbChannel"},
      {&Label22, "Label22"},
      {&edtAudioBitrate, "edtAudioBitrate"},
      {&Label19, "Label19"},
      {&Label21, "Label21"},
      {&edtSampleRate, "edtSampleRate"},
      {&Label20, "Label20"},
      {&Label5, "Label5"},
      {&cbFormat, "cbFormat"},
      {&Label6, "Label6"},
      {&cbQuality, "cbQuality"},
      {&rbLogo, "rbLogo"},
      {&cbLogo, "cbLogo"},
      {&Label13, "Label13"},
      {&edtLogo, "edtLogo"},
      {&Label10, "Label10"},
      {&cbLogoPos, "cbLogoPos"},
      {&Label11, "Label11"},
      {&edtLogoMarginX, "edtLogoMarginX"},
      {&Label12, "Label12"},
      {&edtLogoMarginY, "edtLogoMarginY"},
      {&Label14, "Label14"},
      {&rbLoopOutput, "rbLoopOutput"},
      {&edtDuration, "edtDuration"},
      {&rbLoopTimes, "rbLoopTimes"},
      {&cbLoopTimes, "cbLoopTimes"},
      {&rbNoLoop, "rbNoLoop"},
  };
  for (const auto& [widget, name] : components) widget->setObjectName(QLatin1String(name));
}

void TVOutputInfoForm::NameUnlabelledFields() {
  // Fields whose label stands for a group of them, or that follow a choice instead of a label.
  const std::pair<QWidget*, QString> names[] = {
      {&edtW, tr("Width")},
      {&edtH, tr("Height")},
      {&cbSize, tr("Size preset")},
      {&edtBitrate, tr("Video bitrate (kbps)")},
      {&ceBK, tr("Background color")},
      {&edtDuration, tr("Output duration")},
      {&cbLoopTimes, tr("Replay times")},
  };
  for (const auto& [field, name] : names) {
    field->setAccessibleName(name);
    // In an editable combo box the focus sits in the inner line edit, so the name has to reach
    // that as well as the field itself.
    NameInnerEdit(*field, name);
  }
}

// The rows lie 32 pixels apart, from 25 down to 185. Each field is placed before its label because
// the label is positioned from the field.
void TVOutputInfoForm::BuildVideoPage() {
  QWidget& page = TabSheet1;
  Place(cbVF, page, 72, 25, 305);
  cbVF.setMaxVisibleItems(16);
  PlaceLabelBefore(Label2, cbVF, tr("Format"));

  Place(cbVCoder, page, 72, 57, 137);
  PlaceLabelBefore(Label17, cbVCoder, tr("Encoder"));
  Place(cbFPS, page, 304, 57, 73);
  PlaceLabelBefore(Label3, cbFPS, tr("Frame rate"));

  for (TzvoEdit* edit : {&edtW, &edtH}) {
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setText(QStringLiteral("0"));
  }
  Place(edtW, page, 72, 89, 57);
  PlaceLabelBefore(Label7, edtW, tr("Size"));
  Place(edtH, page, 152, 89, 57);
  Label8.setParent(&page);
  Label8.setText(QStringLiteral("x"));
  Label8.setAlignment(Qt::AlignCenter);
  // Fills the gap between the two size fields exactly: the width field ends at 72 + 57 = 129, and
  // 23 more pixels reach the height field at 152.
  Label8.setGeometry(129, 89, 23, kEditHeight);
  Place(cbSize, page, 216, 89, 161);
  // The item's index is stored as the task's SizeMode, so the order must match that enumeration.
  // Custom must stay last, because cbSizeChange recognises it by count - 1.
  MakeList(cbSize, {tr("1/4 Original size"), tr("1/2 Original size"),
                    tr("Original size"), tr("2x Original size"),
                    tr("3x Original size"), tr("Custom")});

  Place(cbVQuality, page, 72, 121, 77);
  // The index doubles as the TVQuality value, and the last item is taken for Custom by
  // cbVQualityChange and UpdateAutoBitrate.
  MakeList(cbVQuality, VideoQualityChoices());
  PlaceLabelBefore(Label4, cbVQuality, tr("Bitrate"));
  Place(edtBitrate, page, 152, 121, 57);
  edtBitrate.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceLabelAfter(Label9, edtBitrate, tr("kbps"));

  Place(cbSpeed, page, 72, 153, 137);
  // The first item must remain the one for the original speed: GetSpeed passes its text on as the
  // wording for that speed, and SetSpeed selects it by index 0.
  MakeEditable(cbSpeed, {tr("Keep Original"), QStringLiteral("20%"), QStringLiteral("50%"),
                         QStringLiteral("150%"), QStringLiteral("200%"), QStringLiteral("300%")});
  PlaceLabelBefore(Label23, cbSpeed, tr("Speed"));

  PlaceButton(rbBKAudo, page, tr("Auto"), 125, 188);
  // The second argument is a note for translators that keeps this "Custom" apart from the one in
  // the size list.
  PlaceButton(rbBKCustom, page, tr("Custom", "background colour"), 183, 188);
  rbBKAudo.setChecked(true);
  Place(ceBK, page, 249, 185, 128);
  Label1.setParent(&page);
  Label1.setText(tr("Background color"));
  Label1.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  {
    // On the radio buttons' line, which sits a little lower than the colour button's.
    const int width = QFontMetrics(Label1.font()).horizontalAdvance(Label1.text()) + 4;
    // The width is taken off the left side, so the text ends at 125 - kLabelGap in every language
    // and a longer translation grows to the left.
    Label1.setGeometry(125 - kLabelGap - width, 188 - 2, width, kCheckHeight + 4);
  }
}

void TVOutputInfoForm::BuildAudioPage() {
  QWidget& page = TabSheet3;
  PlaceCheckedFrame(rbMusic, cbxMusic, page, tr("Background music"));

  QWidget& group = rbMusic;
  // The left column's fields start where its longest label ends: the design's place, or
  // further right for the longer words of other languages.
  const QString music = tr("Music");
  const QString encoder = tr("Encoder");
  const QString bitrate = tr("Bitrate");
  const QFontMetrics metrics(Label15.font());
  int labels = 0;
  for (const QString& text : {music, encoder, bitrate}) labels = std::max(labels, metrics.horizontalAdvance(text) + 4);
  // With labels that need 74 pixels, left is 74 and shift is 14; with shorter ones the fields stay
  // at 60 and shift is 0.
  const int left = std::max(60, labels + kLabelGap + 2);
  const int shift = left - 60;
  PlaceButton(cbxLoop, group, tr("Loop"), 310, 26);
  // A longer word for Loop takes its room from the music box.
  const int loopOverflow = std::max(0, cbxLoop.geometry().right() + 6 - group.width());
  cbxLoop.move(cbxLoop.x() - loopOverflow, cbxLoop.y());
  // The width gives up both shifts. With shift 14 the box runs from 74 for 223 pixels and still
  // ends at 297, as 60 + 237 does. With an overflow of 12 it ends at 285 and the Loop box starts
  // at 298, which keeps the 13 pixels between them.
  Place(edtMusic, group, left, 24, 237 - shift - loopOverflow);
  PlaceLabelBefore(Label15, edtMusic, music);

  Place(cbACoder, group, left, 56, 101);
  PlaceLabelBefore(Label16, cbACoder, encoder);
  Place(cbChannel, group, 248, 56, 105);
  // The index is the channel count less one, so Single must come first and Double second; loading
  // subtracts one and saving adds it again.
  MakeList(cbChannel, {tr("Single Channel"), tr("Double Channel")});
  PlaceLabelBefore(Label18, cbChannel, tr("Channel"));

  Place(edtAudioBitrate, group, left, 89, 69);
  edtAudioBitrate.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceLabelBefore(Label22, edtAudioBitrate, bitrate);
  PlaceLabelAfter(Label19, edtAudioBitrate, tr("kbps"));
  Place(edtSampleRate, group, 248, 89, 81);
  edtSampleRate.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceLabelBefore(Label21, edtSampleRate, tr("Sample rate"));
  PlaceLabelAfter(Label20, edtSampleRate, tr("hz"));
}

void TVOutputInfoForm::BuildImagePage() {
  QWidget& page = TabSheet2;
  Place(cbFormat, page, 100, 25, 101);
  // The index is stored as the task's ImageFormat, so the shared list must keep the order of that
  // enumeration.
  MakeList(cbFormat, ImageFormatChoices());
  PlaceLabelBefore(Label5, cbFormat, tr("Image format"));
  Place(cbQuality, page, 100, 65, 101);
  MakeEditable(cbQuality, ImageQualityChoices());
  PlaceLabelBefore(Label6, cbQuality, tr("Image quality"));
}

void TVOutputInfoForm::BuildLogoPage() {
  QWidget& page = TabSheet4;
  PlaceCheckedFrame(rbLogo, cbLogo, page, tr("Use custom logo"));

  QWidget& group = rbLogo;
  Place(edtLogo, group, 60, 24, 293);
  PlaceLabelBefore(Label13, edtLogo, tr("Logo"));
  // The items go in before the box is placed, because sizeHint measures them. Their order is the
  // stored LogoPos.
  MakeList(cbLogoPos, {tr("Top Left"), tr("Top Right"), tr("Bottom Left"),
                       tr("Bottom Right"), tr("Center")});
  // Wide enough for the longest position, which the design's 85 pixels cut.
  Place(cbLogoPos, group, 60, 56, std::max(85, cbLogoPos.sizeHint().width()));
  PlaceLabelBefore(Label10, cbLogoPos, tr("Position"));
  Place(edtLogoMarginX, group, 220, 56, 37);
  PlaceLabelBefore(Label11, edtLogoMarginX, tr("MarginX"));
  Place(edtLogoMarginY, group, 316, 56, 37);
  PlaceLabelBefore(Label12, edtLogoMarginY, tr("MarginY"));
  for (TzvoEdit* edit : {&edtLogoMarginX, &edtLogoMarginY}) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Label14.setParent(&group);
  Label14.setText(tr("Note: Logo setting will take effect to all tasks"));
  Label14.setGeometry(60, 86, QFontMetrics(Label14.font()).horizontalAdvance(Label14.text()) + 4, 16);
}

void TVOutputInfoForm::BuildLoopPage() {
  QWidget& page = tsLoop;
  PlaceButton(rbLoopOutput, page, tr("Loop (specify output duration)"), 24, 26);
  Place(edtDuration, page, 203, 23, 77);
  PlaceButton(rbLoopTimes, page, tr("Loop (specify replay times)"), 24, 58);
  Place(cbLoopTimes, page, 190, 55, 83);
  MakeEditable(cbLoopTimes, {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                             QStringLiteral("4")});
  PlaceButton(rbNoLoop, page, tr("No loop"), 24, 90);
  // The radio buttons on a page exclude one another, so LoadFromTask only has to check the one it
  // wants.
  rbNoLoop.setChecked(true);
}

// Index changes and toggles signal for code as well as for the user, which is why loading goes
// through QuietSetValue. The line edits use editingFinished, which comes with Enter or loss of
// focus, so the bitrate is not recalculated at each keystroke and setText does not trigger it.
void TVOutputInfoForm::ConnectHandlers() {
  connect(&cbVF, &QComboBox::currentIndexChanged, this, [this] { cbVFChange(); });
  connect(&cbFPS, &QComboBox::currentIndexChanged, this, [this] { cbFPSChange(); });
  connect(&cbVQuality, &QComboBox::currentIndexChanged, this, [this] { cbVQualityChange(); });
  connect(&cbSize, &QComboBox::currentIndexChanged, this, [this] { cbSizeChange(); });
  connect(&edtW, &QLineEdit::editingFinished, this, [this] { edtWExit(); });
  connect(&edtH, &QLineEdit::editingFinished, this, [this] { edtHExit(); });
  // Needs MakeEditable to have run on cbSpeed: a combo box that is not editable has no line edit
  // and returns null here.
  connect(cbSpeed.lineEdit(), &QLineEdit::editingFinished, this, [this] { cbSpeedExit(); });
  connect(&rbBKAudo, &QRadioButton::toggled, this, [this] { rbBKAudoClick(); });
  connect(&rbBKCustom, &QRadioButton::toggled, this, [this] { rbBKAudoClick(); });
  connect(&cbxMusic, &QCheckBox::toggled, this, [this] { cbxMusicClick(); });
  connect(&edtMusic, &TButtonEdit::ButtonClicked, this, [this] { edtMusicButtonClick(); });
  connect(&cbLogo, &QCheckBox::toggled, this, [this] { cbLogoClick(); });
  connect(&edtLogo, &TButtonEdit::ButtonClicked, this, [this] { edtLogoButtonClick(); });
  for (QRadioButton* radio : {&rbLoopOutput, &rbLoopTimes, &rbNoLoop})
    connect(radio, &QRadioButton::toggled, this, [this] { rbNoLoopClick(); });
}

void TVOutputInfoForm::SetTabOrder() {
  // Reading order: the page tabs, each page from top to bottom and left to right, then the
  // row of the window's own buttons.
  ChainTabOrder({
      &PageControl1, &cbVF, &cbVCoder, &cbFPS, &edtW, &edtH, &cbSize, &cbVQuality, &edtBitrate, &cbSpeed,
      &rbBKAudo, &rbBKCustom, &ceBK,
      &cbxMusic, &edtMusic.Edit(), &edtMusic.Button(), &cbxLoop, &cbACoder, &cbChannel, &edtAudioBitrate,
      &edtSampleRate,
      &cbFormat, &cbQuality,
      &cbLogo, &edtLogo.Edit(), &edtLogo.Button(), &cbLogoPos, &edtLogoMarginX, &edtLogoMarginY,
      &rbLoopOutput, &edtDuration, &rbLoopTimes, &cbLoopTimes, &rbNoLoop,
      &cbxApplyAll, &btnOkZiv, &btnCancelZiv});
}

void TVOutputInfoForm::showEvent(QShowEvent* event) {
  TBaseUIForm::showEvent(event);
  // The check boxes in the frames' top lines hide the line behind their text with the
  // colour of the page as the style paints it.
  const QPoint paneSpot = TabSheet1.mapTo(&PageControl1, QPoint(4, 4));
  // One pixel, four in from the page's corner, is enough for the colour. Reading it at each show
  // also picks up a style that changed while the window was hidden.
  const QImage pane = PageControl1.grab(QRect(paneSpot, QSize(1, 1))).toImage();
  if (!pane.isNull()) {
    for (QCheckBox* box : {&cbxMusic, &cbLogo}) {
      // palette() gives a copy to change, so it has to be set again to take effect.
      QPalette colours = box->palette();
      colours.setColor(QPalette::Window, pane.pixelColor(0, 0));
      box->setPalette(colours);
    }
  }
}

void TVOutputInfoForm::FormCreate() {
  // Filling the format list once is enough, and it has to happen before LoadFromTask, which can
  // only select a format that is listed.
  if (IsFormCreated()) return;
  TBaseUIForm::FormCreate();
  FillVideoFormatList(&cbVF);
  PageControl1.setCurrentIndex(0);
}

void TVOutputInfoForm::LayoutLargeFonts() {
  // The base goes first, because the nudges are relative to the positions it leaves.
  TBaseUIForm::LayoutLargeFonts();
  Nudge(cbFPS, 12, -12);
  Nudge(rbBKAudo, 4, 0);
  // Moving by 4 and widening by 8 shifts the right edge by 12. The colour button therefore starts
  // 12 later and loses 12 in width, so its right edge stays.
  Nudge(rbBKCustom, 4, 8);
  Nudge(ceBK, 12, -12);
  Nudge(cbxMusic, 0, 8);
  Nudge(edtMusic, 8, -8);
  Nudge(cbACoder, 8, -24);
  // The field's right edge moves by 8 - 24 = -16, and Label19, the unit behind it, follows by the
  // same -16.
  Nudge(edtAudioBitrate, 8, -24);
  Nudge(Label19, -16, 0);
  Nudge(Label18, -12, 0);
  Nudge(Label21, -12, 0);
  Nudge(cbLogo, 0, 8);
  Nudge(edtLogoMarginX, 4, -4);
  Nudge(edtLogoMarginY, 4, -4);
  Nudge(rbLoopOutput, 0, 12);
  Nudge(rbLoopTimes, 0, 12);
  Nudge(edtDuration, 12, 8);
  Nudge(cbLoopTimes, 12, 0);
}

void TVOutputInfoForm::FillFormatChoices(framvex::TVideoFormat format) {
  const framvex::TVideoOutputInfo info(format);
  for (auto [combo, names] : {std::pair{&cbVCoder, info.AvailableVideoEncoder()},
                              std::pair{&cbFPS, info.AvailableFPS()},
                              std::pair{&cbACoder, info.AvailableAudioEncoder()}}) {
    // Clearing and filling both change the current index. Without the blocker cbFPSChange would
    // recalculate the bitrate from a half-filled list. It covers one combo box and ends with each
    // pass, and the caller has to select the wanted entries afterwards.
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(SplitNames(names));
  }
}

// Searches the lists that FillFormatChoices has just filled, so it must follow it. A name that is
// not listed gives -1, which clears the selection. The frame rate is set quietly because
// cbVFChange recalculates the bitrate once at the end.
void TVOutputInfoForm::ApplyFormatDefaults(framvex::TVideoFormat format) {
  const framvex::TVideoOutputInfo info(format);
  QuietSetValue(&cbVCoder, cbVCoder.findText(QString::fromStdString(info.DefVideoEncoder())));
  QuietSetValue(&cbFPS, cbFPS.findText(QString::fromStdString(info.DefFPS())));
  QuietSetValue(&cbACoder, cbACoder.findText(QString::fromStdString(info.DefAudioEncoder())));
  cbChannel.setCurrentIndex(info.DefChannelCount() - 1);
  edtAudioBitrate.setText(BpsToKbpsText(info.DefAudioBitrate()));
  edtSampleRate.setText(QString::number(info.DefAudioSampleRate()));
}

void TVOutputInfoForm::UpdateAutoBitrate() {
  if (cbVQuality.currentIndex() == cbVQuality.count() - 1) return;  // Custom: the typed rate stays
  // SaveToTask falls back to the same 25, so the bitrate shown is worked out for the frame rate
  // that will be stored; change both together.
  const int fps = NumberOrDefault(cbFPS.currentText(), 25);
  const int bitrate = framvex::DefaultBitrate(GetSelectedVideoFormat(&cbVF), NumberOrDefault(edtW.text(), 0),
                                              NumberOrDefault(edtH.text(), 0), fps,
                                              static_cast<framvex::TVQuality>(cbVQuality.currentIndex()));
  edtBitrate.setText(BpsToKbpsText(bitrate));
}

double TVOutputInfoForm::GetSpeed() const { return SpeedFromText(cbSpeed.currentText(), cbSpeed.itemText(0)); }

void TVOutputInfoForm::SetSpeed(double speed) {
  if (IsOriginalSpeed(speed))
    QuietSetValue(&cbSpeed, 0);
  else
    cbSpeed.setEditText(SpeedPercentText(speed));
}

// The format comes first, because a change of it refills the encoder and frame rate lists and puts
// in the format's defaults, which the task's own values then replace. FillFormatChoices is also
// called directly, since selecting the format that is already current sends no signal.
void TVOutputInfoForm::LoadFromTask() {
  if (!FTask || !FProject) return;
  const TGSTask& task = *FTask;
  const TGSProj& project = *FProject;

  SelectVideoFormat(&cbVF, task.VideoFormat);
  FillFormatChoices(task.VideoFormat);
  QuietSetValue(&cbVCoder, QString::fromStdString(task.VideoCodec));
  QuietSetValue(&cbVQuality, static_cast<int>(task.VideoQuality));
  edtBitrate.setText(BpsToKbpsText(task.VideoBitrate));
  // The quiet setters skip the handlers, so the enabled states those would set are set here by
  // hand, as for the colour and the size fields below.
  edtBitrate.setEnabled(task.VideoQuality == framvex::vqCustom);
  QuietSetValue(&edtW, QString::number(task.Width));
  QuietSetValue(&edtH, QString::number(task.Height));
  QuietSetValue(&cbSize, static_cast<int>(task.SizeMode));
  // Passed as text on purpose: an integer would select by index, so a rate of 25 would ask for the
  // item at index 25 instead of the one reading "25".
  QuietSetValue(&cbFPS, QString::number(task.FPS));
  QuietSetValue(&ceBK, static_cast<uint>(task.BackColor));
  QuietSetValue(&rbBKAudo, task.AutoBackColor);
  QuietSetValue(&rbBKCustom, !task.AutoBackColor);
  ceBK.setEnabled(!task.AutoBackColor);
  edtW.setEnabled(task.SizeMode == smCustom);
  edtH.setEnabled(task.SizeMode == smCustom);
  SetSpeed(task.Speed);

  const QString audioFile = QString::fromStdString(task.AudioFile);
  edtMusic.SetText(audioFile);
  // The task has no separate flag for music: a path means ticked. SaveToTask keeps to this by
  // storing an empty path when the box is not ticked.
  QuietSetValue(&cbxMusic, !audioFile.isEmpty());
  cbxLoop.setChecked(task.LoopAudio);
  cbACoder.setCurrentIndex(cbACoder.findText(QString::fromStdString(task.AudioCodec)));
  cbChannel.setCurrentIndex(task.AudioChannels - 1);
  edtAudioBitrate.setText(BpsToKbpsText(task.AudioBitrate));
  edtSampleRate.setText(QString::number(task.AudioSampleRate));
  EnableChildren(&rbMusic, !audioFile.isEmpty());

  QuietSetValue(&cbFormat, static_cast<int>(task.ImageFormat));
  QuietSetValue(&cbQuality, QString::number(task.ImageQuality));

  // The logo fields come from the project, not from the task, so they are shared by its tasks.
  QuietSetValue(&cbLogo, project.UseLogo);
  EnableChildren(&rbLogo, project.UseLogo);
  edtLogo.SetText(QString::fromStdString(project.LogoFile));
  cbLogoPos.setCurrentIndex(project.LogoPos);
  edtLogoMarginX.setText(QString::number(project.LogoMarginX));
  edtLogoMarginY.setText(QString::number(project.LogoMarginY));

  switch (task.LoopMode) {
    case lmDuration: rbLoopOutput.setChecked(true); break;
    case lmTimes: rbLoopTimes.setChecked(true); break;
    default: rbNoLoop.setChecked(true); break;
  }
  edtDuration.setText(DurationText(task.LoopDuration));
  cbLoopTimes.setEditText(QString::number(task.LoopTimes));
  // rbNoLoop is already checked when the form is built, so checking it again sends no toggle. This
  // call makes sure the two loop fields are shown or hidden to match.
  rbNoLoopClick();
}

void TVOutputInfoForm::SaveToTask() {
  if (!FTask || !FProject) return;
  TGSTask& task = *FTask;
  TGSProj& project = *FProject;
  // A list without a selection (a stored value outside its items) leaves that value as it
  // was rather than writing an index of -1 into it.
  auto selected = [](const QComboBox& combo, auto& field) {
    // decltype of the parameter is a reference type, so the reference is removed before the cast.
    // One lambda can then fill fields of different types from an index.
    if (combo.currentIndex() >= 0) field = static_cast<std::remove_reference_t<decltype(field)>>(combo.currentIndex());
  };

  task.VideoFormat = GetSelectedVideoFormat(&cbVF);
  task.VideoCodec = cbVCoder.currentText().toStdString();
  selected(cbVQuality, task.VideoQuality);
  // Stored for each quality, not just Custom, since the field also holds the rate that
  // UpdateAutoBitrate worked out.
  task.VideoBitrate = KbpsTextToBps(edtBitrate.text());
  task.Width = NumberOrDefault(edtW.text(), 0);
  task.Height = NumberOrDefault(edtH.text(), 0);
  selected(cbSize, task.SizeMode);
  task.FPS = NumberOrDefault(cbFPS.currentText(), 25);
  task.AutoBackColor = rbBKAudo.isChecked();
  task.BackColor = ceBK.SelectedColor();
  task.Speed = GetSpeed();

  task.AudioFile = cbxMusic.isChecked() ? edtMusic.Text().toStdString() : std::string();
  task.LoopAudio = cbxLoop.isChecked();
  if (cbACoder.currentIndex() >= 0) task.AudioCodec = cbACoder.currentText().toStdString();
  if (cbChannel.currentIndex() >= 0) task.AudioChannels = cbChannel.currentIndex() + 1;
  task.AudioBitrate = KbpsTextToBps(edtAudioBitrate.text());
  task.AudioSampleRate = NumberOrDefault(edtSampleRate.text(), 0);

  selected(cbFormat, task.ImageFormat);
  task.ImageQuality = ImageQualityFromText(cbQuality.currentText());

  project.UseLogo = cbLogo.isChecked();
  project.LogoFile = edtLogo.Text().toStdString();
  selected(cbLogoPos, project.LogoPos);
  project.LogoMarginX = NumberOrDefault(edtLogoMarginX.text(), 0);
  project.LogoMarginY = NumberOrDefault(edtLogoMarginY.text(), 0);

  // With neither of the first two checked the mode is lmNone, which matches the default case in
  // LoadFromTask.
  task.LoopMode = rbLoopOutput.isChecked() ? lmDuration : rbLoopTimes.isChecked() ? lmTimes : lmNone;
  task.LoopDuration = DurationFromText(edtDuration.TimeText());
  task.LoopTimes = LoopTimesFromText(cbLoopTimes.currentText());

  // Must stay last, so that the task handed on already holds all the new values.
  if (cbxApplyAll.isChecked()) project.ApplyToAll(task);
}

void TVOutputInfoForm::btnOkZivClick() {
  // A duration of nothing would make a video of one frame, or none: it is asked again.
  if (rbLoopOutput.isChecked() && DurationFromText(edtDuration.TimeText()) <= 0) {
    // The user may be on another page. The loop page has to be in front before its field can take
    // the focus, and the focus is set after the message, which takes it for itself. Returning here
    // stores nothing and keeps the dialog open.
    PageControl1.setCurrentWidget(&tsLoop);
    MsgBox(tr("The output duration must be longer than 00:00:00.000.").toStdString(), mbOK, 3, 1);
    edtDuration.setFocus();
    return;
  }
  SaveToTask();
  done(mrOk);
}

// Each step needs the one before: the lists, then the defaults chosen from them, then the bitrate
// for the resulting frame rate. Size and quality keep what the user set, while encoders, frame
// rate and the audio values are replaced.
void TVOutputInfoForm::cbVFChange() {
  const framvex::TVideoFormat format = GetSelectedVideoFormat(&cbVF);
  FillFormatChoices(format);
  ApplyFormatDefaults(format);
  UpdateAutoBitrate();
}

void TVOutputInfoForm::cbFPSChange() { UpdateAutoBitrate(); }

// Switching to Custom leaves the last calculated rate in the field as a starting point, because
// UpdateAutoBitrate returns early for it.
void TVOutputInfoForm::cbVQualityChange() {
  edtBitrate.setEnabled(cbVQuality.currentIndex() == cbVQuality.count() - 1);
  UpdateAutoBitrate();
}

void TVOutputInfoForm::cbSizeChange() {
  const int mode = cbSize.currentIndex();
  const bool custom = mode == cbSize.count() - 1;
  edtW.setEnabled(custom);
  edtH.setEnabled(custom);
  // Without a task there is no source size to scale, so the fields keep their numbers and only
  // their enabled state follows the choice.
  if (FTask) {
    // Custom shows the source size, ready to be edited.
    const auto [width, height] = ScaledSize(*FTask, mode, false);
    QuietSetValue(&edtW, QString::number(width));
    QuietSetValue(&edtH, QString::number(height));
  }
  // Comes after the new size is in the fields, because the calculation reads the width and height
  // from there.
  UpdateAutoBitrate();
}

void TVOutputInfoForm::edtWExit() { UpdateAutoBitrate(); }
void TVOutputInfoForm::edtHExit() { UpdateAutoBitrate(); }

// Reads the typed text and writes the result back, so the box shows the speed as it was
// understood. setEditText does not raise editingFinished, so this does not call itself.
void TVOutputInfoForm::cbSpeedExit() { SetSpeed(GetSpeed()); }

void TVOutputInfoForm::rbBKAudoClick() { ceBK.setEnabled(rbBKCustom.isChecked()); }

// The check box must not be a child of the frame, or clearing it would disable the box itself and
// it could not be ticked again. The same holds for cbLogo.
void TVOutputInfoForm::cbxMusicClick() { EnableChildren(&rbMusic, cbxMusic.isChecked()); }

void TVOutputInfoForm::cbLogoClick() { EnableChildren(&rbLogo, cbLogo.isChecked()); }

void TVOutputInfoForm::edtMusicButtonClick() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, tr("Open"), ChooserStartPath(edtMusic.Text(), QStandardPaths::MusicLocation), MusicFilter());
  if (!chosen.isEmpty()) edtMusic.SetText(chosen);
}

void TVOutputInfoForm::edtLogoButtonClick() {
  const QString chosen = QFileDialog::getOpenFileName(
      this, tr("Open"), ChooserStartPath(edtLogo.Text(), QStandardPaths::PicturesLocation), LogoFilter());
  if (!chosen.isEmpty()) edtLogo.SetText(chosen);
}

// Shows just the field that belongs to the chosen mode, and neither for no loop. It reads states
// instead of arguments, so the two signals of one switch do no harm.
void TVOutputInfoForm::rbNoLoopClick() {
  edtDuration.setVisible(rbLoopOutput.isChecked());
  cbLoopTimes.setVisible(rbLoopTimes.isChecked());
}

bool ShowVOutputInfoForm(TGSProj& project, TGSTask& task) {
  const std::unique_ptr<TVOutputInfoForm> form = CreateForm<TVOutputInfoForm>();
  // LoadFromTask returns at once without a task and project, which would leave the form showing
  // its built-in starting values.
  form->SetTask(project, task);
  form->LoadFromTask();
  return form->exec() == mrOk;
}

}  // namespace tolbex
