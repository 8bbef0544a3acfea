#pragma once
// A plain-text label that wraps at word boundaries and, for a word wider than the label (a
// long path), anywhere, so no text is ever cut off at the right.
#include <QFont>
#include <QString>
#include <QWidget>

namespace tolbex {

class TWrapLabel : public QWidget {
  Q_OBJECT
public:
  explicit TWrapLabel(QWidget* parent = nullptr);

  void SetText(const QString& text);
  const QString& Text() const { return FText; }

  // Lines the text takes when wrapped to Width with Font, tabs expanded; at least 1.
  static int CountLines(const QFont& font, int width, const QString& text);
  // Pixels from one line's top to the next for Font.
  static int LineHeight(const QFont& font);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString FText;
};

}  // namespace tolbex
