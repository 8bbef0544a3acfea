/*
 * Runs the preview pane: it loads a task's picture, plays or steps through a GIF and keeps the
 * counter and buttons in step. While playing, TPreviewAnimation composes the frames and its
 * FrameShown signal moves FFrameIndex on; while stopped, ShowPreviewFrame draws the frame
 * FFrameIndex names. Starting and stopping go through SetAnimate, whose FPass number lets a late
 * end-of-pass notice be recognised and dropped. Methods that change the state call
 * UpdateFrameLabel and UpdatePlayerButtons themselves, as nothing else refreshes these.
 */
#include "PreviewPlayer.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>

#include "GSConfig.h"
#include "GSTask.h"
#include "GifPreview.h"
#include "PlayerButton.h"
#include "PreviewAnimation.h"
#include "graphics/ImageIO.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

// The window's own blue, behind the pane's labels and bar.
const QColor kPaneColor(16, 49, 104);
const QColor kFrameColor(64, 104, 168);

constexpr int kPanelTop = 24;
constexpr int kPanelBottomMargin = 48;  // the bar and its spacing below the panel
// From the pane's lower edge up to the bar's top: 39 - 24 leaves 15 pixels under the bar, and 48 -
// 39 leaves 9 between bar and panel.
constexpr int kBarFromBottom = 39;
constexpr int kBarHeight = 24;
constexpr int kFrameLabelWidth = 41;

QColor FromTColor(framvex::TColor color) { return QColor(framvex::ColorR(color), framvex::ColorG(color), framvex::ColorB(color)); }

QFont PaneFont() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(8);
  return font;
}

QLabel* MakeWhiteLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);  // owned by its parent widget
  label->setFont(PaneFont());
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  palette.setColor(QPalette::Window, kPaneColor);
  label->setPalette(palette);
  return label;
}

// Counts of four digits and more would not fit the counter's usual width.
int FrameLabelWidth(const QLabel* label) {
  return std::max(kFrameLabelWidth, QFontMetrics(label->font()).horizontalAdvance(label->text()) + 4);
}

}  // namespace

QSize GetFillSize(int maxW, int maxH, int w, int h, bool enlarge) {
  // An empty picture or box gives 0 x 0 and keeps the divisions below from a zero divisor.
  if (w <= 0 || h <= 0 || maxW <= 0 || maxH <= 0) return {0, 0};
  if (!enlarge && w <= maxW && h <= maxH) return {w, h};
  // The tighter side decides: 640 x 480 into 331 x 205 gives the smaller scale 205 / 480, so 273 x
  // 205. The lower bound of 1 keeps extreme shapes visible: 2000 x 1 into 100 x 100 would round to
  // a height of 0.
  const double scale = std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h);
  return {std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale)))};
}

TPreviewImage::TPreviewImage(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void TPreviewImage::SetPicture(const QImage& picture) {
  FPicture = picture;
  update();
}

void TPreviewImage::paintEvent(QPaintEvent*) {
  if (FPicture.isNull()) return;
  QPainter p(this);
  // Smoothing only where pixels are dropped: enlarged (on a high-density screen) the pixels of
  // small animations stay sharp squares.
  p.setRenderHint(QPainter::SmoothPixmapTransform, FPicture.width() > width() * devicePixelRatioF());
  // Stretches to the whole widget; the aspect ratio is right because FitPreview gave the widget a
  // size from GetFillSize.
  p.drawImage(rect(), FPicture);
}

TPreviewPanel::TPreviewPanel(QWidget* parent) : QWidget(parent) {}

void TPreviewPanel::SetColor(const QColor& color) {
  FColor = color;
  update();
}

void TPreviewPanel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), FColor);
  // A thin frame: one pixel at the sides, two at top and bottom, inside the panel's rectangle.
  const int w = width();
  const int h = height();
  p.fillRect(0, 0, w, 2, kFrameColor);
  p.fillRect(0, h - 2, w, 2, kFrameColor);
  p.fillRect(0, 0, 1, h, kFrameColor);
  p.fillRect(w - 1, 0, 1, h, kFrameColor);
}

