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

  // While a run goes on the rows' boxes take no clicks and are drawn faded: a tick then
  // would be ignored by the run.
  void SetChecksLocked(bool locked);
  bool ChecksLocked() const { return FChecksLocked; }
  // The number column as wide as its largest number needs, never narrower than designed.
  void FitNumberColumn();

signals:
  // Local files dropped on the list, in the order the drop gave them.
  void FilesDropped(const QStringList& paths);
  // A double click below the rows or beside them, on no row.
  void EmptySpaceDoubleClicked();

protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  bool FChecksLocked = false;
};

}  // namespace tolbex
