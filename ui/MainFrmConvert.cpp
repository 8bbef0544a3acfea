// The main window's run control: Convert and "Extract image serial", the run's four messages
// on the progress bar, the label and the rows, Cancel, closing during a run, the overwrite
// question and the one conversion of the command line.
#include <unistd.h>

#include <iostream>
#include <string>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>

#include "Accessibility.h"
#include "CmdLineCheck.h"
#include "CmdLineRun.h"
#include "CmdLineSeries.h"
#include "DesktopShell.h"
#include "framvex/ImageFormatWords.h"
#include "framvex/InputCheck.h"
#include "framvex/PlannedOutputs.h"
#include "framvex/ShownName.h"
#include "framvex/util/FileUtils.h"
#include "GSApp.h"
#include "GSConfig.h"
#include "GSProj.h"
#include "LogoPainter.h"
#include "MainFrm.h"
#include "MsgBox.h"
#include "MsgBoxHook.h"
#include "OutputClash.h"
#include "OverwriteFrm.h"
#include "RunLimits.h"
#include "RunMessageTarget.h"
#include "RunSummary.h"
#include "StrUtils.h"
#include "TaskIcons.h"
#include "TaskListView.h"

namespace tolbex {

namespace {

// One line per tenth of a task in a log; a line redrawn in place on a terminal.
void WriteCmdLineProgress(const std::string& inputFile, int percent, int& lastDecile) {
  static const bool terminal = ::isatty(STDERR_FILENO) != 0;
  const std::string line = QCoreApplication::translate("tolbex::TMainForm", "Converting %1: %2%")
                               .arg(QString::fromStdString(framvex::ShownName(framvex::ExtractFileName(inputFile))))
                               .arg(percent)
                               .toStdString();
  if (terminal) {
    std::cerr << "\r" << line << std::flush;
  } else if (percent / 10 != lastDecile) {
    lastDecile = percent / 10;
    std::cerr << line << std::endl;
  }
}

}  // namespace

void TMainForm::ConnectRunControls() {
  // The run's bar: white on the pane's dark blue, flat with rounded corners, no text.
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setStyleSheet(QStringLiteral(
      "QProgressBar { background: rgb(16, 49, 104); border: 1px solid rgb(96, 128, 184); border-radius: 3px; }"
      "QProgressBar::chunk { background: white; border-radius: 2px; }"));
  FRunTarget = new TRunMessageTarget([this](const framvex::TMessage& message) { RunMessage(message); }, this);
  connect(btnConvert, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnConvertClick(btnConvert); }); });
  connect(btnExtract, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnConvertClick(btnExtract); }); });
  connect(btnCancel, &QAbstractButton::clicked, this, [this] { Guarded([this] { btnCancelClick(); }); });
}

void TMainForm::btnConvertClick(QObject* sender) {
  if (FConverting) return;
  SaveTaskSettings(CurrentTask(), nullptr);
  const bool extract = sender != btnConvert;
  const auto TellNothingToConvert = [this] {
    MsgBox((lvTask->RowCount() > 0 ? tr("Please select gif files you want to convert.")
                                   : tr("Please add gif files you want to convert."))
               .toStdString(),
           mbOK, 4, 1);
  };
  if (extract && !cbxBatch->isChecked()) {
    // Only the focused row's task, whatever the check boxes say; the rows keep their states.
    TGSTask* current = CurrentTask();
    if (!current) {
      TellNothingToConvert();
      return;
    }
    for (int i = 0; i < FProj->Tasks.Count(); ++i) FProj->Tasks.Items(i)->Checked = false;
    current->Checked = true;
  } else {
    int checked = 0;
    for (int i = 0; i < lvTask->RowCount(); ++i) {
      QTreeWidgetItem* row = lvTask->Row(i);
      TGSTask* task = TTaskListView::TaskOf(row);
      task->Checked = row->checkState(tcNumber) == Qt::Checked;
      row->setIcon(tcNumber, TaskIcon(TaskImageIndex(*task)));
      row->setText(tcProgress, QString());
      ClearTaskEnd(row);
      if (task->Checked) ++checked;
    }
    if (checked == 0) {
      TellNothingToConvert();
      return;
    }
  }
  if (const std::string problem = FProj->OutputFolderProblem(); !problem.empty()) {
    MsgBox(problem, mbOK, 3, 1);
    return;
  }
  // The second of two tasks with one output would replace what the first just wrote.
  const std::string clash = FindOutputClash(*FProj, extract);
  if (!clash.empty()) {
    MsgBox(clash, mbOK, 3, 1);
    return;
  }
  // Before any question about existing files, and before anything is written.
  if (const std::string limit = extract ? std::string() : FindEncoderLimitProblem(*FProj); !limit.empty()) {
    MsgBox(limit, mbOK, 3, 1);
    return;
  }
  StartRun(extract,
           [this](const std::string& fileName, int existingCount) { return AskOverwrite(fileName, existingCount); });
}