TPreviewPlayer::TPreviewPlayer(QWidget* parent)
    : QWidget(parent), FPreviewGif(std::make_unique<TPreviewAnimation>()), FPreviewLoop([] { return Config().PreviewLoop(); }) {
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kPaneColor);
  setPalette(palette);

  Label13 = MakeWhiteLabel(tr("Preview"), this);
  Label13->setObjectName(QStringLiteral("Label13"));
  pnlPreview = new TPreviewPanel(this);
  pnlPreview->setObjectName(QStringLiteral("pnlPreview"));
  pnlPreview->setAccessibleName(tr("Preview"));
  imgPreview = new TPreviewImage(pnlPreview);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->setAccessibleName(tr("Preview picture"));
  imgPreview->hide();

  pnlPlayerCtrl = new QWidget(this);
  pnlPlayerCtrl->setObjectName(QStringLiteral("pnlPlayerCtrl"));
  struct TButtonDef {
    TPlayerButton** field;
    TPlayerGlyph glyph;
    const char* name;
    const char* hint;
    void (TPreviewPlayer::*click)();
  };
  // Each row holds the address of the member that receives its button, so the loop can fill the
  // four fields. The hints are marked here for translation and translated by tr() in the loop.
  const TButtonDef buttons[] = {
      {&btnPlay, TPlayerGlyph::pgPlay, "btnPlay", QT_TR_NOOP("Play"), &TPreviewPlayer::Play},
      {&btnPause, TPlayerGlyph::pgPause, "btnPause", QT_TR_NOOP("Pause"), &TPreviewPlayer::Pause},
      {&btnPriorFrame, TPlayerGlyph::pgPriorFrame, "btnPriorFrame", QT_TR_NOOP("Prior frame"), &TPreviewPlayer::PriorFrame},
      {&btnNextFrame, TPlayerGlyph::pgNextFrame, "btnNextFrame", QT_TR_NOOP("Next frame"), &TPreviewPlayer::NextFrame},
  };
  for (const TButtonDef& def : buttons) {
    auto* button = new TPlayerButton(def.glyph, pnlPlayerCtrl);
    button->setObjectName(QString::fromLatin1(def.name));
    // Pictures without captions: the hint is the button's name, not only its tip.
    button->setAccessibleName(tr(def.hint));
    button->setToolTip(tr(def.hint));
    connect(button, &QAbstractButton::clicked, this, def.click);
    *def.field = button;
  }
  lblFrame = MakeWhiteLabel(QString(), pnlPlayerCtrl);
  lblFrame->setObjectName(QStringLiteral("lblFrame"));
  lblFrame->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblFrame->setAutoFillBackground(true);

  connect(FPreviewGif.get(), &TPreviewAnimation::FrameShown, this, &TPreviewPlayer::PreviewFrameShown);
  connect(FPreviewGif.get(), &TPreviewAnimation::Looped, this, &TPreviewPlayer::PreviewLooped);

  // The label and buttons must exist by now, since the calls below use them. A widget that is not
  // shown yet gets its resize event later, so LayoutPane is called directly.
  resize(sizeHint());
  UpdateFrameLabel();
  UpdatePlayerButtons();
  LayoutPane();
}

TPreviewPlayer::~TPreviewPlayer() {
  // The animation's notifications must not reach a half-destroyed pane.
  FPreviewGif->disconnect(this);
}

bool TPreviewPlayer::Playing() const { return FPreviewGif->Animate(); }

QImage TPreviewPlayer::Picture() const { return imgPreview->Picture(); }

QRect TPreviewPlayer::PictureRect() const { return imgPreview->geometry(); }

QColor TPreviewPlayer::PanelColor() const { return pnlPreview->Color(); }

QList<QWidget*> TPreviewPlayer::TabStops() const { return {btnPlay, btnPause, btnPriorFrame, btnNextFrame}; }

QString TPreviewPlayer::FrameText() const { return lblFrame->text(); }

void TPreviewPlayer::SetAnimate(bool on) {
  // Counted even when the state stays the same: Play during playing also starts a new pass, and a
  // notice queued for the old one must not stop it.
  ++FPass;
  const bool was = FPreviewGif->Animate();
  FPreviewGif->SetAnimate(on);
  // A restart while already playing, such as loading the next GIF, sends no signal.
  if (was != on) emit PlayingChanged(on);
}

void TPreviewPlayer::LoadPreview(const TGSTask& task) {
  FFrameIndex = -1;
  // The task's stored values serve until the file has been read; the branches below replace them
  // with what the file really holds.
  FFrameCount = task.FrameCount;
  FPreviewWidth = task.SourceWidth;
  FPreviewHeight = task.SourceHeight;
  pnlPreview->SetColor(FromTColor(task.SourceBackColor));
  imgPreview->SetPicture(QImage());
  try {
    if (task.SourceKind == framvex::ikGIF) {
      FShowsGif = true;
      // Switched on before loading, because LoadFromFile clears the old GIF together with its
      // timer and then starts the new one if animation is on.
      SetAnimate(true);
      FPreviewGif->LoadFromFile(task.InputFile);
      // The file may have changed since it was added; the counter follows what is shown.
      FFrameCount = FPreviewGif->ShownCount();
      FPreviewWidth = FPreviewGif->Gif()->Width();
      FPreviewHeight = FPreviewGif->Gif()->Height();
    } else {
      FShowsGif = false;
      SetAnimate(false);
      FPreviewGif->Clear();
      const framvex::TBitmap picture = framvex::LoadGPImage(task.InputFile);
      imgPreview->SetPicture(ToQImage(picture));
      FFrameCount = 1;
      FPreviewWidth = picture.Width();
      FPreviewHeight = picture.Height();
    }
  } catch (...) {
    // Animation may already be on and the task's sizes and colour set, so all of it is undone
    // before the error goes on to the caller.
    ClearPreview();
    throw;
  }
  imgPreview->show();
  FitPreview();
  UpdateFrameLabel();
  UpdatePlayerButtons();
}

