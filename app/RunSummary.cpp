#include "RunSummary.h"

#include "util/FileUtils.h"

namespace tolbex {

namespace {

constexpr int kMaxListed = 10;
constexpr const char* kOpenFolder = "Click [Yes] to open the folder of the output file.";

int CountOf(const framvex::TRunOutcome& outcome, framvex::TTaskResult result) {
  int count = 0;
  for (const framvex::TTaskEnd& end : outcome.Tasks) count += end.Result == result ? 1 : 0;
  return count;
}

std::string Counted(int count, const char* what) { return ", " + std::to_string(count) + " " + what; }

}  // namespace

TRunSummary SummarizeRun(const framvex::TRunOutcome& outcome, const std::vector<std::string>& inputs, bool goOn) {
  using framvex::TTaskResult;
  TRunSummary summary;
  const int total = outcome.TaskCount;
  const int converted = outcome.Converted;
  const int failed = CountOf(outcome, TTaskResult::trFailed);
  const int skipped = CountOf(outcome, TTaskResult::trSkipped);
  const int notConverted = total - converted;
  const std::string tally = std::to_string(converted) + " of " + std::to_string(total) + " converted";

  if (total > 0 && converted == total) {
    summary.Text = std::string("Convert successfully. ") + kOpenFolder;
    summary.OfferFolder = true;
    return summary;
  }
  if (outcome.Result == framvex::TRunResult::rrFailed && !goOn) {
    // The run stopped at its failure: the error, then what it left undone.
    summary.Failure = true;
    summary.Text = "Conversion failed!\n\nError message:\n" + outcome.ErrorText + "\n\n" +
                   std::to_string(notConverted) + " of " + std::to_string(total) + " checked " +
                   (total == 1 ? "file was" : "files were") + " not converted.";
    return summary;
  }
  summary.Text = outcome.Result == framvex::TRunResult::rrCancelled ? "Cancelled: " : "Finished: ";
  summary.Text += tally;
  if (failed > 0) summary.Text += Counted(failed, "failed");
  if (skipped > 0) summary.Text += Counted(skipped, "skipped (the output exists)");
  summary.Text += ".";
  // A box that fits on the screen: the rest are in the rows' tooltips.
  int listed = 0;
  for (size_t i = 0; i < outcome.Tasks.size(); ++i) {
    if (outcome.Tasks[i].Result != TTaskResult::trFailed) continue;
    if (listed++ == kMaxListed) {
      summary.Text += "\n\n... and " + std::to_string(failed - kMaxListed) + " more, each with its reason in its row";
      break;
    }
    const std::string name = i < inputs.size() ? framvex::ExtractFileName(inputs[i]) : "task " + std::to_string(i + 1);
    summary.Text += "\n\n" + name + ": " + outcome.Tasks[i].Reason;
  }
  summary.Failure = failed > 0;
  summary.OfferFolder = converted > 0;
  if (summary.OfferFolder) summary.Text += std::string("\n\n") + kOpenFolder;
  return summary;
}

}  // namespace tolbex
