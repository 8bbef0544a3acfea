// The main window's output settings strip: the current task's output folder, title and
// formats, its settings dialog, the defaults dialog and the file manager.
#include <algorithm>

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "GSConfig.h"
#include "GSProj.h"
#include "MainFrm.h"
#include "DesktopShell.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "OutputTitle.h"
#include "StrUtils.h"
#include "TaskListView.h"
#include "UIUtils.h"
#include "VOptionsFrm.h"
#include "VOutputInfoFrm.h"
#include "util/FileUtils.h"

namespace tolbex {

namespace {

// The project keeps its text as std::string and the Qt controls take QString; fromStdString reads
// the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Picture quality as typed; text that is no number gives 100. Values outside what the
// picture writers take are brought into 0..100 instead of wrapping round in the byte.
uint8_t QualityOf(const QString& text) {
  // The clamp works on the int, before the cast: "300" becomes 100, where a bare cast to the byte
  // would leave 44.
  return static_cast<uint8_t>(std::clamp(StrToIntDef(text.trimmed().toStdString(), 100), 0, 100));
}

// Text that gives no number falls back to 25.
int FPSOf(const QString& text) { return StrToIntDef(text.trimmed().toStdString(), 25); }

}  // namespace

void TMainForm::ConnectSettings() {
  // textEdited comes from typing and not from setText, so showing another task's folder does not
  // run edtOutputChange and switch the input folder off.
  connect(edtOutput, &QLineEdit::textEdited, this, [this] { edtOutputChange(); });
  connect(edtTitle, &QLineEdit::textChanged, this, [this] { edtTitleChange(); });
  connect(edtTitle, &QLineEdit::editingFinished, this, [this] { edtTitleExit(); });
  connect(cbxUseInput, &QAbstractButton::clicked, this, [this] { cbxUseInputClick(); });
  connect(cbVF, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { cbVFChange(); }); });
  connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { acSaveCurrTaskExecute(cbFormat); });
  connect(cbQuality, &QComboBox::editTextChanged, this, [this] { acSaveCurrTaskExecute(cbQuality); });
  // The handlers wrapped in Guarded show a std::exception as a message box instead of letting it
  // run into Qt's event loop.
  connect(btnTarget, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnTargetClick(); }); });
  connect(btnTaskInfo, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnTaskInfoClick(); }); });
  connect(btnOption, &QAbstractButton::clicked, this, [this] { Guarded([this] { acOptionExecute(); }); });
}

void TMainForm::FillFormatBox() { FillVideoFormatList(cbVF); }

// Fills the strip from the task, or from the project's folder and the configured defaults when
// there is none. Values are read from the task or project anew, so callers run this after a dialog
// has changed them.
void TMainForm::ShowTaskSettings(TGSTask* task) {
  const TGSConfig& config = Config();
  // Drops an unfinished title edit. Otherwise the next edtTitleExit could put FTitleBeforeEdit,
  // the title of the task shown before, into the newly current one.
  FTitleEdited = false;
  if (task) {
    QuietSetValue(edtOutput, Q(FProj->OutputFolderOf(*task)));
    QuietSetValue(edtTitle, Q(task->OutputTitle));
    QuietSetValue(cbFPS, QString::number(task->FPS));
    QuietSetValue(cbFormat, static_cast<int>(task->ImageFormat));
    QuietSetValue(cbQuality, QString::number(task->ImageQuality));
    lblExt->setText(Q(FormatExt(*task)));
    SelectVideoFormat(cbVF, task->VideoFormat);
  } else {
    // With the input folder in use and no task there is no input file to take a folder from, so
    // the box stays empty.
    QuietSetValue(edtOutput, FProj->UseInputFolder ? QString() : Q(FProj->OutputFolder));
    QuietSetValue(edtTitle, QString());
    QuietSetValue(cbFPS, QString::number(config.DefFPS()));
    QuietSetValue(cbFormat, static_cast<int>(config.DefImageFormat()));
    QuietSetValue(cbQuality, QString::number(config.DefImageQuality()));
    lblExt->setText(QString());
  }
  QuietSetValue(cbxUseInput, FProj->UseInputFolder);
  EnableTaskControls(task && !FConverting);
}

