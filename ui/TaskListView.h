#pragma once
// The task list's view: one row per task with a check box and an icon, several rows
// selectable, file drops handed over as paths, and a hint while it holds no rows.
#include <QtCore/QStringList>
#include <QtWidgets/QTreeWidget>

namespace tolbex {

struct TGSTask;

// Columns, left to right.
enum TTaskColumn : int {
  tcNumber = 0,
  tcFileName,
  tcOutputFormat,
  tcProgress,
  tcFrameCount,
  tcSize,
  tcFilePath,
  tcColumnCount
};

class TTaskListView : public QTreeWidget {
  Q_OBJECT

public:
  explicit TTaskListView(QWidget* parent = nullptr);

  // The task a row stands for; the row does not own it.
  static TGSTask* TaskOf(const QTreeWidgetItem* item);
  static void SetTaskOf(QTreeWidgetItem* item, TGSTask* task);

  QTreeWidgetItem* Row(int index) const { return topLevelItem(index); }
  int RowCount() const { return topLevelItemCount(); }

  static QString EmptyHint() { return tr("Drag and drop your files here"); }

signals:
  // Local files dropped on the list, in the order the drop gave them.
  void FilesDropped(const QStringList& paths);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tolbex
