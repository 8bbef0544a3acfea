/*
 * Wraps plain text and either counts or paints the lines. Both uses run through LayOut, so a
 * height worked out from CountLines and LineHeight fits what is painted, as long as the font and
 * width are the same.
 */
#include "WrapLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

namespace tolbex {

namespace {

// Lays out one paragraph per line break of Text; calls Line for each laid-out line.
template <class TLineFn>
int LayOut(const QFont& font, int width, const QString& text, TLineFn&& line) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setTabStopDistance(8 * QFontMetricsF(font).horizontalAdvance(QLatin1Char(' ')));
  const int lineHeight = TWrapLabel::LineHeight(font);
  // Runs on across paragraphs, so a line's position is measured from the top of the whole text: at
  // a line height of 15 the fourth line sits at y 45.
  int count = 0;
  // Folding CRLF into LF first keeps a stray carriage return off the end of each paragraph.
  const QStringList paragraphs = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
  for (const QString& paragraph : paragraphs) {
    QTextLayout layout(paragraph, font);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      l.setLineWidth(width);
      l.setPosition(QPointF(0, count * lineHeight));
      ++count;
    }
    layout.endLayout();
    // Called once per paragraph with its finished layout, which dies at the end of this pass and
    // must not be kept.
    line(layout);
  }
  return qMax(1, count);
}

}  // namespace

TWrapLabel::TWrapLabel(QWidget* parent) : QWidget(parent) {}

void TWrapLabel::SetText(const QString& text) {
  FText = text;
  update();
}

int TWrapLabel::LineHeight(const QFont& font) { return QFontMetrics(font).lineSpacing(); }

int TWrapLabel::CountLines(const QFont& font, int width, const QString& text) {
  return LayOut(font, width, text, [](const QTextLayout&) {});
}

void TWrapLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  // The lines already carry their full y offset, so every paragraph draws from the same origin.
  LayOut(font(), width(), FText, [&painter](const QTextLayout& layout) { layout.draw(&painter, QPointF(0, 0)); });
}

}  // namespace tolbex
