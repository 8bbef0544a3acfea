#pragma once
// "Options": the defaults new tasks take, the default output folder and the preview loop;
// OK stores them in the program's settings and saves the settings file.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include "BaseUIFrm.h"
#include "ButtonEdit.h"
#include "ZvoEdit.h"

namespace tolbex {

class TGSConfig;

class TVOptionsForm : public TBaseUIForm {
  Q_OBJECT
public:
  // Edits Settings, by default the program's Config.
  explicit TVOptionsForm(QWidget* parent = nullptr);
  explicit TVOptionsForm(TGSConfig& settings, QWidget* parent = nullptr);

  void FormCreate() override;

  void LoadFromConfig();
  // Writes the controls into the settings, then saves the settings file. A file that cannot
  // be written is reported; the values stay in effect (the program saves them again when it
  // closes).
  void SaveToConfig();

  void btnOkZivClick() override;
  void cbVQualityChange();
  void rbInputClick();
  void edtOutputButtonClick();

  static constexpr int kClientWidth = 461;
  static constexpr int kClientHeight = 331;

  // Components; the group comes before what it holds.
  QGroupBox GroupBox1;
  QLabel Label2;
  QComboBox cbVF;
  QLabel Label3;
  QComboBox cbVQuality;
  QLabel Label4;
  TzvoEdit edtBitrate;
  QLabel Label9;
  QLabel Label5;
  QComboBox cbFormat;
  QLabel Label6;
  QComboBox cbQuality;
  QLabel Label1;
  QRadioButton rbInput;
  QRadioButton rbCustom;
  TButtonEdit edtOutput;
  QCheckBox cbxLoop;
  // A run goes on with the next file after one fails; unticked, the failure ends the run.
  QCheckBox cbxGoOn;

private:
  void BuildControls();
  // Parts of BuildControls: the output settings' group, the checks below it, the signals and
  // tab order.
  void BuildOutputGroup();
  void BuildRunChecks();
  void ConnectControls();

  TGSConfig& FSettings;
};

// Edits the program's settings; true when the user confirmed with OK.
bool ShowVOptionsForm();

}  // namespace tolbex