// The control tells which field to save: cbFPS, cbFormat and cbQuality each save their own, while
// any other sender, null included, saves title, rate, picture format and quality together. Thus a
// change in one box leaves the other fields of several marked tasks as they were.
void TMainForm::SaveTaskSettings(TGSTask* task, QObject* control) {
  if (!task) return;
  if (control == cbFPS) {
    task->FPS = FPSOf(cbFPS->currentText());
  } else if (control == cbFormat) {
    // The combo index is cast straight to the enum, as ShowTaskSettings casts the enum to an
    // index, so the entries must keep the order of TGPImageType. An index of -1, nothing chosen,
    // becomes 0.
    task->ImageFormat = static_cast<framvex::TGPImageType>(std::max(cbFormat->currentIndex(), 0));
  } else if (control == cbQuality) {
    task->ImageQuality = QualityOf(cbQuality->currentText());
  } else {
    // A refused title in the box is told now (a run starts with what the strip shows).
    if (task == CurrentTask()) edtTitleExit();
    // Read after edtTitleExit, which may have put the earlier title back into the box. A title
    // that still cannot name a file is left out by the next check.
    const std::string title = edtTitle->text().toStdString();
    if (framvex::OutputTitleProblem(title).empty()) task->OutputTitle = title;
    task->FPS = FPSOf(cbFPS->currentText());
    task->ImageFormat = static_cast<framvex::TGPImageType>(std::max(cbFormat->currentIndex(), 0));
    task->ImageQuality = QualityOf(cbQuality->currentText());
  }
}

void TMainForm::EnableTaskControls(bool enabled) {
  // The list type is spelled out because the members are pointers to different widget classes,
  // from which no common type could be deduced.
  for (QWidget* control : std::initializer_list<QWidget*>{
           edtTitle, edtOutput, cbxUseInput, btnExtract, btnTaskInfo, cbxBatch, cbVF, cbFormat, cbQuality, lblOutput,
           lblSWFTitle, lblExt, lblSWFSize, lblImageFormat, lblQuality})
    control->setEnabled(enabled);
}

// Reads the format from each row's task, so it fits after steps that may have changed several
// tasks. A row must already carry its task, since the pointer is followed unchecked.
void TMainForm::RefreshFormatColumn() {
  for (int i = 0; i < lvTask->RowCount(); ++i) {
    QTreeWidgetItem* row = lvTask->Row(i);
    row->setText(tcOutputFormat, Q(FormatExt(*TTaskListView::TaskOf(row))));
  }
}

// Saves into the marked rows' tasks, not just the current one; the sender goes on to
// SaveTaskSettings to pick the field.
void TMainForm::acSaveCurrTaskExecute(QObject* sender) {
  for (QTreeWidgetItem* row : MarkedRows()) SaveTaskSettings(TTaskListView::TaskOf(row), sender);
}

void TMainForm::cbVFChange() {
  // The index is -1 while the box has no choice, for instance when it is emptied.
  if (cbVF->currentIndex() < 0) return;
  const framvex::TVideoFormat format = GetSelectedVideoFormat(cbVF);
  for (QTreeWidgetItem* row : MarkedRows()) {
    TGSTask& task = *TTaskListView::TaskOf(row);
    // Each task gets its own VideoQuality passed back, so marked tasks of differing quality are
    // not levelled to one value.
    SetTaskVideoFormat(task, format, task.VideoQuality, true);
    RecalcTask(task);
    row->setText(tcOutputFormat, Q(FormatExt(task)));
  }
  const TGSTask* current = CurrentTask();
  lblExt->setText(current ? Q(FormatExt(*current)) : QString());
}

