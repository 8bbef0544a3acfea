/*
 * Turns the outcome of a run into the text and flags of its closing message. Three endings are
 * told apart in this order: everything converted, a run stopped by its failure, and the rest,
 * which get a tally followed by the failed tasks' reasons. Sentences are translated piece by piece
 * and joined here, while the engine's reasons go in unchanged.
 */
#include "RunSummary.h"

#include <QtCore/QCoreApplication>

#include "util/FileUtils.h"

namespace tolbex {

namespace {

constexpr int kMaxListed = 10;

std::string Tr(const char* text) { return QCoreApplication::translate("tolbex::RunSummary", text).toStdString(); }

// Text's "%1" (and "%2"), in the user's language.
std::string Tr(const char* text, int first) {
  return QCoreApplication::translate("tolbex::RunSummary", text).arg(first).toStdString();
}
std::string Tr(const char* text, int first, int second) {
  return QCoreApplication::translate("tolbex::RunSummary", text).arg(first).arg(second).toStdString();
}

std::string OpenFolder() {
  // The macro only marks the text for lupdate; its context must match the one Tr looks up, or the
  // translation is not found.
  return Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "Click [Yes] to open the folder of the output file."));
}

int CountOf(const framvex::TRunOutcome& outcome, framvex::TTaskResult result) {
  int count = 0;
  for (const framvex::TTaskEnd& end : outcome.Tasks) count += end.Result == result ? 1 : 0;
  return count;
}

}  // namespace

TRunSummary SummarizeRun(const framvex::TRunOutcome& outcome, const std::vector<std::string>& inputs, bool goOn) {
  using framvex::TTaskResult;
  TRunSummary summary;
  const int total = outcome.TaskCount;
  const int converted = outcome.Converted;
  const int failed = CountOf(outcome, TTaskResult::trFailed);
  const int skipped = CountOf(outcome, TTaskResult::trSkipped);
  // Counts tasks the run never reached as well: of 5 tasks with 2 converted and 1 failed, this is
  // 3.
  const int notConverted = total - converted;

  // Without the total > 0 test, a run of no tasks would report success, as 0 == 0.
  if (total > 0 && converted == total) {
    summary.Text = Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "Convert successfully.")) + " " + OpenFolder();
    summary.OfferFolder = true;
    return summary;
  }
  if (outcome.Result == framvex::TRunResult::rrFailed && !goOn) {
    // The run stopped at its failure: the error, then what it left undone.
    summary.Failure = true;
    // The error itself is the engine's, in English.
    const char* left = total == 1 ? QT_TRANSLATE_NOOP("tolbex::RunSummary", "%1 of %2 checked file was not converted.")
                                  : QT_TRANSLATE_NOOP("tolbex::RunSummary", "%1 of %2 checked files were not converted.");
    // The error text is joined on after translation instead of passing through arg(), so a "%1"
    // inside it stays as it is.
    summary.Text = Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "Conversion failed!")) + "\n\n" +
                   Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "Error message:")) + "\n" + outcome.ErrorText + "\n\n" +
                   Tr(left, notConverted, total);
    return summary;
  }
  const char* tally = outcome.Result == framvex::TRunResult::rrCancelled
                          ? QT_TRANSLATE_NOOP("tolbex::RunSummary", "Cancelled: %1 of %2 converted")
                          : QT_TRANSLATE_NOOP("tolbex::RunSummary", "Finished: %1 of %2 converted");
  summary.Text = Tr(tally, converted, total);
  if (failed > 0) summary.Text += Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", ", %1 failed"), failed);
  if (skipped > 0)
    summary.Text += Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", ", %1 skipped (the output exists)"), skipped);
  summary.Text += ".";
  // A box that fits on the screen: the rest are in the rows' tooltips.
  int listed = 0;
  for (size_t i = 0; i < outcome.Tasks.size(); ++i) {
    if (outcome.Tasks[i].Result != TTaskResult::trFailed) continue;
    // The counter is compared before it grows: with 13 failures ten are listed, and the eleventh
    // writes "... and 3 more" and ends the loop.
    if (listed++ == kMaxListed) {
      summary.Text += "\n\n" + Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "... and %1 more, each with its reason in its row"),
                                      failed - kMaxListed);
      break;
    }
    // A task with no matching input is named by its position, counted from 1.
    const std::string name = i < inputs.size() ? framvex::ExtractFileName(inputs[i])
                                               : Tr(QT_TRANSLATE_NOOP("tolbex::RunSummary", "task %1"), static_cast<int>(i) + 1);
    summary.Text += "\n\n" + name + ": " + outcome.Tasks[i].Reason;
  }
  // Both flags can be set: 3 converted and 1 failed give the error icon and still offer the
  // folder.
  summary.Failure = failed > 0;
  summary.OfferFolder = converted > 0;
  if (summary.OfferFolder) summary.Text += "\n\n" + OpenFolder();
  return summary;
}

}  // namespace tolbex