void TMainForm::StartRun(bool extract, framvex::TOverwritePromptProc overwritePrompt) {
  // A cancelled run may still be ending. Its last messages are dropped: handled inside the wait
  // they would open boxes in the middle of this start, and they cannot end the new run's
  // running state.
  FRunTarget->Detach();
  FProj->FreeWorker();
  FRunTarget->Attach();
  FCmdLineDecile = -1;
  BeginRunUI();
  try {
    // A new painter each run: the logo is read again from the current settings.
    FProj->StartConversion(FRunTarget, extract, MakeLogoPainter(*FProj), std::move(overwritePrompt));
  } catch (...) {
    EndRunUI();
    throw;
  }
}

void TMainForm::BeginRunUI() {
  FConverting = true;
  SwapRunButton(btnCancel, btnConvert);
  for (QAbstractButton* button : {btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown}) button->setEnabled(false);
  // The run took its tasks when it started: ticks now would be ignored.
  lvTask->SetChecksLocked(true);
  cbxCheck->setEnabled(false);
  EnableTaskControls(false);
  NotifyBusyChanged(this);
}

void TMainForm::EndRunUI() {
  // A cancel question still open is about the run that ends here: it closes as No.
  if (FCancelQuestion) FCancelQuestion->Withdraw();
  FConverting = false;
  SwapRunButton(btnConvert, btnCancel);
  for (QAbstractButton* button : {btnAdd, btnRemove, btnRemoveAll, btnUp, btnDown}) button->setEnabled(true);
  lvTask->SetChecksLocked(false);
  cbxCheck->setEnabled(true);
  EnableTaskControls(true);
  NotifyBusyChanged(this);
  // Files another start handed over during the run.
  if (!FOutsideFiles.isEmpty()) QTimer::singleShot(0, this, [this] { AddOutsideFiles(); });
}

void TMainForm::CancelRun() {
  if (!FConverting) return;
  FProj->StopConversion();
  EndRunUI();
}

void TMainForm::btnCancelClick() {
  // One question at a time, and only about a run that is going on.
  if (!FConverting || FCancelQuestion) return;
  TMsgBoxRequest question;
  question.Text = tr("Cancel conversion now?").toStdString();
  question.Buttons = mbYesNo;
  question.Icon = 2;
  question.Withdrawal = std::make_shared<TMsgBoxWithdrawal>();
  FCancelQuestion = question.Withdrawal;
  const int answer = MsgBox(question);
  FCancelQuestion.reset();
  if (answer != idYes) return;
  FProj->StopConversion();
  // The worker's last messages come later, to an idle window.
  EndRunUI();
  Announce(lblProgress, tr("Conversion cancelled"));
}

void TMainForm::closeEvent(QCloseEvent* event) {
  if (FConverting) btnCancelClick();
  if (FConverting) {
    event->ignore();
    return;
  }
  TBaseForm::closeEvent(event);
  // The hidden window of the command line leaves its settings to the destructor, and the log.
  if (event->isAccepted() && !FCmdLineRun) SaveSettingsAtClose(true);
}

framvex::TOverwriteFlag TMainForm::AskOverwrite(const std::string& fileName, int existingCount) {
  return ShowOverwriteForm(fileName, existingCount);
}

void TMainForm::ShowRunProgress(int index, int count) {
  if (count > 0) ProgressBar1->setValue((index + 1) * 100 / count);
  lblProgress->setText(QStringLiteral("%1 / %2").arg(index + 1).arg(count));
  lblProgress->setAccessibleName(tr("Task %1 of %2").arg(index + 1).arg(count));
  // Room for the run's largest count, so the label neither grows nor is cut as it counts.
  FRunProgressWidth = lblProgress->fontMetrics().horizontalAdvance(QStringLiteral("%1 / %1").arg(count)) + 2;
  LayoutRunProgress();
  ProgressBar1->show();
  lblProgress->show();
}

