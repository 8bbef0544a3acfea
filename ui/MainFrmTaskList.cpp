// The main window's task list: adding by the open dialog, by drops and from tolbex --add,
// removing, moving, checking, the keys of the list and the row helpers the other areas use.
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include "ChooserFolder.h"
#include "GSApp.h"
#include "GSProj.h"
#include "MainFrm.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "OpenPictureDialog.h"
#include "TaskIcons.h"
#include "TaskListView.h"
#include "util/FileUtils.h"

#include <exception>
#include <string>
#include <vector>

namespace tolbex {

namespace {

// Freezes a widget's painting for a scope, also when an error leaves it.
class TUpdatesFrozen {
public:
  // Remembers the earlier state instead of assuming it was on: a freeze inside another one
  // restores "off", and the outer one ends the freeze. The widget must outlive the object.
  explicit TUpdatesFrozen(QWidget* widget) : FWidget(widget), FWasEnabled(widget->updatesEnabled()) {
    FWidget->setUpdatesEnabled(false);
  }
  ~TUpdatesFrozen() { FWidget->setUpdatesEnabled(FWasEnabled); }
  TUpdatesFrozen(const TUpdatesFrozen&) = delete;
  TUpdatesFrozen& operator=(const TUpdatesFrozen&) = delete;

private:
  QWidget* FWidget;
  bool FWasEnabled;
};

// The open dialog's filter in the form the filter rule reads, description|patterns pairs.
constexpr const char* kOpenFilter =
    "All support files(*.gif;*.bmp;*.png;*.jpeg;*.jpg)|*.gif;*.bmp;*.png;*.jpeg;*.jpg|GIF files(*.gif)|*.gif";

// The same filter as the Qt file dialog writes it, with the descriptions in the user's language.
QStringList QtNameFilters(const QString& filter, const QStringList& descriptions) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList result;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = parts[i];
    const int bracket = description.indexOf(QLatin1Char('('));
    if (bracket > 0) description = description.left(bracket).trimmed();
    if (i / 2 < descriptions.size()) description = descriptions[i / 2];
    result << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return result;
}

}  // namespace

QString TMainForm::OpenDialogFilter() { return QString::fromLatin1(kOpenFilter); }

// Looks for the file's extension in the pattern parts without regard to case: ".PNG" gives
// "*.PNG", which is found in "*.gif;*.bmp;*.png". An empty entry or one with "*.*" accepts the
// name.
bool TMainForm::MatchesFilter(const QString& fileName, const QString& filter) {
  const QString pattern =
      QLatin1Char('*') + QString::fromStdString(framvex::ExtractFileExt(fileName.toStdString()));
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 1; i < parts.size(); i += 2) entries << parts[i];
  // A filter without a pattern part restricts nothing.
  if (entries.isEmpty()) return true;
  for (const QString& entry : entries) {
    if (entry.isEmpty() || entry.contains(pattern, Qt::CaseInsensitive) || entry.contains(QStringLiteral("*.*")))
      return true;
  }
  return false;
}

void TMainForm::ConnectTaskList() {
  connect(lvTask, &QTreeWidget::currentItemChanged, this, [this] { lvTaskChange(); });
  connect(lvTask, &QTreeWidget::itemSelectionChanged, this, [this] { lvTaskChange(); });
  connect(lvTask, &QTreeWidget::itemDoubleClicked, this, [this] { Guarded([this] { lvTaskDblClick(); }); });
  connect(lvTask, &TTaskListView::FilesDropped, this, [this](const QStringList& paths) { FilesDropped(paths); });
  connect(lvTask, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem*, int column) {
    if (column == tcNumber) ShowCheckedState();
  });
  // A row's own double click comes as the item's; one on the space below the rows is the
  // viewport's.
  connect(lvTask, &TTaskListView::EmptySpaceDoubleClicked, this, [this] { Guarded([this] { lvTaskDblClick(); }); });
  lvTask->installEventFilter(this);

  connect(btnAdd, &QAbstractButton::clicked, this, [this] { Guarded([this] { acAddExecute(btnAdd); }); });
  connect(btnRemove, &QAbstractButton::clicked, this, [this] { Guarded([this] { acRemoveExecute(); }); });
  connect(btnRemoveAll, &QAbstractButton::clicked, this, [this] { Guarded([this] { acRemoveAllExecute(); }); });
  connect(btnUp, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnUpClick(); }); });
  connect(btnDown, &QAbstractButton::clicked, this, [this] { Guarded([this] { acMoveDownExecute(); }); });
  connect(cbxCheck, &QAbstractButton::clicked, this, [this] { cbxCheckClick(); });
}

