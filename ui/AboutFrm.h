#pragma once
// The About window: the banner with the program's version, the legal warning, the support link
// and the publisher's rights notice.
#include <QLabel>

#include "BaseUIFrm.h"
#include "UrlLabel.h"

namespace tolbex {

class TAboutForm : public TBaseUIForm {
  Q_OBJECT
public:
  TAboutForm();

  void FormCreate() override;
  void ApplySkin() override;
  void LayoutLargeFonts() override;

  // "Support: " and the address without its query.
  static QString SupportCaption(const std::string& supportUrl);

  TImage Image1;
  QLabel lblVersion;
  QLabel Label6;
  TUrlLabel ulblHp;
  QLabel Label5;

  static constexpr int kDesignWidth = 438;
  static constexpr int kDesignHeight = 337;
};

// Shows the About window modally and frees it.
void ShowAboutForm();

}  // namespace tolbex