void TMainForm::LayoutRunProgress() {
  const int paneWidth = pnlLeft->width();
  const int labelWidth = std::max(FRunProgressWidth, 30);
  const int labelLeft = paneWidth - labelWidth - 8;
  lblProgress->setGeometry(labelLeft, 7, labelWidth, 16);
  ProgressBar1->setGeometry(128, 7, std::max(labelLeft - 11 - 128, 40), 16);
}

void TMainForm::RunMessage(const framvex::TMessage& message) {
  // While the window is destroyed the project is gone first; a cancelled run's late messages
  // must not move a newer one.
  if (!FProj) return;
  // A report the worker had on its way when its run ended moves no row shown as ended.
  const bool runEnded = FProj->LastRun().State != TRunState::rsRunning;
  if (!FProj->HandleRunMessage(message) || runEnded) return;
  const framvex::TRunMessage m(message);
  const int index = m.TaskIndex();
  // The run's own task, whatever became of the list since Cancel; none when it was removed.
  TGSTask* task = FProj->RunTask(index);
  QTreeWidgetItem* row = task ? FindTaskItem(task) : nullptr;
  switch (m.Kind()) {
    case framvex::TRunMessageKind::rmProgress:
      ShowProgressMessage(m, task, row);
      break;
    case framvex::TRunMessageKind::rmTaskDone:
      ShowTaskDoneMessage(m, task, row);
      break;
    case framvex::TRunMessageKind::rmFailure:
      ShowFailureMessage(m, row);
      break;
    default:
      break;
  }
  if (const framvex::TRunOutcome* outcome = m.Outcome()) {
    EndRunUI();
    if (!FCmdLineRun) ShowRunEnd(*outcome);
  }
  // The command line's program ends with its run, with the run's own verdict.
  if (FCmdLineRun && m.EndsRun()) QCoreApplication::exit(FProj->RunExitStatus());
}

void TMainForm::ShowProgressMessage(const framvex::TRunMessage& m, TGSTask* task, QTreeWidgetItem* row) {
  ShowRunProgress(m.TaskIndex(), m.TaskCount());
  if (row) {
    row->setIcon(tcNumber, TaskIcon(tiConverting));
    row->setText(tcProgress, tr("%1%").arg(m.Percent()));
    row->setData(tcProgress, Qt::AccessibleTextRole, tr("Converting, %1%").arg(m.Percent()));
    lvTask->scrollToItem(row);
  }
  if (FCmdLineRun && task) WriteCmdLineProgress(task->InputFile, m.Percent(), FCmdLineDecile);
}

void TMainForm::ShowTaskDoneMessage(const framvex::TRunMessage& m, TGSTask* task, QTreeWidgetItem* row) {
  if (FCmdLineRun) {
    if (::isatty(STDERR_FILENO)) std::cerr << "\n";
    if (task)
      TellCmdLine(tr("Converted %1 to %2")
                      .arg(QString::fromStdString(framvex::ShownName(task->InputFile)),
                           QString::fromStdString(FCmdLineOutput))
                      .toStdString());
    if (!m.WarningText().empty()) TellCmdLine(m.WarningText());
    return;
  }
  if (row) {
    ShowTaskEnd(row, {framvex::TTaskResult::trConverted, {}, m.WarningText()});
    lvTask->scrollToItem(row);
  }
  ShowRunProgress(m.TaskIndex(), m.TaskCount());
}

void TMainForm::ShowFailureMessage(const framvex::TRunMessage& m, QTreeWidgetItem* row) {
  if (row) {
    ShowTaskEnd(row, {m.IsCancel() ? framvex::TTaskResult::trCancelled : framvex::TTaskResult::trFailed,
                      m.FailureText(), {}});
  }
  if (FCmdLineRun) {
    if (::isatty(STDERR_FILENO)) std::cerr << "\n";
    // The error itself is the engine's, in English.
    if (!m.IsCancel()) TellCmdLine(tr("Conversion failed: %1").arg(QString::fromStdString(m.FailureText())).toStdString());
    EndRunUI();
  } else if (m.IsCancel()) {
    // The run has stopped; the end of run, if it follows, tells the rest.
    EndRunUI();
  }
  // Otherwise a run that goes on after failures: the row tells, the end of run sums up.
}

