#include "MainFrmArt.h"

#include "ClosedPath.h"
#include "PaintedIcon.h"

#include "SkinArt.h"
#include "ZvoButton.h"

#include <cmath>
#include <functional>

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace tolbex {

namespace {

const QColor kWindow(16, 49, 104);
const QColor kStripTop(238, 242, 249);
const QColor kStripBottom(212, 222, 237);

// Toolbar glyphs in a 24 x 24 box.
void DrawToolGlyph(QPainter& p, const QRectF& box, int glyph) {
  p.save();
  // Centres the 24 x 24 design square in the box: a 40 x 35 button has its centre at (20, 17.5),
  // so the origin moves to (8, 5.5).
  p.translate(box.center() - QPointF(12, 12));
  const QColor sheet(250, 252, 255);
  const QColor edge(150, 175, 210);
  auto document = [&] {
    p.setPen(QPen(edge, 1));
    p.setBrush(sheet);
    p.drawPath(ClosedPath({{4, 2}, {14, 2}, {19, 7}, {19, 22}, {4, 22}}));
    p.setBrush(QColor(215, 226, 242));
    p.drawPolygon(QPolygonF({QPointF(14, 2), QPointF(14, 7), QPointF(19, 7)}));
  };
  // Leaves a thick white pen set, with which the caller draws the sign; so badge comes after
  // document and just before the lines.
  auto badge = [&](const QColor& colour) {
    p.setPen(QPen(colour.darker(130), 1));
    p.setBrush(colour);
    p.drawEllipse(QPointF(17, 17), 6, 6);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
  };
  switch (glyph) {
    case tgAdd:
      document();
      badge(QColor(60, 170, 75));
      p.drawLine(QPointF(14, 17), QPointF(20, 17));
      p.drawLine(QPointF(17, 14), QPointF(17, 20));
      break;
    case tgRemove:
      document();
      badge(QColor(214, 62, 52));
      p.drawLine(QPointF(14, 17), QPointF(20, 17));
      break;
    case tgRemoveAll:
      p.translate(-2, -1);
      document();
      // The shifts add up: (-2, -1) and then (3, 2) put the front sheet at (1, 1), and the badge
      // and cross move with it.
      p.translate(3, 2);
      document();
      badge(QColor(214, 62, 52));
      p.drawLine(QPointF(14.8, 14.8), QPointF(19.2, 19.2));
      p.drawLine(QPointF(19.2, 14.8), QPointF(14.8, 19.2));
      break;
    case tgUp:
    case tgDown: {
      if (glyph == tgDown) {
        // Mirrors the up arrow, y becoming 24 - y, so the tip at 2.5 lands at 21.5. The gradient
        // is flipped as well and stays light at the tip.
        p.translate(0, 24);
        p.scale(1, -1);
      }
      const QPainterPath arrow =
          ClosedPath({{12, 2.5}, {21, 12}, {15.5, 12}, {15.5, 21.5}, {8.5, 21.5}, {8.5, 12}, {3, 12}});
      QLinearGradient fill(0, 2, 0, 22);
      fill.setColorAt(0, QColor(120, 200, 255));
      fill.setColorAt(1, QColor(30, 120, 220));
      p.setPen(QPen(QColor(230, 242, 255), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(fill);
      p.drawPath(arrow);
      break;
    }
    case tgOptions: {
      QPainterPath gear;
      const QPointF c(12, 12);
      const int teeth = 8;
      // Sixteen steps of 22.5 degrees alternate between tooth tips at radius 10 and gaps at 7.6.
      // Each step adds two points, about 10.2 degrees either side of its angle, which leaves some
      // 2 degrees for the slanted flank between neighbours.
      for (int i = 0; i < teeth * 2; ++i) {
        const double angle = i * 3.14159265358979 / teeth;
        const double radius = (i % 2 == 0) ? 10.0 : 7.6;
        const double spread = 3.14159265358979 / teeth / 2.2;
        for (double a : {angle - spread, angle + spread}) {
          const QPointF point(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
          if (gear.elementCount() == 0)
            gear.moveTo(point);
          else
            gear.lineTo(point);
        }
      }
      gear.closeSubpath();
      QPainterPath hole;
      hole.addEllipse(c, 3.3, 3.3);
      QLinearGradient fill(0, 2, 0, 22);
      fill.setColorAt(0, QColor(236, 241, 248));
      fill.setColorAt(1, QColor(170, 186, 210));
      p.setPen(QPen(QColor(110, 130, 160), 1));
      p.setBrush(fill);
      // Subtracting the hole, rather than painting over it, lets the button's background show
      // through.
      p.drawPath(gear.subtracted(hole));
      break;
    }
    default: break;
  }
  p.restore();
}

QPainterPath RoundedBox(const QRectF& rect, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  return path;
}

}  // namespace

// The glyph number is read by kind: a TToolGlyph for akTool, a TRunGlyph for akRun.
TArtButton::TArtButton(QWidget* parent, TKind kind, int glyph) : THotButton(parent), FKind(kind), FGlyph(glyph) {
  // Reached by Tab; a click leaves the focus where it was (on the list, for Delete and Space).
  setFocusPolicy(Qt::TabFocus);
  setCursor(Qt::ArrowCursor);
}

QSize TArtButton::sizeHint() const {
  switch (FKind) {
    case akTool: return {40, 35};
    case akRun:
    default: return {122, 52};
  }
}

void TArtButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool down = isDown();
  const bool enabled = isEnabled();
  const bool hot = IsHot() && enabled;
  switch (FKind) {
    case akTool: {
      if (hot || down) {
        p.setPen(QPen(down ? QColor(0x24, 0x5a, 0xa0) : skin::kAccent, 1));
        p.setBrush(down ? QColor(0xbd, 0xd1, 0xea) : QColor(0xe3, 0xee, 0xfb));
        p.drawPath(RoundedBox(box, 4));
      }
      if (!enabled) p.setOpacity(0.4);
      DrawToolGlyph(p, QRectF(rect()).translated(down ? 1 : 0, down ? 1 : 0), FGlyph);
      if (ShowsFocusMark()) PaintFocusMark(p, rect(), 4, skin::kFocusMark);
      break;
    }
    case akRun: {
      const bool cancel = FGlyph == rbCancel;
      QColor top = cancel ? QColor(235, 96, 80) : QColor(120, 205, 90);
      QColor bottom = cancel ? QColor(180, 40, 32) : QColor(40, 140, 45);
      if (hot) {
        top = top.lighter(110);
        bottom = bottom.lighter(110);
      }
      if (down) std::swap(top, bottom);
      if (!enabled) {
        top = QColor(190, 195, 200);
        bottom = QColor(150, 155, 160);
      }
      QLinearGradient fill(0, 0, 0, height());
      fill.setColorAt(0, top);
      fill.setColorAt(1, bottom);
      p.setPen(QPen(bottom.darker(130), 1));
      p.setBrush(fill);
      p.drawPath(RoundedBox(box, 8));
      // A soft highlight over the upper half.
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(255, 255, 255, 45));
      p.drawPath(RoundedBox(QRectF(box.left() + 2, box.top() + 2, box.width() - 4, box.height() / 2 - 2), 6));
      // Glyph: an arrow into a film frame for Convert, a square for Cancel.
      const QRectF glyph(14, height() / 2.0 - 11, 22, 22);
      p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.setBrush(Qt::NoBrush);
      if (cancel) {
        p.setBrush(Qt::white);
        p.drawRoundedRect(glyph.adjusted(4, 4, -4, -4), 2, 2);
      } else {
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPath(ClosedPath({{glyph.left() + 4, glyph.top() + 2},
                               {glyph.right() - 1, glyph.center().y()},
                               {glyph.left() + 4, glyph.bottom() - 2}}));
      }
      const QRect label = rect().adjusted(40, 0, -6, 0);
      const QString caption = text();
      // The design's large type, smaller for a word that would not fit (other languages).
      QFont big = font();
      big.setBold(true);
      for (int points = 13; points >= 8; --points) {
        big.setPointSize(points);
        if (QFontMetrics(big).horizontalAdvance(caption) <= label.width()) break;
      }
      p.setFont(big);
      p.setPen(QColor(0, 0, 0, 60));
      p.drawText(label.translated(1, 1), Qt::AlignCenter, caption);
      p.setPen(Qt::white);
      p.drawText(label, Qt::AlignCenter, caption);
      if (ShowsFocusMark()) PaintFocusMark(p, rect().adjusted(3, 3, -3, -3), 5, skin::kFocusMarkOnDark);
      break;
    }
  }
}

QAbstractButton* MakeTitleButton(QWidget* parent, const char* name, TTitleGlyph glyph, const QString& action) {
  static constexpr TButtonArt kArts[] = {TButtonArt::TitleMin, TButtonArt::TitleMax, TButtonArt::TitleRestore,
                                         TButtonArt::TitleClose};
  auto* button = new TzvoButton(parent, kArts[glyph]);
  button->setObjectName(QString::fromLatin1(name));
  button->setAccessibleName(action);
  button->setToolTip(action);
  return button;
}

QAbstractButton* MakeToolButton(QWidget* parent, const char* name, const QString& hint, TToolGlyph glyph) {
  auto* button = new TArtButton(parent, TArtButton::akTool, glyph);
  button->setObjectName(QString::fromLatin1(name));
  // A picture without a caption: the hint is what the button is called, not only its tip.
  button->setAccessibleName(hint);
  button->setToolTip(hint);
  return button;
}

QAbstractButton* MakeTextButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = new TzvoButton(parent, TButtonArt::Push);
  button->setObjectName(QString::fromLatin1(name));
  button->SetCaption(caption);
  return button;
}

QAbstractButton* MakeRunButton(QWidget* parent, const char* name, TRunGlyph glyph, const QString& action) {
  auto* button = new TArtButton(parent, TArtButton::akRun, glyph);
  button->setObjectName(QString::fromLatin1(name));
  // The caption it paints, which also names it.
  button->setText(action);
  button->setToolTip(action);
  return button;
}

namespace {
// Two one-pixel columns side by side, a line and a white edge, read as a groove. Any further width
// stays unpainted.
class TSeparator : public QWidget {
public:
  using QWidget::QWidget;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(QRect(0, 0, 1, height()), skin::kInnerLine);
    p.fillRect(QRect(1, 0, 1, height()), Qt::white);
  }
};
}  // namespace

