#include "TaskListView.h"

#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtGui/QPainter>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QStyledItemDelegate>

namespace tolbex {

namespace {

constexpr int kTaskRole = Qt::UserRole + 1;

bool CarriesLocalFiles(const QMimeData* data) {
  if (!data || !data->hasUrls()) return false;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) return true;
  }
  return false;
}

constexpr int kNumberColumnWidth = 64;

// Draws a row as usual, and the box of a locked row faded under the row's own background.
class TTaskRowDelegate : public QStyledItemDelegate {
public:
  explicit TTaskRowDelegate(TTaskListView* view) : QStyledItemDelegate(view), FView(view) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    if (!FView->ChecksLocked() || index.column() != tcNumber) return;
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!(opt.features & QStyleOptionViewItem::HasCheckIndicator)) return;
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
    const bool selected = opt.state & QStyle::State_Selected;
    QColor veil = opt.palette.color(QPalette::Active, selected ? QPalette::Highlight : QPalette::Base);
    veil.setAlpha(170);
    painter->fillRect(box, veil);
  }

private:
  TTaskListView* FView;
};

}  // namespace

TTaskListView::TTaskListView(QWidget* parent) : QTreeWidget(parent) {
  setObjectName(QStringLiteral("lvTask"));
  setColumnCount(tcColumnCount);
  setAccessibleName(tr("Tasks"));
  setHeaderLabels({QString(), tr("File name"), tr("Output format"), tr("Progress"), tr("Frame count"), tr("Size"),
                   tr("File path")});
  // The first column shows only the number, the box and the file's icon: it is still named.
  headerItem()->setData(tcNumber, Qt::AccessibleTextRole, tr("Number"));
  // The file name column fits a typical name ("animation_01.gif").
  const int widths[tcColumnCount] = {kNumberColumnWidth, 100, 74, 62, 66, 62, 120};
  for (int column = 0; column < tcColumnCount; ++column) setColumnWidth(column, widths[column]);
  headerItem()->setTextAlignment(tcOutputFormat, Qt::AlignCenter);
  headerItem()->setTextAlignment(tcProgress, Qt::AlignCenter);
  // The last column, the file path, takes what the others leave: all columns show without a
  // horizontal scroll bar at the window's design size.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(tcFilePath, QHeaderView::Stretch);
  header()->setSectionsMovable(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setAllColumnsShowFocus(true);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setIconSize(QSize(16, 16));
  setSortingEnabled(false);
  // Rows are reordered by the move buttons only; the list takes file drops, no row drags.
  setDragEnabled(false);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDropIndicatorShown(false);
  setDragDropMode(QAbstractItemView::DropOnly);
  // The selection stays as visible when the list loses the focus to the settings strip.
  QPalette colours = palette();
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
  setPalette(colours);
  setItemDelegate(new TTaskRowDelegate(this));
}

void TTaskListView::SetChecksLocked(bool locked) {
  if (FChecksLocked == locked) return;
  FChecksLocked = locked;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    row->setFlags(locked ? row->flags() & ~Qt::ItemIsUserCheckable : row->flags() | Qt::ItemIsUserCheckable);
  }
  viewport()->update();
}

void TTaskListView::FitNumberColumn() {
  // The widest number is the last row's; measured as the row draws it, box and icon included.
  int needed = 0;
  if (const int count = topLevelItemCount(); count > 0) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    needed = itemDelegate()->sizeHint(option, model()->index(count - 1, tcNumber)).width();
  }
  setColumnWidth(tcNumber, std::max(kNumberColumnWidth, needed + 2));
}

void TTaskListView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && !itemAt(event->position().toPoint())) {
    emit EmptySpaceDoubleClicked();
    event->accept();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

TGSTask* TTaskListView::TaskOf(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  return reinterpret_cast<TGSTask*>(item->data(tcNumber, kTaskRole).value<quintptr>());
}

void TTaskListView::SetTaskOf(QTreeWidgetItem* item, TGSTask* task) {
  item->setData(tcNumber, kTaskRole, QVariant::fromValue(reinterpret_cast<quintptr>(task)));
}

// An enter is the first move: the same files are welcome.
void TTaskListView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TTaskListView::dragMoveEvent(QDragMoveEvent* event) {
  if (CarriesLocalFiles(event->mimeData())) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void TTaskListView::dropEvent(QDropEvent* event) {
  if (!CarriesLocalFiles(event->mimeData())) {
    event->ignore();
    return;
  }
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  emit FilesDropped(paths);
}

void TTaskListView::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (topLevelItemCount() != 0) return;
  QPainter painter(viewport());
  const QRect area = viewport()->rect();
  QFont font = painter.font();
  font.setPointSize(16);
  painter.setFont(font);
  painter.setPen(QColor(128, 128, 128));
  painter.setClipRect(area);
  const QFontMetrics metrics(font);
  const QString hint = EmptyHint();
  // The text's top edge, not its middle, sits on the vertical centre.
  const int left = area.left() + (area.width() - metrics.horizontalAdvance(hint)) / 2;
  const int top = area.top() + area.height() / 2;
  painter.drawText(QRect(left, top, metrics.horizontalAdvance(hint) + 1, metrics.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, hint);
}

}  // namespace tolbex
