#pragma once
// "Output setting": every output setting of one task on five pages, and the project's logo.
// Nothing is written before OK; OK may copy the result to every task of the project.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include "BaseUIFrm.h"
#include "ButtonEdit.h"
#include "ColorEdit.h"
#include "GSProj.h"
#include "GSTask.h"
#include "MaskEdit.h"
#include "ZvoEdit.h"

namespace tolbex {

class TVOutputInfoForm : public TBaseUIForm {
  Q_OBJECT
public:
  explicit TVOutputInfoForm(QWidget* parent = nullptr);

  void FormCreate() override;
  void LayoutLargeFonts() override;

  // Both set before LoadFromTask; neither is owned.
  void SetTask(TGSProj& project, TGSTask& task) {
    FProject = &project;
    FTask = &task;
  }

  void LoadFromTask();
  void SaveToTask();
  void FillFormatChoices(framvex::TVideoFormat format);
  void ApplyFormatDefaults(framvex::TVideoFormat format);
  void UpdateAutoBitrate();
  double GetSpeed() const;
  void SetSpeed(double speed);

  // Handlers, public so that the window's behaviour can be driven as a user would.
  void btnOkZivClick() override;
  void cbVFChange();
  void cbFPSChange();
  void cbVQualityChange();
  void cbSizeChange();
  void edtWExit();
  void edtHExit();
  void cbSpeedExit();
  void rbBKAudoClick();
  void cbxMusicClick();
  void edtMusicButtonClick();
  void cbLogoClick();
  void edtLogoButtonClick();
  void rbNoLoopClick();

  static constexpr int kClientWidth = 462;
  static constexpr int kClientHeight = 377;

  // Components. Containers come before what they hold, so that the held controls are gone
  // before their parent would free them.
  QCheckBox cbxApplyAll;
  QTabWidget PageControl1;
  QWidget TabSheet1;  // "Video"
  QWidget TabSheet3;  // "Audio"
  QWidget TabSheet2;  // "Image"
  QWidget TabSheet4;  // "Logo"
  QWidget tsLoop;     // "Loop"

  QLabel Label2;
  QComboBox cbVF;
  QLabel Label17;
  QComboBox cbVCoder;
  QLabel Label3;
  QComboBox cbFPS;
  QLabel Label7;
  TzvoEdit edtW;
  QLabel Label8;
  TzvoEdit edtH;
  QComboBox cbSize;
  QLabel Label4;
  QComboBox cbVQuality;
  TzvoEdit edtBitrate;
  QLabel Label9;
  QLabel Label23;
  QComboBox cbSpeed;
  QLabel Label1;
  QRadioButton rbBKAudo;
  QRadioButton rbBKCustom;
  TColorEdit ceBK;

  QGroupBox rbMusic;
  QCheckBox cbxMusic;
  QLabel Label15;
  TButtonEdit edtMusic;
  QCheckBox cbxLoop;
  QLabel Label16;
  QComboBox cbACoder;
  QLabel Label18;
  QComboBox cbChannel;
  QLabel Label22;
  TzvoEdit edtAudioBitrate;
  QLabel Label19;
  QLabel Label21;
  TzvoEdit edtSampleRate;
  QLabel Label20;

  QLabel Label5;
  QComboBox cbFormat;
  QLabel Label6;
  QComboBox cbQuality;

  QGroupBox rbLogo;
  QCheckBox cbLogo;
  QLabel Label13;
  TButtonEdit edtLogo;
  QLabel Label10;
  QComboBox cbLogoPos;
  QLabel Label11;
  TzvoEdit edtLogoMarginX;
  QLabel Label12;
  TzvoEdit edtLogoMarginY;
  QLabel Label14;

  QRadioButton rbLoopOutput;
  TMaskEdit edtDuration;
  QRadioButton rbLoopTimes;
  QComboBox cbLoopTimes;
  QRadioButton rbNoLoop;

  static const QString kMusicFilter;
  // The filters in the user's language.
  static QString MusicFilter();
  static QString LogoFilter();
  static const QString kLogoFilter;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void NameComponents();
  void NameUnlabelledFields();
  void BuildVideoPage();
  void BuildAudioPage();
  void BuildImagePage();
  void BuildLogoPage();
  void BuildLoopPage();
  void ConnectHandlers();
  void SetTabOrder();

  TGSProj* FProject = nullptr;
  TGSTask* FTask = nullptr;
};

// Edits Task (of Project) in the dialog; true when the user confirmed with OK.
bool ShowVOutputInfoForm(TGSProj& project, TGSTask& task);

}  // namespace tolbex
