#pragma once
// An image button with up, hot, down, disabled and stay-down pictures and an optional caption
// drawn over the picture stretched between fixed left and right margins. Without pictures it
// draws the program's own skin for its kind.
#include <array>

#include <QPixmap>

#include "HotButton.h"

namespace tolbex {

enum class TButtonPicture { Up = 0, Hot = 1, Down = 2, Disabled = 3, StayDown = 4 };

class TzvoButton : public THotButton {
  Q_OBJECT
public:
  explicit TzvoButton(QWidget* parent = nullptr, TButtonArt art = TButtonArt::Push);

  void AssignBitmap(TButtonPicture which, const QPixmap& picture);
  const QPixmap& Bitmap(TButtonPicture which) const { return FPictures[static_cast<size_t>(which)]; }
  bool HasBitmap(TButtonPicture which) const { return !Bitmap(which).isNull(); }

  void SetArt(TButtonArt art);
  TButtonArt Art() const { return FArt; }
  void SetCaption(const QString& caption) { setText(caption); }
  QString Caption() const { return text(); }
  // Shown pressed until released by code, e.g. the current choice of a group.
  void SetStayDown(bool on);
  bool StayDown() const { return FStayDown; }
  // Caption moved right by Offset pixels from the centre.
  void SetTextOffset(int offset);
  int TextOffset() const { return FTextOffset; }
  // Strips at the picture's left and right edges that are never stretched.
  void SetStretchMargins(int left, int right);
  // The picture and state being shown now.
  TButtonState CurrentState() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  const QPixmap* PictureFor(TButtonState state) const;
  void PaintStretched(QPainter& painter, const QPixmap& picture) const;

  std::array<QPixmap, 5> FPictures;
  TButtonArt FArt;
  bool FStayDown = false;
  int FTextOffset = 0;
  int FMarginLeft = 4;
  int FMarginRight = 4;
};

}  // namespace tolbex
