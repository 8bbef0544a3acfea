/*
 * Draws the video format box with an icon beside each text, in the open list through an item
 * delegate and in the closed box through paintEvent. Both go through DrawFormatItem, so an entry
 * looks alike in either place. The format's ordinal, kept in the item data under FormatRole, leads
 * to the icon: IconFile makes the path from the format's extension and FormatIcon loads and caches
 * it.
 */
#include "FormatCombo.h"

#include <map>

#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QStylePainter>

#include "framvex/video/VideoTypes.h"
#include "GSApp.h"

namespace tolbex {

namespace {

constexpr int kTextIndent = TFormatCombo::kTextIndent;
const QColor kSelectedFill(210, 223, 244);
const QColor kDisabledText(128, 128, 128);

void DrawFormatItem(QPainter& painter, const QRect& rect, const QIcon& icon, const QString& text,
                    const QColor& textColour) {
  if (!icon.isNull()) {
    // 64 is only an upper limit: a 16 x 16 icon is drawn at its own size and ends 19 pixels in,
    // clear of the text at 24.
    const QSize size = icon.actualSize(QSize(64, 64));
    icon.paint(&painter, QRect(rect.left() + 3, rect.top() + 1, size.width(), size.height()));
  }
  painter.setPen(textColour);
  painter.drawText(rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   text);
}

class TFormatItemDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
      painter->fillRect(option.rect, kSelectedFill);
      painter->setPen(kSelectedFill);
      // A one-pixel pen draws the right and bottom edges one pixel outside the rectangle, hence
      // the shrinking by 1.
      painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    } else {
      painter->fillRect(option.rect, option.palette.base());
    }
    const bool enabled = option.state & QStyle::State_Enabled;
    DrawFormatItem(*painter, option.rect, TFormatCombo::FormatIcon(index.data(TFormatCombo::FormatRole).toInt()),
                   index.data(Qt::DisplayRole).toString(),
                   enabled ? option.palette.color(QPalette::Text) : kDisabledText);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width() + kTextIndent, 18};
  }
};

}  // namespace

TFormatCombo::TFormatCombo(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("cbVF"));
  setEditable(false);
  setMaxVisibleItems(12);
  // The view does not take ownership of a delegate; the box as parent deletes it.
  setItemDelegate(new TFormatItemDelegate(this));
}

QString TFormatCombo::IconFile(int format) {
  if (format < 0 || format >= framvex::VIDEO_FORMAT_COUNT) return QString();
  const QString ext = QString::fromLatin1(framvex::ALL_VFS[format].Ext);
  // The first character, the dot, is dropped below: ".avi" gives "avi.png". An extension of fewer
  // than two characters would leave no name.
  if (ext.size() < 2) return QString();
  const std::string dataDir = HasApp() ? App().DataDir() : std::string();
  return QString::fromStdString(dataDir) + QStringLiteral("resource/Video/") + ext.mid(1) + QStringLiteral(".png");
}

QIcon TFormatCombo::FormatIcon(int format) {
  // Shared by every box, and misses are kept too: an icon file added later, or one looked up
  // before App exists, stays missing until the program restarts.
  static std::map<int, QIcon> icons;
  auto found = icons.find(format);
  if (found != icons.end()) return found->second;
  const QString file = IconFile(format);
  // QIcon picks up a file@2x.png beside the file for high-density screens.
  QIcon icon = !file.isEmpty() && QFileInfo(file).isFile() ? QIcon(file) : QIcon();
  icons.emplace(format, icon);
  return icon;
}

void TFormatCombo::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // Text and icon are cleared so that the style supplies just the frame and arrow; the field is
  // painted over below.
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  painter.fillRect(field, Qt::white);
  // Without a current item the missing data would read as 0 and draw the icon of format 0.
  if (currentIndex() < 0) return;
  DrawFormatItem(painter, field, FormatIcon(currentData(FormatRole).toInt()), currentText(),
                 isEnabled() ? palette().color(QPalette::Text) : kDisabledText);
}

}  // namespace tolbex
