/*
 * Keeps a project's tasks and turns the checked ones into one run on the engine's worker thread.
 * Starting a run first ends the previous one, then copies each checked task into a record, so
 * later edits to the tasks do not reach the run. The worker reports back through messages carrying
 * the run's id; these update the run status, which becomes final only when the engine's outcome
 * arrives. Task serials and output folders are remembered in run order, so a number in a message
 * can still be traced to its task after the list has changed.
 */
#include "GSProj.h"

#include <QtCore/QCoreApplication>

#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <vector>

#include "GSApp.h"
#include "GSConfig.h"
#include "OutputTitle.h"
#include "StrUtils.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/Log.h"

namespace tolbex {

namespace {

// Ids are unique in the process, so that no two projects' runs can be mistaken.
uint64_t NextRunId() {
  // The first id is 1, which leaves 0 to mean that no run has been started; HandleRunMessage
  // relies on that.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

// Compares device and inode, so a symbolic link or a second hard link counts as the same file as
// its target. When either file cannot be examined, the names are compared as plain text.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return a == b;
}

TRunFolders ProgramRunFolders() {
  const TApp& app = App();
  return {app.TempDir, app.AVLibDir()};
}

}  // namespace

TGSProj::TGSProj() : TGSProj(Config(), ProgramRunFolders()) {}

// The output folder and the input folder switch are copied, so later changes to the settings reach
// them only through ApplyDefaults. The configuration itself is kept by reference: it must outlive
// the project, and new tasks and new runs read its current values.
TGSProj::TGSProj(const TGSConfig& config, TRunFolders folders)
    : OutputFolder(config.DefOutputDir()),
      UseInputFolder(config.DefUseInputDir()),
      FConfig(config),
      FFolders(std::move(folders)) {}

// Ending the worker here, in the body, means that the other members still exist while its last
// main-thread calls are being served.
TGSProj::~TGSProj() { FreeWorker(); }

TGSTask& TGSProj::AddFile(const std::string& fileName) {
  // The task is complete before Tasks.Add is called, so an exception while reading the picture
  // leaves the list as it was.
  return Tasks.Add(std::make_unique<TGSTask>(MakeDefaultTask(fileName, FConfig.NewTaskDefaults())));
}

TGSTask* TGSProj::FindTask(const std::string& fileName) const {
  for (int i = 0; i < Tasks.Count(); ++i) {
    if (SameFile(Tasks.Items(i)->InputFile, fileName)) return Tasks.Items(i);
  }
  return nullptr;
}

void TGSProj::ApplyDefaults(bool renameTitles) {
  // Chosen once for all tasks. With AVI as the one allowed format, a stored vfMP4 becomes
  // ProductFormats().front(), which is vfAVI.
  const framvex::TVideoFormat format =
      IsFormatAllowed(FConfig.DefVideoFormat()) ? FConfig.DefVideoFormat() : ProductFormats().front();
  OutputFolder = FConfig.DefOutputDir();
  UseInputFolder = FConfig.DefUseInputDir();
  for (int i = 0; i < Tasks.Count(); ++i) {
    TGSTask& task = *Tasks.Items(i);
    task.FPS = FConfig.DefFPS();
    task.ImageFormat = FConfig.DefImageFormat();
    task.ImageQuality = FConfig.DefImageQuality();
    // The stored format itself, unlike AddFile; one this edition does not offer (a settings
    // file of another edition) gives the first offered one instead.
    SetTaskVideoFormat(task, format, FConfig.DefVideoQuality(), true);
    // Must come before RecalcTask, which leaves a custom bit rate alone and works out the rate
    // itself for the other qualities.
    if (FConfig.DefVideoQuality() == framvex::vqCustom) task.VideoBitrate = FConfig.DefVideoBitrate();
    RecalcTask(task);
    // Rebuilt from the input file name, not from the current title, so applying the defaults twice
    // does not add the suffix twice.
    if (renameTitles) task.OutputTitle = framvex::DefaultOutputTitle(task.InputFile) + FConfig.DefOutputSuffix();
  }
}

void TGSProj::ApplyToAll(const TGSTask& source) {
  for (int i = 0; i < Tasks.Count(); ++i) {
    TGSTask& task = *Tasks.Items(i);
    // The source may itself be in the list, and it is recognised by address, not by file name.
    if (&task == &source) continue;
    task.SizeMode = source.SizeMode;
    // With smCustom each task keeps its own width and height, since only the mode was copied. The
    // other modes scale each task's own source size.
    RecalcTaskSize(task, true);
    task.FPS = source.FPS;
    task.AutoBackColor = source.AutoBackColor;
    // With an automatic background the source's colour belongs to its own picture, so the other
    // tasks keep theirs.
    if (!source.AutoBackColor) task.BackColor = source.BackColor;
    task.ImageFormat = source.ImageFormat;
    task.ImageQuality = source.ImageQuality;
    task.AudioFile = source.AudioFile;
    task.LoopAudio = source.LoopAudio;
    task.Speed = source.Speed;
    task.VideoFormat = source.VideoFormat;
    task.VideoCodec = source.VideoCodec;
    task.VideoQuality = source.VideoQuality;
    // For the other qualities the source's rate is not copied: RecalcTask below derives one from
    // each task's own size, so tasks of different sizes can end up with different rates.
    if (source.VideoQuality == framvex::vqCustom) task.VideoBitrate = source.VideoBitrate;
    task.AudioCodec = source.AudioCodec;
    task.AudioBitrate = source.AudioBitrate;
    task.AudioChannels = source.AudioChannels;
    task.AudioSampleRate = source.AudioSampleRate;
    // Needs the size mode, frame rate, format and quality to be in place already, because it
    // computes from them.
    RecalcTask(task);
    task.LoopMode = source.LoopMode;
    task.LoopDuration = source.LoopDuration;
    task.LoopTimes = source.LoopTimes;
  }
}

TGSTask* TGSProj::CheckedTask(int n) const {
  int counter = -1;
  for (int i = 0; i < Tasks.Count(); ++i) {
    TGSTask* task = Tasks.Items(i);
    if (task->Checked) ++counter;
    // For n from 0 up, the counter first reaches n on a checked task, so an unchecked one is not
    // returned. With the tasks unchecked, checked, checked, n = 1 sees the counter go -1, 0, 1 and
    // returns the third.
    if (counter == n) return task;
  }
  return nullptr;
}

TGSTask* TGSProj::RunTask(int n) const {
  if (n < 0 || n >= static_cast<int>(FRunTasks.size())) return nullptr;
  // The run remembers serials instead of list positions, which is why moving a task does not
  // redirect the number to another one.
  return Tasks.BySerial(FRunTasks[n]);
}

std::string TGSProj::OutputFolderOf(const TGSTask& task) const {
  // OutputFileName appends the title directly to this, so a folder that is not empty has to end in
  // its "/".
  return UseInputFolder ? framvex::ExtractFilePath(task.InputFile) : OutputFolder;
}

std::string TGSProj::OutputFileName(const TGSTask& task) const {
  const std::string ext = FormatExt(task);
  // The task's own extension is used only if SameText matches it to the format's, which keeps the
  // way it was written. An extension left from another format is replaced by the current format's.
  return OutputFolderOf(task) + task.OutputTitle + (SameText(task.OutputExt, ext) ? task.OutputExt : ext);
}

std::string TGSProj::OutputFolderProblem() const {
  if (UseInputFolder || !OutputFolder.empty()) return {};
  return QCoreApplication::translate("tolbex::TGSProj",
                                     "Not converted: the \"Output\" box names no folder. Choose the folder for the output "
                                     "files, or tick \"Use input path\".")
      .toStdString();
}

std::string TGSProj::RunOutputFolder(int n) const {
  if (n < 0 || n >= static_cast<int>(FRunOutputFolders.size())) return {};
  return FRunOutputFolders[static_cast<size_t>(n)];
}

framvex::TConvertFlagV TGSProj::RunRecord(const TGSTask& task, bool extract) const {
  framvex::TConvertFlagV flag;
  flag.InputFile = task.InputFile;
  flag.AutoBackColor = task.AutoBackColor;
  flag.BackColor = task.BackColor;
  flag.ImageFormat = task.ImageFormat;
  flag.ImageQuality = task.ImageQuality;
  flag.AudioFile = task.AudioFile;
  flag.LoopAudio = task.LoopAudio;
  flag.Speed = task.Speed;
  // Width and Height are filled in below in either case; this flag tells the engine separately
  // that the size is the source's own.
  flag.KeepOriginalSize = task.SizeMode == smOriginal;
  framvex::TVideoOutputConfig& video = flag.VideoConfig;
  video.VideoFormat = task.VideoFormat;
  video.Width = task.Width;
  video.Height = task.Height;
  video.FPS = task.FPS;
  video.VideoBitrate = task.VideoBitrate;
  video.Reserved = 0;
  video.VideoCodec = task.VideoCodec;
  video.AudioBitrate = task.AudioBitrate;
  video.AudioSampleRate = task.AudioSampleRate;
  video.AudioChannels = task.AudioChannels;
  video.AudioCodec = task.AudioCodec;
  // A loop setting left over from the other loop mode is not handed over.
  flag.LoopDuration = task.LoopMode == lmDuration ? task.LoopDuration : 0;
  flag.LoopTimes = task.LoopMode == lmTimes ? task.LoopTimes : 0;
  // OutputPath has two meanings: a folder when extracting pictures, a whole file name for a video.
  // StartConversion tells them apart by the same switch when it works out the run's folders.
  if (extract) {
    flag.OutputPath = OutputFolderOf(task);
    flag.ImagePrefix = framvex::SeriesPrefix(task.InputFile);
  } else {
    flag.OutputPath = OutputFileName(task);
  }
  return flag;
}

std::shared_ptr<framvex::TLog> TGSProj::RunLog() { return framvex::LogObj(); }

void TGSProj::StartConversion(framvex::IMessageTarget* handle, bool extract, framvex::TCustomDrawGIFProc customDraw,
                              framvex::TOverwritePromptProc overwritePrompt) {
  // The old worker has to end before the fields describing its run are replaced. This happens
  // before the titles are checked, so the previous run is over even if this start is refused.
  FreeWorker();

  // These three lists grow together, so index n means the same task in each, and it is also the
  // number the engine gives that task. They stay local until the loop is done: a bad title raises
  // without disturbing what is remembered of the last run.
  std::vector<framvex::TConvertFlagV> records;
  std::vector<uint64_t> runTasks;
  std::vector<std::string> runFolders;
  for (int i = 0; i < Tasks.Count(); ++i) {
    const TGSTask& task = *Tasks.Items(i);
    if (!task.Checked) continue;
    // A title reaches a task past the strip too (the default suffix of a settings file).
    if (!extract) {
      if (const std::string problem = framvex::OutputTitleProblem(task.OutputTitle); !problem.empty())
        framvex::RaiseError(QCoreApplication::translate("tolbex::TGSProj", "Not converted: %1 (the task of \"%2\")")
                                .arg(QString::fromStdString(problem), QString::fromStdString(task.InputFile))
                                .toStdString());
    }
    runTasks.push_back(Tasks.Serial(&task));
    records.push_back(RunRecord(task, extract));
    const std::string folder = extract ? records.back().OutputPath : framvex::ExtractFilePath(records.back().OutputPath);
    // The folder is made absolute now, so that it still names the same place if the working folder
    // changes later. With the working folder /home/u, "out/../gifs/" becomes "/home/u/gifs/", and
    // an empty folder becomes "/home/u/". If no absolute path can be formed, the folder is kept as
    // given; the error code overload reports that without throwing.
    std::error_code error;
    const std::filesystem::path whole = std::filesystem::absolute(folder.empty() ? "." : folder, error);
    runFolders.push_back(framvex::AddDirChar((error ? std::filesystem::path(folder) : whole).lexically_normal().string()));
  }

  framvex::TConfigFlagV config;
  config.Handle = handle;
  config.ProgressMsg = framvex::WM_GIF_PROGRESS;
  config.DoneMsg = framvex::WM_GIF_DONE;
  config.ErrorMsg = framvex::WM_GIF_ERROR;
  config.FinishMsg = framvex::WM_GIF_FINISH;
  config.TempDir = FFolders.TempDir;
  config.CustomDraw = std::move(customDraw);
  config.Mode = extract ? framvex::cmImageSerial : framvex::cmVideo;
  config.AVLibDir = FFolders.AVLibDir;
  config.OverwritePrompt = std::move(overwritePrompt);
  config.Log = RunLog();
  config.RunId = NextRunId();
  config.GoOnAfterFailure = FConfig.GoOnAfterFailure();

  // Counted before the records are moved into the worker, which leaves the vector's contents
  // unspecified.
  const int taskCount = static_cast<int>(records.size());
  auto worker = std::make_unique<framvex::TConvertThreadV>(std::move(records), std::move(config));
  // The local config has been moved from, so the id is read back from the worker's copy. It is
  // stored, like the rest of the run's state, before Start(), because messages can be posted as
  // soon as the thread runs and they are judged against these fields.
  FRunId = worker->RunConfig().RunId;
  FLastRun = TRunStatus{};
  FLastRun.State = TRunState::rsRunning;
  FLastRun.TaskCount = taskCount;
  FRunTasks = std::move(runTasks);
  FRunOutputFolders = std::move(runFolders);
  worker->Start();
  FWorker = std::move(worker);
}

void TGSProj::StopConversion() {
  // The status stays rsRunning until the run's last message has been handled, so a run that
  // finishes before it notices the request can still count as succeeded.
  if (FWorker) FWorker->Cancel();
}

void TGSProj::FreeWorker() {
  if (!FWorker) return;
  // The worker may be waiting for a main-thread call (the overwrite question): joining
  // without serving it would deadlock.
  FWorker->WaitForEnd();
  FWorker.reset();
}

bool TGSProj::HandleRunMessage(const framvex::TMessage& message) {
  // The test for 0 covers the time before the first run, when a message without an id would
  // otherwise match.
  if (message.RunId != FRunId || FRunId == 0) return false;
  const framvex::TRunMessage m(message);
  if (FLastRun.State != TRunState::rsRunning) return true;  // the run has ended already
  // A running count for display; the outcome's own figure replaces it at the end.
  if (m.Kind() == framvex::TRunMessageKind::rmTaskDone) ++FLastRun.Completed;
  // The run's last message carries the engine's outcome, and the outcome alone says how the
  // run ended: a failure message may still be followed by the end of run.
  if (const framvex::TRunOutcome* outcome = m.Outcome()) {
    FLastRun.Outcome = *outcome;
    FLastRun.Completed = outcome->Converted;
    FLastRun.FailedIndex = outcome->FailedIndex;
    FLastRun.ErrorText = outcome->ErrorText;
    switch (outcome->Result) {
      case framvex::TRunResult::rrSucceeded: FLastRun.State = TRunState::rsSucceeded; break;
      case framvex::TRunResult::rrFailed: FLastRun.State = TRunState::rsFailed; break;
      case framvex::TRunResult::rrCancelled: FLastRun.State = TRunState::rsCancelled; break;
    }
  }
  return true;
}

// A run still in progress also gives 1, so this is meaningful only after the last message has been
// handled.
int TGSProj::RunExitStatus() const { return FLastRun.State == TRunState::rsSucceeded ? 0 : 1; }

}  // namespace tolbex
