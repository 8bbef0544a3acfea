/*
 * Shows a preview of the entry under the cursor inside Qt's own open dialog. The dialog reports a
 * change of the current entry to ShowFile, which reads the picture and its facts, keeps the
 * picture at full size and writes the text. ShowScaled then fits the kept picture into the box,
 * and runs again on a resize without reading the file.
 */
#include "OpenPictureDialog.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "GifPreview.h"
#include "PreviewAnimation.h"
#include "gif/GifImage.h"
#include "graphics/ImageIO.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

struct TPreviewFacts {
  QImage Picture;
  int Width = 0;
  int Height = 0;
  int Frames = 0;
};

// The first frame a GIF shows, as the task list counts frames; a still picture as it is.
TPreviewFacts ReadPreview(const std::string& fileName) {
  TPreviewFacts facts;
  if (framvex::ImageType(fileName) == framvex::ikGIF) {
    framvex::TGIFImage gif;
    gif.LoadFromFile(fileName);
    int first = -1;
    for (int i = 0; i < gif.Count(); ++i) {
      // Images without area are neither counted nor shown: in a GIF of 5 images whose number 0 is
      // empty, first becomes 1 and Frames 4. If all are empty, first stays -1, Frames 0 and
      // Picture null.
      if (gif.GetImage(i).Bounds().Empty()) continue;
      if (first < 0) first = i;
      ++facts.Frames;
    }
    facts.Width = gif.Width();
    facts.Height = gif.Height();
    if (first >= 0) facts.Picture = ToQImage(*framvex::MakeSubImagePreviewBmp(gif, first, gif.GetBackgroundColorEx()));
    return facts;
  }
  const framvex::TBitmap picture = framvex::LoadGPImage(fileName);
  facts.Picture = ToQImage(picture);
  facts.Width = picture.Width();
  facts.Height = picture.Height();
  facts.Frames = 1;
  return facts;
}

}  // namespace

TPicturePreview::TPicturePreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pnlPreview"));
  FImage = new QLabel(this);
  FImage->setObjectName(QStringLiteral("imgPreview"));
  FImage->setAlignment(Qt::AlignCenter);
  FImage->setMinimumSize(160, 120);
  FImage->setFrameShape(QFrame::StyledPanel);
  FImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  FFacts = new QLabel(this);
  FFacts->setObjectName(QStringLiteral("lblPreviewFacts"));
  FFacts->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  FFacts->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FImage, 1);
  layout->addWidget(FFacts);
  setMinimumWidth(180);
}

QString TPicturePreview::Facts() const { return FFacts->text(); }

void TPicturePreview::ShowFile(const QString& path) {
  // The old picture and text go first, so an empty path, a folder, a large file and a failed read
  // all reach ShowScaled with a null picture.
  FPicture = QImage();
  FFacts->clear();
  const QFileInfo file(path);
  if (!path.isEmpty() && file.isFile()) {
    if (file.size() > kMaxPreviewBytes) {
      FFacts->setText(tr("No preview: the file is large"));
    } else {
      try {
        // FPicture is set after ReadPreview has returned, so an error thrown halfway leaves it
        // null.
        const TPreviewFacts facts = ReadPreview(path.toStdString());
        FPicture = facts.Picture;
        const QLocale locale;
        FFacts->setText(tr("%1 x %2").arg(locale.toString(facts.Width), locale.toString(facts.Height)) +
                        QLatin1Char('\n') +
                        (facts.Frames == 1 ? tr("1 frame") : tr("%1 frames").arg(locale.toString(facts.Frames))));
      } catch (const std::exception&) {
        FFacts->setText(tr("No preview: not a picture that can be read"));
      }
    }
  }
  ShowScaled();
}

void TPicturePreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ShowScaled();
}

void TPicturePreview::ShowScaled() {
  if (FPicture.isNull()) {
    FImage->setPixmap(QPixmap());
    return;
  }
  // The box is measured in logical pixels, the scaled image in device pixels. With a box of 200 x
  // 150 and a ratio of 2, a 1000 x 500 picture is scaled into 400 x 300, giving 400 x 200, and
  // covers 200 x 100 of the box.
  const QSize room = FImage->contentsRect().size();
  const qreal ratio = devicePixelRatioF();
  QImage shown = FPicture;
  // Shrunk to the box, never enlarged: small pictures stay sharp.
  if (FPicture.width() > room.width() || FPicture.height() > room.height())
    shown = FPicture.scaled(room * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  QPixmap pixmap = QPixmap::fromImage(shown);
  if (shown.size() != FPicture.size()) pixmap.setDevicePixelRatio(ratio);
  FImage->setPixmap(pixmap);
}

TOpenPictureDialog::TOpenPictureDialog(QWidget* parent) : QFileDialog(parent, tr("Open")) {
  // The preview goes beside Qt's own file list; a platform's dialog would leave it out.
  setOption(QFileDialog::DontUseNativeDialog, true);
  FPreview = new TPicturePreview(this);
  // Qt builds this grid for its own, non-native dialog, so the option above has to be set before
  // layout() is asked. Column columnCount() is one past the last, and the span of rowCount() rows
  // puts the preview beside the whole dialog.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(FPreview, 0, grid->columnCount(), grid->rowCount(), 1);
  connect(this, &QFileDialog::currentChanged, FPreview, &TPicturePreview::ShowFile);
  resize(std::max(width(), 900), std::max(height(), 480));
}

}  // namespace tolbex
