#pragma once
// The main window's preview pane: the current task's picture in a panel, with Play, Pause,
// previous and next frame and a frame counter for animated GIFs. The widget is the whole pane
// (the "Preview" label, the panel and the player bar); the window fills its right-hand pane with
// it and calls LoadPreview or ClearPreview whenever the current task changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QImage>
#include <QWidget>

class QLabel;

namespace tolbex {

struct TGSTask;
class TPlayerButton;
class TPreviewAnimation;

// The picture in the panel, stretched to the control's own size.
class TPreviewImage : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewImage(QWidget* parent = nullptr);
  void SetPicture(const QImage& picture);
  const QImage& Picture() const { return FPicture; }
  bool HasPicture() const { return !FPicture.isNull(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QImage FPicture;
};

// The black (or background-coloured) panel with its thin frame.
class TPreviewPanel : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewPanel(QWidget* parent = nullptr);
  void SetColor(const QColor& color);
  QColor Color() const { return FColor; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QColor FColor = Qt::black;
};

// Size of a W x H picture fitted into MaxW x MaxH with its aspect ratio. Smaller pictures keep
// their size unless Enlarge is set.
QSize GetFillSize(int maxW, int maxH, int w, int h, bool enlarge);

class TPreviewPlayer : public QWidget {
  Q_OBJECT
public:
  explicit TPreviewPlayer(QWidget* parent = nullptr);
  ~TPreviewPlayer() override;

  // Shows the task's input: a GIF starts playing, a still picture is shown as it is. A file
  // that cannot be read raises its error and leaves the pane empty.
  void LoadPreview(const TGSTask& task);
  // The same for a file that is not in a task list.
  void LoadPreviewFile(const std::string& fileName);
  void ClearPreview();

  // What the bar's buttons do.
  void Play();
  void Pause();
  void NextFrame();
  void PriorFrame();

  // Whether playing starts over after the last frame; read at the end of every pass. By
  // default the program setting.
  void SetLoopSetting(std::function<bool()> previewLoop) { FPreviewLoop = std::move(previewLoop); }

  int FrameIndex() const { return FFrameIndex; }  // -1 before the first frame is counted
  int FrameCount() const { return FFrameCount; }  // 0 when empty, 1 for a still picture
  bool Playing() const;
  bool ShowsGif() const { return FShowsGif; }
  QString FrameText() const;
  // What the panel shows now and where, in the panel's coordinates.
  QImage Picture() const;
  QRect PictureRect() const;
  QColor PanelColor() const;

  // The bar's buttons in the order Tab walks them.
  QList<QWidget*> TabStops() const;

  QSize sizeHint() const override { return {333, 281}; }
  QSize minimumSizeHint() const override { return {233, 120}; }

signals:
  // The counter changed (Index from 0, -1 before the first frame).
  void FrameChanged(int index, int count);
  // Playing started or stopped.
  void PlayingChanged(bool playing);
  // A pass of the animation ended; without looping the player stops right after.
  void PassEnded();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void PreviewFrameShown();
  void PreviewLooped();
  void PreviewPassEnd(uint64_t pass);
  void ShowPreviewFrame();
  void UpdateFrameLabel();
  void UpdatePlayerButtons();
  void FitPreview();
  void LayoutPane();
  void SetAnimate(bool on);

  std::unique_ptr<TPreviewAnimation> FPreviewGif;
  std::function<bool()> FPreviewLoop;
  int FFrameIndex = -1;
  int FFrameCount = 0;
  int FPreviewWidth = 0;
  int FPreviewHeight = 0;
  bool FShowsGif = false;
  // Counts loads, clears and every start or stop of playing: an end-of-pass notice that was
  // queued before one of them belongs to an animation that is no longer on screen.
  uint64_t FPass = 0;

  QLabel* Label13 = nullptr;
  TPreviewPanel* pnlPreview = nullptr;
  TPreviewImage* imgPreview = nullptr;
  QWidget* pnlPlayerCtrl = nullptr;
  TPlayerButton* btnPlay = nullptr;
  TPlayerButton* btnPause = nullptr;
  QLabel* lblFrame = nullptr;
  TPlayerButton* btnPriorFrame = nullptr;
  TPlayerButton* btnNextFrame = nullptr;
};

}  // namespace tolbex
