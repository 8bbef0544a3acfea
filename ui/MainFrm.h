#pragma once
// The program's main window: frame and Help menu, the task list, the output settings strip,
// the run controls and the preview pane. One class, its areas in files of their own:
// MainFrm.cpp (frame, menu, life cycle), MainFrmTaskList.cpp, MainFrmSettings.cpp,
// MainFrmLayout.cpp, MainFrmConvert.cpp (run control), MainFrmPreview.cpp (preview pane),
// MainFrmKeys.cpp (keyboard).
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include "BaseFrm.h"
#include "framvex/RunMessages.h"
#include "framvex/RunRecords.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QSplitter;
class QTreeWidgetItem;
class QVBoxLayout;

namespace tolbex {

class TGSProj;
class TInstallTrackThread;
class TMsgBoxWithdrawal;
class TPreviewPlayer;
class TRunMessageTarget;
class TTaskListView;
struct TGSTask;

class TMainForm : public TBaseForm {
  Q_OBJECT

public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  static QSize DesignClientSize() { return {880, 480}; }
  static QSize MinimumClientSize() { return {824, 400}; }

  TGSProj& Proj() { return *FProj; }
  TTaskListView* TaskList() const { return lvTask; }
  bool Converting() const { return FConverting; }

  // Task list.
  void acAddExecute(QObject* sender);
  void acRemoveExecute();
  void acRemoveAllExecute();
  void btnUpClick();
  void acMoveDownExecute();
  void cbxCheckClick();
  // "Check / Uncheck all" shows the rows' boxes: all ticked, none, or some.
  void ShowCheckedState();
  // The hand-over list of the open dialog and of drops.
  QStringList& PendingFiles() { return FPendingFiles; }
  // Adds the paths a drop delivered, those the open dialog's filter admits.
  void FilesDropped(const QStringList& paths);
  // Files of tolbex --add, this start's or a later one's: added as a drop is, once the event
  // loop runs and no run is going on (they wait for its end), and the window comes to the front.
  void AddFilesFromOutside(const QStringList& paths);
  // From now on later starts with --add hand their files to this window; StartFiles are this
  // start's own.
  void OpenFileChannel(const std::vector<std::string>& startFiles);
  static bool MatchesFilter(const QString& fileName, const QString& filter);
  static QString OpenDialogFilter();

  void FillTaskItem(TGSTask& task, QTreeWidgetItem* row);
  QTreeWidgetItem* FindTaskItem(const TGSTask* task) const;
  TGSTask* CurrentTask() const;
  void RenumberTaskItems();
  static int TaskImageIndex(const TGSTask& task);

  // Output settings strip.
  void ShowTaskSettings(TGSTask* task);
  // Control none: every value of the strip.
  void SaveTaskSettings(TGSTask* task, QObject* control);
  void EnableTaskControls(bool enabled);
  void RefreshFormatColumn();
  void acOptionExecute();
  void btnTaskInfoClick();
  void btnTargetClick();
  void edtOutputButtonClick();

  // Preview pane, in MainFrmPreview.cpp.
  void LoadPreview(TGSTask* task);
  void ClearPreview();
  TPreviewPlayer* PreviewPlayer() const { return FPreviewPlayer; }

  // Run control, in MainFrmConvert.cpp. Sender: btnConvert or btnExtract.
  void btnConvertClick(QObject* sender);
  void btnCancelClick();
  void BeginRunUI();
  void EndRunUI();
  // The one conversion the command line asks for; false when it could not start.
  bool ConvertFromCommandLine();
  // Stops the run without asking, for the command line's Ctrl-C and SIGTERM.
  void CancelRun();
  // The session ends the program (SIGTERM at log-out): the run stops without asking and the
  // settings are saved as the window's close saves them; nobody is there to read a box, so a
  // failure goes to standard error and the log.
  void CloseForSignal();
  // ExistingCount above 1: FileName is the first of that many existing pictures of a series.
  framvex::TOverwriteFlag AskOverwrite(const std::string& fileName, int existingCount = 1);
  // A message of a run, on the main thread.
  void RunMessage(const framvex::TMessage& message);

  // Frame.
  void btnMaxClick();
  void btnRestoreClick();
  bool GetResizeBorders(TResizeBorders& borders) override;
  void LayoutLargeFonts() override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  // Parts of ConvertFromCommandLine; false when the run cannot start.
  bool PrepareCmdLineVideo(TGSTask& task, const std::string& output);
  bool PrepareCmdLineSeries(TGSTask& task, const std::string& output);
  // Saves the settings once, when the window closes; a folder that cannot take them is said
  // then, in a box or on standard error.
  void SaveSettingsAtClose(bool inBox);
  // Building, in MainFrmLayout.cpp.
  void CreateFrame();
  void CreateToolbar();
  void CreateClientArea();
  // The bar under the task list, in the left pane's layout: the check-all box and the run's
  // progress.
  void CreateTaskBar(QVBoxLayout& paneLayout);
  void CreateSettingsStrip();
  void CreateRunControls();
  void CreateHelpMenu();
  void ApplyLayout();
  void LayoutSettingsStrip();

  // Task list, in MainFrmTaskList.cpp.
  void ConnectTaskList();
  void AddPendingFiles();
  void lvTaskChange();
  void lvTaskDblClick();
  bool TaskListKeyDown(QKeyEvent* event);
  void MoveMarkedTasks(bool up);
  void HideRunProgress();
  // Rows that are selected or have the focus, in row order.
  QList<QTreeWidgetItem*> MarkedRows() const;

