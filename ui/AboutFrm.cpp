/*
 * Builds the About window and shows it modally. The constructor puts the controls at their design
 * bounds, which also records their distances to the window's edges. CreateForm then runs
 * FormCreate, which fills in the texts known only at run time (version, support address,
 * publisher) and loads the skin files. Code that moves a control afterwards has to call
 * FAnchors.Rebase, or the next resize would work from the old distances.
 */
#include "AboutFrm.h"

#include <exception>

#include "GSApp.h"
#include "GSConfig.h"
#include "GSUIApp.h"
#include "MsgBox.h"
#include "ProgramFile.h"

namespace tolbex {

namespace {

QFont FontOf(const QFont& base, int pixelSize, bool bold) {
  QFont font = base;
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void SetTextColour(QWidget& widget, const QColor& colour) {
  QPalette colours = widget.palette();
  colours.setColor(QPalette::WindowText, colour);
  widget.setPalette(colours);
}

// Asks the running application first; without one the address comes from the configuration. An
// empty result makes FormCreate hide the link.
std::string SupportUrl() { return HasApp() ? App().SupportUrl() : Config().SupportPageUrl(); }

}  // namespace

TAboutForm::TAboutForm() : Image1(this), lblVersion(this), Label6(this), ulblHp(this), Label5(this) {
  setObjectName(QStringLiteral("TAboutForm"));
  // The window needs its design size before any SetDesignBounds, which records distances to the
  // edges as they are at that moment.
  SetDesignClientSize(kDesignWidth, kDesignHeight);
  // SetDesignClientSize drops the minimum to zero, so the limit is set again after it.
  setMinimumSize(kMinWidth, kMinHeight);
  SetCaption(tr("About"));
  btnOkZiv.hide();
  btnCancelZiv.hide();

  Image1.setObjectName(QStringLiteral("Image1"));
  SetDesignBounds(&Image1, 26, 45, 387, 85);
  const QString title = QString::fromStdString(TApp::AppTitle());
  // The title is captured by value because the drawing runs at paint time, after the constructor's
  // locals are gone.
  Image1.SetDrawing(
      [title](QPainter& painter, const QRectF& rect) {
        PaintAboutBanner(painter, rect, title, tr("GIF to AVI Converter"));
      },
      {387, 85});
  Image1.SetStretch(true);
  Image1.SetAutoSize(true);

  lblVersion.setObjectName(QStringLiteral("lblVersion"));
  lblVersion.setFont(FontOf(font(), 12, true));
  SetTextColour(lblVersion, Qt::white);
  lblVersion.setAttribute(Qt::WA_TranslucentBackground);
  lblVersion.setText(QStringLiteral("Ver 2.0.0"));
  // The label's right edge is 347 + 53 = 400, 13 pixels inside the banner's at 26 + 387 = 413;
  // that is the 13 used wherever the label is placed again.
  SetDesignBounds(&lblVersion, 347, 54, 53, 13);

  Label6.setObjectName(QStringLiteral("Label6"));
  Label6.setFont(FontOf(font(), 13, false));
  SetTextColour(Label6, Qt::black);
  Label6.setWordWrap(true);
  Label6.setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label6.setText(
      tr("Warning: this program is protected by copyright law and international treaties. "
         "Copying or distributing it, or any part of it, without permission is prohibited by law."));
  SetDesignBounds(&Label6, 32, 152, 372, 53);

  ulblHp.setObjectName(QStringLiteral("ulblHp"));
  ulblHp.setFont(FontOf(font(), 12, false));
  ulblHp.setAlignment(Qt::AlignCenter);
  ulblHp.setAttribute(Qt::WA_TranslucentBackground);
  SetDesignBounds(&ulblHp, 147, 228, 145, 15);

  Label5.setObjectName(QStringLiteral("Label5"));
  Label5.setFont(FontOf(font(), 12, true));
  SetTextColour(Label5, Qt::black);
  Label5.setAlignment(Qt::AlignCenter);
  SetDesignBounds(&Label5, 16, 293, 405, 14);

  lblVersion.raise();
}

void TAboutForm::ApplySkin() {
  TBaseUIForm::ApplySkin();
  if (TUIApp* uiApp = UIApp()) {
    const std::string banner = uiApp->ProductImageFile();
    if (!banner.empty()) Image1.LoadFromFile(QString::fromStdString(banner));
  }
}

// In a window 438 pixels wide a 387 pixel banner goes to x = (438 - 387) / 2 = 25, and the version
// label follows the banner's right edge.
void TAboutForm::LayoutLargeFonts() {
  TBaseUIForm::LayoutLargeFonts();
  Image1.move((width() - Image1.width()) / 2, Image1.y());
  lblVersion.move(Image1.x() + Image1.width() - lblVersion.width() - 13, lblVersion.y());
  FAnchors.Rebase(&Image1);
  FAnchors.Rebase(&lblVersion);
}

QString TAboutForm::SupportCaption(const std::string& supportUrl) {
  return tr("Support: ") + QString::fromStdString(TApp::StripUrlQuery(supportUrl));
}

void TAboutForm::FormCreate() {
  if (IsFormCreated()) return;
  TBaseUIForm::FormCreate();

  lblVersion.setText(tr("Ver %1").arg(QString::fromStdString(GetProVersion(true))));
  lblVersion.adjustSize();
  // Its right edge stays where the design has it, however long the word for "Ver" is.
  lblVersion.move(Image1.x() + Image1.width() - lblVersion.width() - 13, lblVersion.y());
  FAnchors.Rebase(&lblVersion);

  const std::string url = SupportUrl();
  ulblHp.setText(SupportCaption(url));
  ulblHp.SetUrl(QString::fromStdString(url));
  ulblHp.adjustSize();
  // A long address is not cut: the label may use the whole client width.
  ulblHp.resize(qMin(ulblHp.width(), width() - 2 * 16), qMax(15, ulblHp.height()));
  ulblHp.move((width() - ulblHp.width()) / 2, ulblHp.y());
  FAnchors.Rebase(&ulblHp);
  // Without a support page there is no link to show.
  ulblHp.setVisible(!url.empty());

  Label5.setText(tr("Copyright © 2026 %1. All rights reserved.")
                     .arg(QString::fromStdString(TApp::CompanyFullName())));

  // A skin file that fails to load is reported, and the window still opens with what it has so
  // far.
  try {
    LoadSkinFiles();
  } catch (const std::exception& error) {
    MsgBox(error.what(), mbOK, 3, 1);
  }
}

void ShowAboutForm() {
  const auto form = CreateForm<TAboutForm>();
  form->exec();
}

}  // namespace tolbex
