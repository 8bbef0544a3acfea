#pragma once
// The open dialog of the task list: the file list with a preview of the picture under the
// cursor beside it (its first frame, its size and frame count).
#include <QtWidgets/QFileDialog>

class QLabel;

namespace tolbex {

// Shows one picture file scaled into its box, with its size and frame count below.
class TPicturePreview : public QWidget {
  Q_OBJECT

public:
  explicit TPicturePreview(QWidget* parent = nullptr);

  // An empty path, a folder or a file that is no picture of ours shows no picture.
  void ShowFile(const QString& path);
  QImage Picture() const { return FPicture; }
  QString Facts() const;

  // Files larger than this are not read for a preview, which runs as the cursor moves.
  static constexpr qint64 kMaxPreviewBytes = 32 * 1024 * 1024;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void ShowScaled();

  QLabel* FImage = nullptr;
  QLabel* FFacts = nullptr;
  QImage FPicture;
};

class TOpenPictureDialog : public QFileDialog {
  Q_OBJECT

public:
  explicit TOpenPictureDialog(QWidget* parent = nullptr);
  TPicturePreview* Preview() const { return FPreview; }

private:
  TPicturePreview* FPreview = nullptr;
};

}  // namespace tolbex
