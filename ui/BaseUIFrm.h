#pragma once
// The base of every dialog: a borderless window with its own frame of eight pictures, a title
// strip (icon, caption, minimise, maximise, restore and close buttons), rounded corners and a
// pair of skinned OK and Cancel buttons. Esc closes it.
//
// A dialog's constructor calls SetDesignClientSize with its own size, SetCaption, places its
// controls with SetDesignBounds (which also anchors them), moves or hides the inherited OK and
// Cancel buttons the same way and sets its own minimum size last. It is opened through
// CreateForm, which runs the creation sequence (FormCreate) once the object is complete.
#include <QLabel>

#include "Anchors.h"
#include "BaseFrm.h"
#include "Image.h"
#include "SkinArt.h"
#include "ZvoButton.h"

namespace tolbex {

class TBaseUIForm : public TBaseForm {
  Q_OBJECT
public:
  explicit TBaseUIForm(QWidget* parent = nullptr);

  void FormCreate() override;
  void ApplyLanguage() override;
  void LayoutLargeFonts() override;

  // The caption on the title strip and the window system's title.
  void SetCaption(const QString& caption);
  QString Caption() const { return lblCaption.text(); }

  // A descendant's design size: the inherited controls follow their anchors to it, and the
  // inherited minimum size no longer applies (set the descendant's own after this).
  void SetDesignClientSize(int width, int height);
  // Places a control at its design bounds and keeps it there relative to the edges it is
  // anchored to.
  void SetDesignBounds(QWidget* control, int left, int top, int width, int height, TAnchors anchors = akLeft | akTop);
  TAnchorList& Anchors() { return FAnchors; }

  // Handlers of the inherited components; a descendant overrides one to replace it.
  virtual void btnOkZivClick();
  virtual void btnCancelZivClick();
  virtual void btnCloseZivClick();
  virtual void btnMinClick();
  virtual void btnMaxClick();
  virtual void btnRestoreClick();
  // The title strip: a press this close to the top of a strip picture (or anywhere on the
  // caption) hands the drag to the window system; a double click toggles maximised.
  virtual void imgTopDblClick(int y);

  // Components, in their design order.
  TAnchorList FAnchors;
  TImage imgTop;
  TImage imgLeft;
  TImage imgRight;
  TImage imgBottom;
  TImage imgTopLeft;
  TImage imgTopRight;
  TImage imgBottomLeft;
  TImage imgBottomRight;
  TImage imgIco;
  QLabel lblCaption;
  TzvoButton btnMin;
  TzvoButton btnMax;
  TzvoButton btnCloseZiv;
  TzvoButton btnOkZiv;
  TzvoButton btnCancelZiv;
  TzvoButton btnRestore;

  static constexpr int kCornerEllipse = 37;
  static constexpr int kDesignWidth = 500;
  static constexpr int kDesignHeight = 400;
  static constexpr int kMinWidth = 164;
  static constexpr int kMinHeight = 333;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  // Esc, the close button and the window system's close end a modal dialog with mrCancel.
  void reject() override;

private:
  void SetUpFrame();
  void SetUpTitle();
  void SetUpButtons();
  bool IsTitleStrip(QObject* object) const;
  void SyncMaxButtons();
};

}  // namespace tolbex