  // Settings strip, in MainFrmSettings.cpp.
  void ConnectSettings();
  void FillFormatBox();
  void acSaveCurrTaskExecute(QObject* sender);
  void cbVFChange();
  void edtTitleChange();
  // The end of an edit of the title (Return, or the box losing the focus): a title that cannot
  // name a file is told and the one from before the edit put back.
  void edtTitleExit();
  void edtOutputChange();
  void cbxUseInputClick();

  // Run control and preview, in MainFrmConvert.cpp and MainFrmPreview.cpp.
  void ConnectRunControls();
  void CreatePreviewHost();
  void StartRun(bool extract, framvex::TOverwritePromptProc overwritePrompt);
  void ShowRunProgress(int index, int count);
  // One kind of the run's messages each, from RunMessage: Task and Row null when the task is gone.
  void ShowProgressMessage(const framvex::TRunMessage& m, TGSTask* task, QTreeWidgetItem* row);
  void ShowTaskDoneMessage(const framvex::TRunMessage& m, TGSTask* task, QTreeWidgetItem* row);
  void ShowFailureMessage(const framvex::TRunMessage& m, QTreeWidgetItem* row);
  // The bar and the label in the task pane's bottom bar, the label anchored right.
  void LayoutRunProgress();
  // How a task of the run ended, in its row: icon, Progress column and tooltip.
  void ShowTaskEnd(QTreeWidgetItem* row, const framvex::TTaskEnd& end);
  static void ClearTaskEnd(QTreeWidgetItem* row);
  // The end of a run: every row of it shows how it ended, and one message says how the run did.
  void ShowRunEnd(const framvex::TRunOutcome& outcome);

  // Keyboard, in MainFrmKeys.cpp: tab order, shortcuts and the tooltips naming them.
  void ConnectKeys();
  // Shows one of Convert and Cancel in their shared place and hides the other.
  void SwapRunButton(QAbstractButton* shown, QAbstractButton* hidden);

  // Frame, in MainFrm.cpp.
  void btnHelpClick();
  void UpdateHelpMenu();
  void pmiHelpClick();
  void pmiSupportClick();
  void acLocateLogExecute();
  void About1Click();
  bool InTitleDragArea(const QPoint& clientPos) const;
  void ToggleMaximized();

  std::unique_ptr<TGSProj> FProj;
  std::unique_ptr<TInstallTrackThread> FInstallTrack;
  bool FConverting = false;
  bool FLargeFonts = false;
  QStringList FPendingFiles;
  QStringList FOutsideFiles;
  void AddOutsideFiles();
  bool FSuspendTaskChange = false;
  bool FCountingChecks = false;
  int FRunProgressWidth = 0;  // what the run's largest "n / n" needs  // "Check / Uncheck all" is setting the rows' boxes
  // The current task's title when the edit now in progress in the title box began.
  bool FTitleEdited = false;
  std::string FTitleBeforeEdit;

  // Frame and title bar.
  QLabel* imgLogo = nullptr;
  QLabel* lblTitle = nullptr;
  QAbstractButton* btnMin = nullptr;
  QAbstractButton* btnMax = nullptr;
  QAbstractButton* btnRestore = nullptr;
  QAbstractButton* btnCloseZiv = nullptr;
  QAbstractButton* btnHelp = nullptr;
  QMenu* pmHelp = nullptr;

  // Toolbar.
  QAbstractButton* btnAdd = nullptr;
  QAbstractButton* btnRemove = nullptr;
  QAbstractButton* btnRemoveAll = nullptr;
  QAbstractButton* btnUp = nullptr;
  QAbstractButton* btnDown = nullptr;
  QWidget* imgSeparator = nullptr;
  QAbstractButton* btnOption = nullptr;

  // Client area: task pane, splitter, preview pane.
  QWidget* pnlClient = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnlLeft = nullptr;
  TTaskListView* lvTask = nullptr;
  QWidget* Panel3 = nullptr;
  QCheckBox* cbxCheck = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* lblProgress = nullptr;
  QWidget* pnlRight = nullptr;

  // Settings strip.
  QLabel* lblOutput = nullptr;
  QLineEdit* edtOutput = nullptr;
  QAbstractButton* btnTarget = nullptr;
  QLabel* lblSWFTitle = nullptr;
  QLineEdit* edtTitle = nullptr;
  QLabel* lblExt = nullptr;
  QCheckBox* cbxUseInput = nullptr;
  QAbstractButton* btnTaskInfo = nullptr;
  QLabel* lblSWFSize = nullptr;
  QComboBox* cbVF = nullptr;
  QLabel* lblImageFormat = nullptr;
  QComboBox* cbFormat = nullptr;
  QLabel* lblQuality = nullptr;
  QComboBox* cbQuality = nullptr;
  QLabel* lblSize = nullptr;
  QLabel* lblFPS = nullptr;
  QComboBox* cbFPS = nullptr;

  // Run controls, placed idle here.
  QCheckBox* cbxBatch = nullptr;
  QAbstractButton* btnExtract = nullptr;
  QAbstractButton* btnConvert = nullptr;
  QAbstractButton* btnCancel = nullptr;

  // Owned as children of the window: they outlive the worker, which the project frees first.
  TRunMessageTarget* FRunTarget = nullptr;
  TPreviewPlayer* FPreviewPlayer = nullptr;
  // The open "Cancel conversion now?" question; the end of its run withdraws it.
  std::shared_ptr<TMsgBoxWithdrawal> FCancelQuestion;
  // The run the command line asked for: no questions, the program ends with it.
  bool FCmdLineRun = false;
  bool FSettingsSaved = false;  // at the close; the destructor saves only when none came
  int FCmdLineDecile = -1;
  std::string FCmdLineOutput;  // what the run writes, for its last line
};

}  // namespace tolbex
