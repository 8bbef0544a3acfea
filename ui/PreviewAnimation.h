#pragma once
// Plays a GIF with its own frame delays on a Qt timer, composing each frame with the engine's
// compositor, so the playing picture is the one the engine converts. Frame and loop
// notifications arrive on the GUI thread.
#include <memory>
#include <string>
#include <vector>

#include <QImage>
#include <QObject>
#include <QTimer>

#include "framvex/gif/GifImage.h"
#include "framvex/GifCompositor.h"

namespace tolbex {

class TPreviewAnimation : public QObject {
  Q_OBJECT
public:
  explicit TPreviewAnimation(QObject* parent = nullptr);
  ~TPreviewAnimation() override;

  // Raises the decoder's error for a broken file; the previous GIF is gone either way.
  void LoadFromFile(const std::string& fileName);
  void Clear();
  bool Loaded() const { return FGif != nullptr; }
  const framvex::TGIFImage* Gif() const { return FGif.get(); }
  framvex::TColor BackgroundColor() const { return FGif ? FGif->GetBackgroundColorEx() : 0; }

  // Switching on starts over from the first frame; switching off keeps the picture shown.
  void SetAnimate(bool on);
  bool Animate() const { return FAnimate; }

  // Frames that are ever shown (frames of zero width or height never are), and the GIF
  // frame behind each.
  int ShownCount() const { return static_cast<int>(FShown.size()); }
  int GifIndexOf(int shownIndex) const { return FShown.at(static_cast<size_t>(shownIndex)); }
  // The picture on display; null before the first frame.
  const QImage& Picture() const { return FPicture; }

signals:
  void FrameShown();
  // The last frame's time is over and the animation starts over.
  void Looped();

private:
  void ShowNext();

  std::unique_ptr<framvex::TGIFImage> FGif;
  std::unique_ptr<framvex::TGifCompositor> FCompositor;
  std::vector<int> FShown;
  int FPosition = -1;  // in FShown, the frame on display
  bool FAnimate = false;
  bool FPassOver = false;  // the loop notification went out; the next tick starts the new pass
  QTimer FTimer;
  QImage FPicture;
};

// A copy of a 24-bit picture as a Qt image.
QImage ToQImage(const framvex::TBitmap& bitmap);

}  // namespace tolbex