void TMainForm::edtTitleChange() {
  TGSTask* task = CurrentTask();
  if (!task) return;
  // The first change of an edit alone takes the backup, as later ones find OutputTitle already
  // overwritten. Typing "clip", "clip2", "clip2/" therefore goes back to "clip" and not to
  // "clip2".
  if (!FTitleEdited) {
    FTitleEdited = true;
    FTitleBeforeEdit = task->OutputTitle;
  }
  // Half-typed text may pass through a refused title ("a/" on the way to "a-b"): it is judged
  // when the edit ends, and meanwhile the task keeps the last title that can name a file.
  const std::string typed = edtTitle->text().toStdString();
  if (framvex::OutputTitleProblem(typed).empty()) task->OutputTitle = typed;
}

void TMainForm::edtTitleExit() {
  if (!FTitleEdited) return;
  FTitleEdited = false;
  TGSTask* task = CurrentTask();
  const std::string problem = framvex::OutputTitleProblem(edtTitle->text().toStdString());
  if (!task || problem.empty()) return;
  // Put back before telling: the box loses the focus to the message, which ends no new edit.
  task->OutputTitle = FTitleBeforeEdit;
  QuietSetValue(edtTitle, Q(FTitleBeforeEdit));
  MsgBox(problem + tr(".\n\nThe title stays \"%1\".").arg(QString::fromStdString(FTitleBeforeEdit)).toStdString(), mbOK,
         3, 1);
}

void TMainForm::edtOutputChange() {
  FProj->UseInputFolder = false;
  // The project gets the folder through AddDirChar, but the box is not rewritten, which would
  // disturb the typing.
  FProj->OutputFolder = framvex::AddDirChar(edtOutput->text().toStdString());
  QuietSetValue(cbxUseInput, false);
}

void TMainForm::edtOutputButtonClick() {
  const std::string folder = SelectPath(tr("Select output directory").toStdString(), edtOutput->text().toStdString(), this);
  if (folder.empty()) return;
  FProj->OutputFolder = folder;
  FProj->UseInputFolder = false;
  QuietSetValue(edtOutput, Q(folder));
  QuietSetValue(cbxUseInput, false);
}

// Changes the flag and leaves FProj->OutputFolder alone, so with no task clearing the box brings
// the same folder back.
void TMainForm::cbxUseInputClick() {
  FProj->UseInputFolder = cbxUseInput->isChecked();
  const TGSTask* task = CurrentTask();
  if (task)
    QuietSetValue(edtOutput, Q(FProj->OutputFolderOf(*task)));
  else
    QuietSetValue(edtOutput, FProj->UseInputFolder ? QString() : Q(FProj->OutputFolder));
}

// Builds the file name from what the strip shows. An existing file is preferred, then the folder
// alone; with an empty folder box and no such file nothing happens.
void TMainForm::btnTargetClick() {
  const std::string folder = edtOutput->text().toStdString();
  const std::string file = framvex::AddDirChar(folder) + edtTitle->text().toStdString() + lblExt->text().toStdString();
  if (framvex::FileExists(file)) {
    OpenFileDirOrTell(file);
  } else if (!folder.empty()) {
    OpenDirOrTell(folder);
  }
}

void TMainForm::btnTaskInfoClick() {
  TGSTask* task = CurrentTask();
  if (!task) return;
  // The dialog receives the whole project as well as the task, so once it is accepted the strip
  // and the format column of all rows are refreshed.
  if (!ShowVOutputInfoForm(*FProj, *task)) return;
  ShowTaskSettings(CurrentTask());
  RefreshFormatColumn();
}

void TMainForm::acOptionExecute() {
  TGSConfig& config = Config();
  const std::string suffix = config.DefOutputSuffix();
  config.SetModified(false);
  if (!ShowVOptionsForm()) return;
  if (FProj->Tasks.Count() == 0 && !FConverting) {
    // No task to ask about: the project's folder follows the new defaults, and the strip
    // shows them.
    FProj->ApplyDefaults(false);
    ShowTaskSettings(nullptr);
    return;
  }
  if (!config.Modified() || FConverting) return;
  if (MsgBox(tr("Apply default setting to current output setting?").toStdString(), mbYesNo, 1, 1) != idYes) return;
  FProj->ApplyDefaults(config.DefOutputSuffix() != suffix);
  ShowTaskSettings(CurrentTask());
  RefreshFormatColumn();
}

}  // namespace tolbex