void TPreviewPlayer::LoadPreviewFile(const std::string& fileName) {
  TGSTask task;
  task.InputFile = fileName;
  ReadSourceInfo(task);
  LoadPreview(task);
}

void TPreviewPlayer::ClearPreview() {
  // TPreviewAnimation::Clear leaves its animate flag alone; without this call Playing() would stay
  // true for an empty pane.
  SetAnimate(false);
  FPreviewGif->Clear();
  imgPreview->SetPicture(QImage());
  imgPreview->hide();
  FShowsGif = false;
  FFrameIndex = -1;
  FFrameCount = 0;
  FPreviewWidth = FPreviewHeight = 0;
  pnlPreview->SetColor(Qt::black);
  UpdateFrameLabel();
  UpdatePlayerButtons();
}

void TPreviewPlayer::Play() {
  if (!FShowsGif) return;
  // Playing restarts rather than resumes: after stepping to frame 7, Play begins again at frame 1.
  FFrameIndex = -1;  // counting starts over with the first frame
  SetAnimate(true);
  UpdatePlayerButtons();
}

void TPreviewPlayer::Pause() {
  if (!FShowsGif) return;
  SetAnimate(false);
  // Has to precede the label, because it also corrects FFrameIndex. A pause before the first
  // frame, or between two passes, finds -1 there and lands on the first frame.
  ShowPreviewFrame();
  UpdateFrameLabel();
  UpdatePlayerButtons();
}

void TPreviewPlayer::NextFrame() {
  if (!FShowsGif || Playing()) return;
  // Stepping stops at the ends instead of wrapping: with 10 frames and index 9, next is 9 again
  // and nothing is redrawn.
  const int next = std::min(FFrameIndex + 1, FFrameCount - 1);
  if (next == FFrameIndex) return;
  FFrameIndex = next;
  ShowPreviewFrame();
  UpdateFrameLabel();
}

void TPreviewPlayer::PriorFrame() {
  if (!FShowsGif || Playing()) return;
  const int prior = std::max(FFrameIndex - 1, 0);
  if (prior == FFrameIndex) return;
  FFrameIndex = prior;
  ShowPreviewFrame();
  UpdateFrameLabel();
}

void TPreviewPlayer::PreviewFrameShown() {
  if (!FPreviewGif->Animate()) return;
  // The position is counted here, one per signal: from -1, three frames give 0, 1, 2. The upper
  // bound keeps the counter from passing the total.
  FFrameIndex = std::min(FFrameIndex + 1, FFrameCount - 1);
  imgPreview->SetPicture(FPreviewGif->Picture());
  UpdateFrameLabel();
}

void TPreviewPlayer::PreviewLooped() {
  // The next FrameShown adds 1, so the new pass counts from 0 again.
  FFrameIndex = -1;
  if (!FPreviewLoop()) {
    // Stopping happens from the event loop, as a notice tagged with the pass it ends.
    QMetaObject::invokeMethod(this, [this, pass = FPass] { PreviewPassEnd(pass); }, Qt::QueuedConnection);
  }
  // Playing() still says true at this point; a stop comes later, with the queued call.
  emit PassEnded();
}

void TPreviewPlayer::PreviewPassEnd(uint64_t pass) {
  if (pass != FPass) return;  // another file, or the user played or paused since
  SetAnimate(false);
  // PreviewLooped has set the index to -1, which ShowPreviewFrame would turn into the first frame;
  // this keeps the last frame on display.
  FFrameIndex = FFrameCount - 1;
  ShowPreviewFrame();
  UpdateFrameLabel();
  UpdatePlayerButtons();
}