void TMainForm::acAddExecute(QObject* sender) {
  if (sender && sender == btnAdd) {
    TOpenPictureDialog dialog(this);
    // Where the last added file came from, else the user's pictures: never wherever the
    // program happened to be started.
    const int count = FProj->Tasks.Count();
    const QString lastInput = count > 0 ? QString::fromStdString(FProj->Tasks.Items(count - 1)->InputFile) : QString();
    const QFileInfo start(ChooserStartPath(lastInput, QStandardPaths::PicturesLocation));
    dialog.setDirectory(start.isDir() ? start.absoluteFilePath() : start.absolutePath());
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(QtNameFilters(OpenDialogFilter(), {tr("All support files"), tr("GIF files")}));
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (dialog.exec() != QDialog::Accepted) return;
    FPendingFiles = dialog.selectedFiles();
    // The window repaints where the dialog was before the files are read.
    QCoreApplication::processEvents();
  }
  AddPendingFiles();
}

void TMainForm::AddPendingFiles() {
  // A copy: a nested event may hand over new pending files while these are read.
  const QStringList pending = FPendingFiles;
  // A file that is no picture of ours is told about once the others are in, never at the
  // cost of the files after it.
  std::vector<std::string> refused;
  for (const QString& path : pending) {
    const std::string fileName = path.toStdString();
    if (FProj->FindTask(fileName)) continue;
    TGSTask* task = nullptr;
    try {
      task = &FProj->AddFile(fileName);
    } catch (const std::exception& error) {
      const std::string reason = error.what();
      refused.push_back(reason.find(fileName) == std::string::npos ? fileName + ":\n" + reason : reason);
      continue;
    }
    auto* row = new QTreeWidgetItem(lvTask);
    FillTaskItem(*task, row);
    // Each row shows as soon as its file is read.
    lvTask->repaint();
  }
  lvTask->FitNumberColumn();
  if (!lvTask->currentItem() && lvTask->RowCount() > 0) {
    lvTask->setCurrentItem(lvTask->Row(0));
    lvTask->Row(0)->setSelected(true);
  }
  ShowCheckedState();
  HideRunProgress();
  if (refused.empty()) return;
  // The reasons are the engine's, in English.
  std::string text = (refused.size() == 1 ? tr("This file was not added:")
                                          : tr("%1 files were not added:").arg(refused.size()))
                         .toStdString();
  // A box that fits on the screen, however many were dropped.
  constexpr size_t kMaxListed = 10;
  for (size_t i = 0; i < refused.size() && i < kMaxListed; ++i) text += "\n\n" + refused[i];
  if (refused.size() > kMaxListed)
    text += "\n\n" + tr("... and %1 more").arg(refused.size() - kMaxListed).toStdString();
  MsgBox(text, mbOK, 3, 1);
}

void TMainForm::FilesDropped(const QStringList& paths) {
  // The list takes no new files while a run is going on.
  if (FConverting) return;
  FPendingFiles.clear();
  const QString filter = OpenDialogFilter();
  for (const QString& path : paths) {
    if (MatchesFilter(path, filter)) FPendingFiles << path;
  }
  // A drop without a matching file ends here. Guarded is needed at this place because the
  // connection to FilesDropped has none.
  if (!FPendingFiles.isEmpty()) Guarded([this] { acAddExecute(nullptr); });
}

void TMainForm::AddFilesFromOutside(const QStringList& paths) {
  const bool queued = !FOutsideFiles.isEmpty();
  FOutsideFiles << paths;
  // Never inside the caller: the instance channel's socket handler, or start-up before the
  // window shows, must not run the questions adding may ask.
  if (!queued) QTimer::singleShot(0, this, [this] { AddOutsideFiles(); });
}

void TMainForm::AddOutsideFiles() {
  if (FOutsideFiles.isEmpty() || FConverting) return;  // EndRunUI comes back here
  const QStringList paths = std::exchange(FOutsideFiles, {});
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  raise();
  activateWindow();
  FilesDropped(paths);
}

namespace {
QStringList PathList(const std::vector<std::string>& files) {
  QStringList paths;
  for (const std::string& file : files) paths << QString::fromStdString(file);
  return paths;
}
}  // namespace

void TMainForm::OpenFileChannel(const std::vector<std::string>& startFiles) {
  if (!startFiles.empty()) AddFilesFromOutside(PathList(startFiles));
  QPointer<TMainForm> window(this);
  App().SetAddFilesHandler([window](const std::vector<std::string>& files) {
    if (window) window->AddFilesFromOutside(PathList(files));
  });
}

