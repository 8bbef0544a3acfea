/*
 * Lets the user edit the default output settings held in a TGSConfig. The constructor builds and
 * wires the controls, FormCreate fills the format list, and LoadFromConfig copies the settings
 * into the controls, so it has to follow FormCreate. The handlers only adjust what is visible or
 * enabled and what the folder field holds. Nothing reaches the settings until OK runs
 * SaveToConfig, which stores the values and then writes the file.
 */
#include "VOptionsFrm.h"

#include <exception>
#include <memory>

#include <QEvent>
#include <QFileDialog>

#include "ChoiceLists.h"
#include "ChooserFolder.h"
#include "DesignLayout.h"
#include "DialogValues.h"
#include "framvex/util/FileUtils.h"
#include "GSConfig.h"
#include "MsgBox.h"
#include "UIUtils.h"

namespace tolbex {

using namespace design;

TVOptionsForm::TVOptionsForm(QWidget* parent) : TVOptionsForm(Config(), parent) {}

// The settings are held by reference and must outlive the form. The controls are members, not heap
// objects: they are destroyed in reverse order of declaration, before the base widget, so each
// leaves its parent before that parent would delete its children.
TVOptionsForm::TVOptionsForm(TGSConfig& settings, QWidget* parent) : TBaseUIForm(parent), FSettings(settings) {
  SetCaption(tr("Options"));
  SetDesignClientSize(kClientWidth, kClientHeight);
  SetDesignBounds(&btnOkZiv, 273, 284, 71, 23, akRight | akBottom);
  SetDesignBounds(&btnCancelZiv, 361, 284, 71, 23, akRight | akBottom);
  BuildControls();
  cbVF.setFocus();
  // The inherited minimum height applies, so the window ends up two pixels taller than its
  // design; the anchored controls follow.
  setMinimumSize(kMinWidth, kMinHeight);
  resize(std::max(width(), kMinWidth), std::max(height(), kMinHeight));
}

// ConnectControls comes last: the tab order can only link widgets that already share a window, and
// the choice checked while building then runs no handler.
void TVOptionsForm::BuildControls() {
  const std::pair<QWidget*, const char*> components[] = {
      {&GroupBox1, "GroupBox1"}, {&Label2, "Label2"},       {&cbVF, "cbVF"},         {&Label3, "Label3"},
      {&cbVQuality, "cbVQuality"}, {&Label4, "Label4"},     {&edtBitrate, "edtBitrate"}, {&Label9, "Label9"},
      {&Label5, "Label5"},       {&cbFormat, "cbFormat"},   {&Label6, "Label6"},     {&cbQuality, "cbQuality"},
      {&Label1, "Label1"},       {&rbInput, "rbInput"},     {&rbCustom, "rbCustom"}, {&edtOutput, "edtOutput"},
      {&cbxLoop, "cbxLoop"},     {&cbxGoOn, "cbxGoOn"},
  };
  for (const auto& [widget, name] : components) widget->setObjectName(QLatin1String(name));
  BuildOutputGroup();
  BuildRunChecks();
  ConnectControls();
}

void TVOptionsForm::BuildOutputGroup() {
  GroupBox1.setParent(this);
  GroupBox1.setTitle(tr("Default output setting"));
  SetDesignBounds(&GroupBox1, 27, 45, 407, 222, akLeft | akTop | akRight | akBottom);
  QWidget& group = GroupBox1;

  Place(cbVF, group, 104, 26, 281);
  cbVF.setMaxVisibleItems(16);
  PlaceLabelBefore(Label2, cbVF, tr("Video format"));

  Place(cbVQuality, group, 104, 58, 97);
  MakeList(cbVQuality, VideoQualityChoices());
  PlaceLabelBefore(Label3, cbVQuality, tr("Video quality"));
  Place(edtBitrate, group, 304, 58, 53);
  edtBitrate.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  PlaceLabelBefore(Label4, edtBitrate, tr("Video bitrate"));
  PlaceLabelAfter(Label9, edtBitrate, tr("kbps"));

  Place(cbFormat, group, 104, 90, 97);
  MakeList(cbFormat, ImageFormatChoices());
  PlaceLabelBefore(Label5, cbFormat, tr("Image format"));
  Place(cbQuality, group, 304, 90, 78);
  MakeEditable(cbQuality, ImageQualityChoices());
  PlaceLabelBefore(Label6, cbQuality, tr("Image quality"));

  PlaceButton(rbInput, group, tr("Same as input .gif file"), 104, 133);
  PlaceLabelBefore(Label1, rbInput, tr("Output directory"));
  // Two pixels up and four taller keeps the label centred on the radio button: a button at y 133
  // and 16 high is centred on 141, and so is a label from 131 to 151.
  Label1.setGeometry(Label1.x(), rbInput.y() - 2, Label1.width(), rbInput.height() + 4);
  PlaceButton(rbCustom, group, tr("Specified directory"), 104, 157);
  // The starting choice. LoadFromConfig relies on it and touches the radio buttons only when the
  // input folder is wanted.
  rbCustom.setChecked(true);
  Place(edtOutput, group, 124, 182, 261);
  // Its label is the choice above it.
  edtOutput.Edit().setAccessibleName(tr("Output directory"));
}

void TVOptionsForm::BuildRunChecks() {
  cbxLoop.setParent(this);
  cbxLoop.setText(tr("Preview loop"));
  SetDesignBounds(&cbxLoop, 30, 284 + 3, cbxLoop.sizeHint().width(), kCheckHeight, akLeft | akBottom);
  cbxGoOn.setParent(this);
  cbxGoOn.setText(tr("Go on after a failed file"));
  cbxGoOn.setToolTip(tr("When a file of a run fails, go on with the next one instead of stopping the run"));
  // Starts 14 pixels after the measured width of the first check box, so a longer translation
  // pushes it right instead of running into it: a first box 90 wide puts this one at 134.
  SetDesignBounds(&cbxGoOn, 30 + cbxLoop.sizeHint().width() + 14, 284 + 3, cbxGoOn.sizeHint().width(), kCheckHeight,
                  akLeft | akBottom);
}

void TVOptionsForm::ConnectControls() {
  connect(&cbVQuality, &QComboBox::currentIndexChanged, this, [this] { cbVQualityChange(); });
  // A switch between the two radio buttons signals twice, once for each. rbInputClick reads the
  // current state, so the last call settles it.
  connect(&rbInput, &QRadioButton::toggled, this, [this] { rbInputClick(); });
  connect(&rbCustom, &QRadioButton::toggled, this, [this] { rbInputClick(); });
  connect(&edtOutput, &TButtonEdit::DoubleClicked, this, [this] { edtOutputButtonClick(); });
  connect(&edtOutput, &TButtonEdit::ButtonClicked, this, [this] { edtOutputButtonClick(); });

  // Reading order, then the row of the window's own buttons.
  ChainTabOrder({&cbVF, &cbVQuality, &edtBitrate, &cbFormat, &cbQuality, &rbInput, &rbCustom, &edtOutput.Edit(),
                 &edtOutput.Button(), &cbxLoop, &cbxGoOn, &btnOkZiv, &btnCancelZiv});
}

void TVOptionsForm::FormCreate() {
  // The list is filled once, and before LoadFromConfig, because SelectVideoFormat can only select
  // an item that is already there.
  if (IsFormCreated()) return;
  TBaseUIForm::FormCreate();
  FillVideoFormatList(&cbVF);
}

void TVOptionsForm::LoadFromConfig() {
  SelectVideoFormat(&cbVF, FSettings.DefVideoFormat());
  cbVQuality.setCurrentIndex(FSettings.DefVideoQuality());
  // Called directly because setCurrentIndex signals only a change: an index equal to the present
  // one would leave the bitrate fields as they were built.
  cbVQualityChange();
  edtBitrate.setText(BpsToKbpsText(FSettings.DefVideoBitrate()));
  cbFormat.setCurrentIndex(FSettings.DefImageFormat());
  cbQuality.setEditText(QString::number(FSettings.DefImageQuality()));
  if (FSettings.DefUseInputDir()) rbInput.setChecked(true);
  edtOutput.SetText(QString::fromStdString(FSettings.DefOutputDir()));
  edtOutput.setEnabled(!FSettings.DefUseInputDir());
  cbxLoop.setChecked(FSettings.PreviewLoop());
  cbxGoOn.setChecked(FSettings.GoOnAfterFailure());
}

void TVOptionsForm::SaveToConfig() {
  FSettings.SetDefVideoFormat(GetSelectedVideoFormat(&cbVF));
  // A list without a selection leaves its setting as it was instead of storing -1.
  if (cbVQuality.currentIndex() >= 0)
    FSettings.SetDefVideoQuality(static_cast<framvex::TVQuality>(cbVQuality.currentIndex()));
  // Reads the quality back from the settings, so it must follow the line that stores it. A quality
  // other than Custom stores 0, whatever the hidden bitrate field still holds.
  FSettings.SetDefVideoBitrate(FSettings.DefVideoQuality() == framvex::vqCustom ? KbpsTextToBps(edtBitrate.text()) : 0);
  if (cbFormat.currentIndex() >= 0)
    FSettings.SetDefImageFormat(static_cast<framvex::TGPImageType>(cbFormat.currentIndex()));
  FSettings.SetDefImageQuality(ImageQualityFromText(cbQuality.currentText()));
  FSettings.SetDefUseInputDir(rbInput.isChecked());
  FSettings.SetDefOutputDir(framvex::AddDirChar(edtOutput.Text().toStdString()));
  FSettings.SetPreviewLoop(cbxLoop.isChecked());
  FSettings.SetGoOnAfterFailure(cbxGoOn.isChecked());
  try {
    FSettings.Save(true);
  } catch (const std::exception& error) {
    // Qt cannot pass an exception through its event loop; the user hears of it here.
    MsgBox(error.what(), mbOK, 3, 1);
  }
}

// A failed write is caught and reported inside SaveToConfig, so the dialog closes with mrOk either
// way.
void TVOptionsForm::btnOkZivClick() {
  SaveToConfig();
  done(mrOk);
}

void TVOptionsForm::cbVQualityChange() {
  const bool custom = cbVQuality.currentIndex() == framvex::vqCustom;
  Label4.setVisible(custom);
  edtBitrate.setVisible(custom);
  Label9.setVisible(custom);
}

void TVOptionsForm::rbInputClick() { edtOutput.setEnabled(rbCustom.isChecked()); }

void TVOptionsForm::edtOutputButtonClick() {
  const QString folder = QFileDialog::getExistingDirectory(
      this, tr("Select output directory"), ChooserStartPath(edtOutput.Text(), QStandardPaths::HomeLocation));
  // A cancelled chooser returns an empty string, and the folder then stays.
  if (!folder.isEmpty()) edtOutput.SetText(folder);
}

bool ShowVOptionsForm() {
  const std::unique_ptr<TVOptionsForm> form = CreateForm<TVOptionsForm>();
  form->LoadFromConfig();
  return form->exec() == mrOk;
}

}  // namespace tolbex