void TPreviewPlayer::ShowPreviewFrame() {
  // With 5 frames, -1 becomes 0 and 9 becomes 4. With none the result is -1, which the check below
  // turns away, so the order of min and max matters.
  FFrameIndex = std::min(std::max(FFrameIndex, 0), FFrameCount - 1);
  const framvex::TGIFImage* gif = FPreviewGif->Gif();
  // A GIF whose frames are all empty has nothing to compose.
  if (!gif || FFrameIndex < 0 || FFrameIndex >= FPreviewGif->ShownCount()) return;
  // Made from the GIF itself, not from the animation's running picture, so stepping can go
  // backwards. GifIndexOf turns the counter's index into the GIF's own, which differs once empty
  // frames are skipped.
  const std::unique_ptr<framvex::TBitmap> frame =
      framvex::MakeSubImagePreviewBmp(*gif, FPreviewGif->GifIndexOf(FFrameIndex), gif->GetBackgroundColorEx());
  imgPreview->SetPicture(ToQImage(*frame));
}

void TPreviewPlayer::UpdateFrameLabel() {
  // A still picture keeps index -1 and would read "0 / 1" by the general rule, hence its own text.
  // An empty pane reads "0 / 0".
  const QString text = FFrameCount == 1 ? QStringLiteral("1 / 1") : QStringLiteral("%1 / %2").arg(FFrameIndex + 1).arg(FFrameCount);
  if (text != lblFrame->text()) {
    lblFrame->setText(text);
    // Long counts widen the label; most frames' counts keep its width and the pane as it is.
    if (FrameLabelWidth(lblFrame) != lblFrame->width()) LayoutPane();
  }
  // The counter as a sentence, for those who hear the pane instead of seeing it.
  const QString spoken = FFrameCount == 0   ? tr("No picture")
                         : FFrameCount == 1 ? tr("Still picture")
                                            : tr("Frame %1 of %2").arg(std::max(FFrameIndex, 0) + 1).arg(FFrameCount);
  // Before the first frame of 12 the label reads "0 / 12", while the spoken text already says
  // frame 1 of 12.
  lblFrame->setAccessibleName(spoken);
  if (pnlPreview->accessibleDescription() != spoken) pnlPreview->setAccessibleDescription(spoken);
  // Sent on every call, so a receiver can get the same pair twice.
  emit FrameChanged(FFrameIndex, FFrameCount);
}

void TPreviewPlayer::UpdatePlayerButtons() {
  const bool animate = FPreviewGif->Animate();
  // Stepping is open only while stopped, matching the checks in NextFrame and PriorFrame. For a
  // still picture or an empty pane all four buttons are off.
  btnPlay->setEnabled(FShowsGif && !animate);
  btnPause->setEnabled(FShowsGif && animate);
  btnPriorFrame->setEnabled(FShowsGif && !animate);
  btnNextFrame->setEnabled(FShowsGif && !animate);
}

void TPreviewPlayer::FitPreview() {
  // The 2 and 4 pixels are the panel's frame, 1 at each side and 2 at top and bottom. In a 333 x
  // 209 panel a 640 x 480 picture becomes 273 x 205 and sits at 30, 2.
  const QSize size = GetFillSize(pnlPreview->width() - 2, pnlPreview->height() - 4, FPreviewWidth, FPreviewHeight, false);
  imgPreview->setGeometry((pnlPreview->width() - size.width()) / 2, (pnlPreview->height() - size.height()) / 2, size.width(),
                          size.height());
}

void TPreviewPlayer::LayoutPane() {
  Label13->move(0, 8);
  Label13->adjustSize();
  // A pane lower than 72 pixels has no room for the panel, whose height then stays at 0 instead of
  // going negative.
  pnlPreview->setGeometry(0, kPanelTop, width(), std::max(0, height() - kPanelTop - kPanelBottomMargin));

  // What stands right of the counter moves with its width: at 41 the last two buttons start at 136
  // and 176, at 60 they start at 155 and 195. The bar's width follows, so the bar stays centred.
  const int labelWidth = FrameLabelWidth(lblFrame);
  btnPlay->move(8, 0);
  btnPause->move(48, 0);
  lblFrame->setGeometry(88, 6, labelWidth, kBarHeight - 6);
  btnPriorFrame->move(88 + labelWidth + 7, 0);
  btnNextFrame->move(btnPriorFrame->x() + 40, 0);
  const int barWidth = btnNextFrame->x() + btnNextFrame->width() + 6;
  pnlPlayerCtrl->setGeometry((width() - barWidth) / 2, height() - kBarFromBottom, barWidth, kBarHeight);

  // isVisible() is false until the pane itself is on screen; the frame count covers a picture
  // loaded before that.
  if (imgPreview->isVisible() || FFrameCount > 0) FitPreview();
}

void TPreviewPlayer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutPane();
}

}  // namespace tolbex
