#pragma once
// A link label: shows a caption in the highlight colour and opens its address when clicked.
#include <QLabel>
#include <QString>

namespace tolbex {

class TUrlLabel : public QLabel {
  Q_OBJECT
public:
  explicit TUrlLabel(QWidget* parent = nullptr);

  void SetUrl(const QString& url) { FUrl = url; }
  const QString& Url() const { return FUrl; }
  // Follows the link, as a click or the keyboard does.
  void Open();

signals:
  // Emitted before the address is handed to the desktop.
  void Clicked(const QString& url);

protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QString FUrl;
};

}  // namespace tolbex