QWidget* MakeSeparator(QWidget* parent, const char* name) {
  auto* separator = new TSeparator(parent);
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

QIcon ProgramLogo() {
  // The coordinates keep within a 16 x 16 square, as in FolderGlyph.
  return PaintedIcon([](QPainter& p) {
    QLinearGradient fill(0, 0, 0, 16);
    fill.setColorAt(0, QColor(255, 190, 60));
    fill.setColorAt(1, QColor(235, 110, 30));
    p.setPen(QPen(QColor(255, 235, 190), 0.8));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(ClosedPath({{5.5, 4}, {12, 8}, {5.5, 12}}));
  });
}

QIcon FolderGlyph() {
  return PaintedIcon([](QPainter& p) {
    p.setPen(QPen(QColor(190, 140, 30), 0.9));
    p.setBrush(QColor(255, 206, 84));
    p.drawPath(ClosedPath({{1.5, 4}, {6, 4}, {7.5, 5.5}, {14.5, 5.5}, {14.5, 13}, {1.5, 13}}));
    p.setBrush(QColor(255, 224, 130));
    // The lighter front covers the lower part of the folder drawn before it, leaving the tab and a
    // strip of the back visible.
    p.drawRect(QRectF(1.5, 7, 13, 6));
  });
}

QString HelpMenuStyle() {
  // The separator's left margin of 28 equals the items' left padding, so its line starts where
  // their text does.
  return QStringLiteral(
      "QMenu { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #dfe7f3, stop:0.12 #f9f9f7, stop:1 #f9f9f7);"
      " border: 1px solid #8a9bb8; padding: 2px; }"
      "QMenu::item { padding: 4px 24px 4px 28px; color: #282828; }"
      "QMenu::item:selected { background: #d2dff4; border: 1px solid #9fb6dc; }"
      "QMenu::item:disabled { color: #a0a0a0; }"
      "QMenu::separator { height: 1px; background: #c5cedd; margin: 3px 6px 3px 28px; }");
}

// Paints from back to front: the window colour, the title and bottom strips, the list's frame, and
// the outline last so that no fill covers it. The task pane must be given in the same coordinates
// as the client rectangle, which is taken to start at (0, 0).
void PaintMainFrame(QPainter& p, const QRect& client, const QRect& taskPane) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer(client);
  p.fillRect(outer, kWindow);
  // Title bar with the toolbar, as light as the dialogs' title strips.
  QLinearGradient title(0, 0, 0, 72);
  title.setColorAt(0, skin::kTitleTop);
  title.setColorAt(1, skin::kTitleBottom);
  p.fillRect(QRectF(0, 0, outer.width(), 72), title);
  p.fillRect(QRectF(0, 71, outer.width(), 1), skin::kInnerLine);
  // Bottom strip behind the settings.
  const QRectF strip(0, outer.height() - 121, outer.width(), 121);
  QLinearGradient bottom(0, strip.top(), 0, strip.bottom());
  bottom.setColorAt(0, kStripTop);
  bottom.setColorAt(1, kStripBottom);
  p.fillRect(strip, bottom);
  p.fillRect(QRectF(0, strip.top(), outer.width(), 1), skin::kInnerLine);
  // Thin frame around the task list, above its bottom bar.
  const QRect list = taskPane.adjusted(0, 3, -2, -27 - 4);
  // Antialiasing would blur these whole-pixel lines; it is turned on again for the curved outline.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setPen(QColor(74, 110, 168));
  p.setBrush(Qt::NoBrush);
  p.drawRect(list.adjusted(-1, 0, 0, 0));
  // The rounded outline.
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(skin::kOutline, 1));
  p.drawRoundedRect(outer.adjusted(0.5, 0.5, -0.5, -0.5), 24, 24);
  p.restore();
}

}  // namespace tolbex