void TMainForm::ShowTaskEnd(QTreeWidgetItem* row, const framvex::TTaskEnd& end) {
  using framvex::TTaskResult;
  TGSTask* task = TTaskListView::TaskOf(row);
  QString progress, tip;
  int icon = task ? TaskImageIndex(*task) : -1;
  switch (end.Result) {
    case TTaskResult::trConverted:
      icon = tiDone;
      // Converted, but not all as asked (a GIF cut short, a bit rate out of reach): said on its
      // row, not passed off as whole. The warning itself is the engine's, in English.
      progress = end.Warning.empty()                   ? tr("%1%").arg(100)
                 : framvex::SaysCutShort(end.Warning) ? tr("Cut short")
                                                      : tr("Warning");
      tip = end.Warning.empty() ? tr("Converted") : QString::fromStdString(end.Warning);
      break;
    case TTaskResult::trFailed:
      icon = tiFailed;
      progress = tr("Failed");
      // The reason is the engine's, in English.
      tip = tr("Failed: %1").arg(QString::fromStdString(end.Reason));
      break;
    case TTaskResult::trSkipped:
      progress = tr("Skipped");
      tip = tr("Skipped: its output exists and was kept");
      break;
    case TTaskResult::trCancelled:
      icon = tiFailed;
      progress = tr("Cancelled");
      tip = tr("Cancelled");
      break;
    case TTaskResult::trNotStarted:
      progress = tr("Not started");
      tip = tr("Not started: the run ended before it");
      break;
  }
  // The reason may span lines ("Invalid file type:" CR LF path).
  tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  row->setIcon(tcNumber, TaskIcon(icon));
  row->setText(tcProgress, progress);
  // Read out, the progress cell says all the tooltip says (the icon shows nothing to a screen
  // reader), and every cell has it as its description.
  row->setData(tcProgress, Qt::AccessibleTextRole, tip);
  for (const int column : {tcNumber, tcOutputFormat, tcProgress, tcFrameCount, tcSize}) {
    row->setToolTip(column, tip);
    row->setData(column, Qt::AccessibleDescriptionRole, tip);
  }
}

void TMainForm::ClearTaskEnd(QTreeWidgetItem* row) {
  row->setData(tcProgress, Qt::AccessibleTextRole, QVariant());
  for (const int column : {tcNumber, tcOutputFormat, tcProgress, tcFrameCount, tcSize}) {
    row->setToolTip(column, QString());
    row->setData(column, Qt::AccessibleDescriptionRole, QString());
  }
}

void TMainForm::ShowRunEnd(const framvex::TRunOutcome& outcome) {
  std::vector<std::string> inputs;
  for (int i = 0; i < outcome.TaskCount; ++i) {
    const TGSTask* task = FProj->RunTask(i);
    inputs.push_back(task ? task->InputFile : std::string());
    if (QTreeWidgetItem* row = task ? FindTaskItem(task) : nullptr) {
      if (i < static_cast<int>(outcome.Tasks.size())) ShowTaskEnd(row, outcome.Tasks[static_cast<size_t>(i)]);
    }
  }
  // A window closed by the cancel question's Yes says no more.
  if (!isVisible()) return;
  const bool goOn = FProj->Worker() && FProj->Worker()->RunConfig().GoOnAfterFailure;
  const TRunSummary summary = SummarizeRun(outcome, inputs, goOn);
  // Heard as well as shown: its first line, the run's outcome.
  Announce(lblProgress, QString::fromStdString(summary.Text).section(QLatin1Char('\n'), 0, 0));
  if (!summary.OfferFolder) {
    MsgBox(summary.Text, mbOK, summary.Failure ? 3 : 1, 1);
    return;
  }
  if (MsgBox(summary.Text, mbYesNo, summary.Failure ? 3 : 2, 1) != idYes) return;
  // Where the run wrote, whatever the settings say now.
  OpenDirOrTell(FProj->RunOutputFolder(std::max(outcome.FirstConverted, 0)));
}

// The video's format from the named output, and the file the run writes.
bool TMainForm::PrepareCmdLineVideo(TGSTask& task, const std::string& output) {
  if (!output.empty()) {
    const framvex::TVideoFormat format = VideoFormatFromExt(framvex::ExtractFileExt(output));
    if (!IsFormatAllowed(format)) {
      TellCmdLine(
          tr("Not converted: the output file must be an AVI file (.avi): %1").arg(QString::fromStdString(output)).toStdString());
      return false;
    }
    SetTaskVideoFormat(task, format, task.VideoQuality, true);
    RecalcTask(task);
    task.OutputExt = framvex::ExtractFileExt(output);  // the name as given, letter case included
  }
  FCmdLineOutput = framvex::ShownName(FProj->OutputFileName(task));
  return true;
}