void TMainForm::FillTaskItem(TGSTask& task, QTreeWidgetItem* row) {
  row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable |
                (lvTask->ChecksLocked() ? Qt::NoItemFlags : Qt::ItemIsUserCheckable));
  row->setText(tcNumber, QString::number(FProj->Tasks.IndexOf(&task) + 1));
  row->setText(tcFileName, QString::fromStdString(framvex::ExtractFileName(task.InputFile)));
  // Long names are cut by the column; the whole one shows on hover.
  row->setToolTip(tcFileName, row->text(tcFileName));
  row->setText(tcOutputFormat, QString::fromStdString(FormatExt(task)));
  row->setTextAlignment(tcOutputFormat, Qt::AlignCenter);
  row->setText(tcProgress, QString());
  row->setTextAlignment(tcProgress, Qt::AlignCenter);
  // Numbers in the user's locale's form.
  const QLocale locale;
  row->setText(tcFrameCount, locale.toString(task.FrameCount));
  row->setText(tcSize, tr("%1 x %2").arg(locale.toString(task.SourceWidth), locale.toString(task.SourceHeight)));
  row->setText(tcFilePath, QString::fromStdString(framvex::ExtractFilePath(task.InputFile)));
  // The column is narrow; the whole folder shows on hover.
  row->setToolTip(tcFilePath, row->text(tcFilePath));
  row->setCheckState(tcNumber, task.Checked ? Qt::Checked : Qt::Unchecked);
  row->setIcon(tcNumber, TaskIcon(TaskImageIndex(task)));
  ClearTaskEnd(row);
  TTaskListView::SetTaskOf(row, &task);
}

QTreeWidgetItem* TMainForm::FindTaskItem(const TGSTask* task) const {
  for (int i = 0; i < lvTask->RowCount(); ++i) {
    if (TTaskListView::TaskOf(lvTask->Row(i)) == task) return lvTask->Row(i);
  }
  return nullptr;
}

TGSTask* TMainForm::CurrentTask() const { return TTaskListView::TaskOf(lvTask->currentItem()); }

void TMainForm::RenumberTaskItems() {
  for (int i = 0; i < lvTask->RowCount(); ++i) lvTask->Row(i)->setText(tcNumber, QString::number(i + 1));
  lvTask->FitNumberColumn();
}

int TMainForm::TaskImageIndex(const TGSTask& task) {
  switch (static_cast<int>(task.SourceKind)) {
    case framvex::ikGIF: return tiGIF;
    case framvex::ikBMP: return tiBMP;
    case framvex::ikJPEG: return tiJPEG;
    case framvex::ikPNG: return tiPNG;
    // A source of another kind gets -1 instead of an image index.
    default: return -1;
  }
}

void TMainForm::acRemoveExecute() {
  if (lvTask->RowCount() == 0) return;
  if (MsgBox(tr("Remove selected tasks now?").toStdString(), mbYesNo, 2, 1) != idYes) return;
  QList<QTreeWidgetItem*> doomed;
  for (int i = lvTask->RowCount() - 1; i >= 0; --i) {
    QTreeWidgetItem* row = lvTask->Row(i);
    if (!row->isSelected()) continue;
    FProj->Tasks.Remove(TTaskListView::TaskOf(row));
    doomed << row;
  }
  {
    // Holds the list's change notification back while rows refer to tasks that are gone.
    const QScopedValueRollback suspended(FSuspendTaskChange, true);
    qDeleteAll(doomed);
  }
  RenumberTaskItems();
  if (lvTask->RowCount() > 0 && !lvTask->currentItem()) lvTask->setCurrentItem(lvTask->Row(0));
  if (QTreeWidgetItem* focused = lvTask->currentItem()) {
    focused->setSelected(true);
    lvTaskChange();
  }
  if (!CurrentTask()) {
    ShowTaskSettings(nullptr);
    ClearPreview();
  }
  ShowCheckedState();
  HideRunProgress();
}

void TMainForm::acRemoveAllExecute() {
  if (lvTask->RowCount() == 0) return;
  if (MsgBox(tr("Remove all tasks now?").toStdString(), mbYesNo, 2, 1) != idYes) return;
  {
    const QScopedValueRollback suspended(FSuspendTaskChange, true);
    lvTask->clear();
    FProj->Tasks.Clear();
  }
  ShowTaskSettings(nullptr);
  ClearPreview();
  HideRunProgress();
}

void TMainForm::btnUpClick() { MoveMarkedTasks(true); }

void TMainForm::acMoveDownExecute() { MoveMarkedTasks(false); }