// The pictures' kind and quality, and the pictures the run writes.
bool TMainForm::PrepareCmdLineSeries(TGSTask& task, const std::string& output) {
  const TApp& app = App();
  task.ImageFormat = framvex::ImageFormatOfWord(app.CmdImageFormat).value_or(framvex::gitBMP);
  task.ImageQuality = static_cast<uint8_t>(app.CmdImageQuality);
  // As for a video, existing pictures are replaced only when the user named their folder.
  const framvex::TConvertFlagV series = FProj->RunRecord(task, true);
  const std::vector<std::string> pictures = framvex::PlannedOutputs(series, framvex::cmImageSerial);
  const std::vector<std::string> existing =
      output.empty() ? framvex::ExistingOutputs(series, framvex::cmImageSerial) : std::vector<std::string>{};
  if (!existing.empty()) {
    const QString first = QString::fromStdString(framvex::QuotedName(existing.front()));
    const QString text =
        existing.size() == 1
            ? tr("Not converted: %1 exists. Name the folder as the output to replace the pictures.").arg(first)
            : tr("Not converted: %1 and %2 more of its pictures exist. Name the folder as the output to replace the "
                 "pictures.")
                  .arg(first)
                  .arg(existing.size() - 1);
    TellCmdLine(text.toStdString());
    return false;
  }
  std::vector<std::string> shown;
  for (const std::string& picture : pictures) shown.push_back(framvex::ShownName(picture));
  FCmdLineOutput = DescribeSeries(shown, framvex::ShownName(FProj->OutputFolderOf(task)));
  return true;
}

bool TMainForm::ConvertFromCommandLine() {
  const TApp& app = App();
  FCmdLineRun = true;
  // The engine's check, as framvex-convert makes it: before anything is read.
  if (const framvex::TInputCheck input = framvex::CheckInputFile(app.CmdInputFile); !input.Problem.empty()) {
    TellCmdLine(tr("Not converted: %1").arg(QString::fromStdString(input.Problem)).toStdString());
    return false;
  }
  // Asked of the picture's header before the picture is read whole.
  if (app.CmdImageFormat.empty()) {
    if (const std::string limit = CheckCmdLineVideo(app.CmdInputFile, Config()); !limit.empty()) {
      TellCmdLine(tr("Not converted: %1").arg(QString::fromStdString(limit)).toStdString());
      return false;
    }
  }
  TGSTask& task = FProj->AddFile(app.CmdInputFile);
  task.Checked = true;
  const bool video = app.CmdImageFormat.empty();
  const std::string& output = app.CmdOutputPath;
  if (output.empty()) {
    // The Options name no folder: beside the input, as the program's own name for it says.
    if (FProj->OutputFolder.empty()) FProj->UseInputFolder = true;
  } else {
    if (video) {
      task.OutputTitle = framvex::PureFileName(output);
      FProj->OutputFolder = framvex::ExtractFilePath(output);
    } else {
      FProj->OutputFolder = output.back() == '/' ? output : output + "/";
    }
    FProj->UseInputFolder = false;
  }
  if (!(video ? PrepareCmdLineVideo(task, output) : PrepareCmdLineSeries(task, output))) return false;
  // A file the user named is replaced without a question; one the program named itself (next
  // to the input, after its title) is left alone.
  framvex::TOverwritePromptProc keepUnnamed;
  if (video) {
    keepUnnamed = [named = output](const std::string& fileName) {
      if (!named.empty() && fileName == named) return framvex::owOverwrite;
      TellCmdLine(QCoreApplication::translate("tolbex::TMainForm", "Not converted: %1 exists. Name it as the output to replace it.")
                      .arg(QString::fromStdString(framvex::QuotedName(fileName)))
                      .toStdString());
      return framvex::owCancel;
    };
  }
  const std::string clash = FindOutputClash(*FProj, !video);
  if (!clash.empty()) {
    TellCmdLine(clash);
    return false;
  }
  StartRun(!video, std::move(keepUnnamed));
  return true;
}

}  // namespace tolbex