// Copies the rows' state into the tasks, lets the project reorder them, then rebuilds the list
// from the project. The marks on the tasks carry selection and focus across, since the old rows
// are destroyed.
void TMainForm::MoveMarkedTasks(bool up) {
  FProj->Tasks.ClearMarks();
  for (int i = 0; i < lvTask->RowCount(); ++i) {
    QTreeWidgetItem* row = lvTask->Row(i);
    TGSTask* task = TTaskListView::TaskOf(row);
    task->Selected = row->isSelected();
    task->Focused = row == lvTask->currentItem();
    // Taken over from the row because FillTaskItem sets the new row's box from this field.
    task->Checked = row->checkState(tcNumber) == Qt::Checked;
  }
  if (up)
    FProj->Tasks.MoveSelectedUp();
  else
    FProj->Tasks.MoveSelectedDown();
  {
    TUpdatesFrozen frozen(lvTask);
    const QScopedValueRollback suspended(FSuspendTaskChange, true);
    lvTask->clear();
    for (int i = 0; i < FProj->Tasks.Count(); ++i) {
      TGSTask& task = *FProj->Tasks.Items(i);
      auto* row = new QTreeWidgetItem(lvTask);
      FillTaskItem(task, row);
      // NoUpdate moves the current row without touching the selection, which is restored row by
      // row from the tasks.
      if (task.Focused)
        lvTask->selectionModel()->setCurrentIndex(lvTask->indexFromItem(row), QItemSelectionModel::NoUpdate);
      row->setSelected(task.Selected);
    }
  }
  // Called after the block has ended, because FSuspendTaskChange would otherwise still stop it.
  lvTaskChange();
}

// Gives the selected rows and the current one, even if that is not selected, in list order and
// each once. Setting changes go to these rows, so they reach the task the strip shows.
QList<QTreeWidgetItem*> TMainForm::MarkedRows() const {
  QList<QTreeWidgetItem*> rows;
  for (int i = 0; i < lvTask->RowCount(); ++i) {
    QTreeWidgetItem* row = lvTask->Row(i);
    if (row->isSelected() || row == lvTask->currentItem()) rows << row;
  }
  return rows;
}

void TMainForm::cbxCheckClick() {
  if (lvTask->ChecksLocked()) return;
  // Some ticked, or none: a click ticks all; all ticked: it clears them.
  const Qt::CheckState state = cbxCheck->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
  {
    const QScopedValueRollback counting(FCountingChecks, true);
    for (int i = 0; i < lvTask->RowCount(); ++i) lvTask->Row(i)->setCheckState(tcNumber, state);
  }
  ShowCheckedState();
}

void TMainForm::ShowCheckedState() {
  if (FCountingChecks || lvTask->RowCount() == 0) return;
  int checked = 0;
  for (int i = 0; i < lvTask->RowCount(); ++i) checked += lvTask->Row(i)->checkState(tcNumber) == Qt::Checked ? 1 : 0;
  cbxCheck->setCheckState(checked == 0                     ? Qt::Unchecked
                          : checked == lvTask->RowCount() ? Qt::Checked
                                                          : Qt::PartiallyChecked);
}

void TMainForm::lvTaskChange() {
  if (FSuspendTaskChange) return;
  QTreeWidgetItem* row = lvTask->currentItem();
  // A current row that is not selected, as after Ctrl+click on it, changes nothing: strip and
  // preview keep what they show.
  if (!row || !row->isSelected()) return;
  TGSTask* task = TTaskListView::TaskOf(row);
  ShowTaskSettings(task);
  LoadPreview(task);
}

void TMainForm::lvTaskDblClick() {
  // Does nothing during a run or without a selection, else acts as the task info button.
  if (FConverting || lvTask->selectedItems().isEmpty()) return;
  btnTaskInfoClick();
}

bool TMainForm::TaskListKeyDown(QKeyEvent* event) {
  if (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier)) {
    // Exactly Ctrl: Ctrl+Shift+A and Ctrl+Alt+A are swallowed without selecting.
    if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) lvTask->selectAll();
    return true;
  }
  if (event->key() == Qt::Key_Space && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    // The row's box, whichever of its columns has the focus; a held key toggles it once.
    QTreeWidgetItem* row = lvTask->currentItem();
    if (row && !event->isAutoRepeat() && (row->flags() & Qt::ItemIsUserCheckable))
      row->setCheckState(tcNumber, row->checkState(tcNumber) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    return true;
  }
  if (event->key() == Qt::Key_Delete) {
    if (btnRemove->isEnabled()) btnRemove->click();
    return true;
  }
  return false;
}

void TMainForm::HideRunProgress() {
  ProgressBar1->hide();
  lblProgress->hide();
}

}  // namespace tolbex
