// What the window says at a run's end, for every way a run can end: only a run that converted
// every task says "Convert successfully"; the others say what happened, with counts, and offer
// the folder only when something was written.
#include <gtest/gtest.h>

#include "RunSummary.h"

namespace tolbex {
namespace {

using framvex::TRunOutcome;
using framvex::TRunResult;
using framvex::TTaskResult;

// Checks the text and the two flags that SummarizeRun derives from a finished run, without
// converting anything. Outcome builds the run's record from a list of task ends: a failed task
// gets the error "broken", and failed and cancelled tasks both add to Failed, while skipped and
// unstarted ones add to neither count. The run's result and first error are passed separately, so
// a case has to choose them to fit its list. The tests hand the record over with the input paths,
// whose order matches the tasks.
TRunOutcome Outcome(TRunResult result, const std::vector<TTaskResult>& ends, const std::string& firstError = {}) {
  TRunOutcome outcome;
  outcome.Result = result;
  outcome.TaskCount = static_cast<int>(ends.size());
  for (const TTaskResult end : ends) {
    outcome.Tasks.push_back({end, end == TTaskResult::trFailed ? "broken" : ""});
    if (end == TTaskResult::trConverted) ++outcome.Converted;
    if (end == TTaskResult::trFailed || end == TTaskResult::trCancelled) ++outcome.Failed;
  }
  outcome.ErrorText = firstError;
  return outcome;
}

TEST(RunSummary, SaysHowTheRunEnded) {
  using R = TTaskResult;
  // Shared by all cases, even the one with a single task: its "1 of 1" shows that the total comes
  // from the outcome, not from the number of paths. The expected texts name files without their
  // folder.
  const std::vector<std::string> inputs = {"/in/a.gif", "/in/b.gif", "/in/c.gif"};
  const std::string open = "Click [Yes] to open the folder of the output file.";
  struct Case {
    const char* name;
    TRunOutcome outcome;
    // Whether the run carries on after a failed task. It changes the wording: a run stopped by a
    // failure quotes the run's first error, one that went on lists each failed file with its own
    // error.
    bool goOn;
    std::string text;
    // One converted file isn't always enough: the run stopped at a failure has one and still
    // offers no folder, while the cancelled run with one does.
    bool offer;
    // Follows failed tasks rather than the run's result: a cancelled run sets it when a task had
    // failed before, but a cancelled task alone does not.
    bool failure;
  } cases[] = {
      {"all converted", Outcome(TRunResult::rrSucceeded, {R::trConverted, R::trConverted, R::trConverted}), false,
       "Convert successfully. " + open, true, false},
      {"stopped at a failure", Outcome(TRunResult::rrFailed, {R::trConverted, R::trFailed, R::trNotStarted}, "broken"),
       false, "Conversion failed!\n\nError message:\nbroken\n\n2 of 3 checked files were not converted.",
       false, true},
      {"the only one failed", Outcome(TRunResult::rrFailed, {R::trFailed}, "broken"), false,
       "Conversion failed!\n\nError message:\nbroken\n\n1 of 1 checked file was not converted.", false, true},
      {"went on past failures", Outcome(TRunResult::rrFailed, {R::trFailed, R::trConverted, R::trFailed}, "broken"),
       true, "Finished: 1 of 3 converted, 2 failed.\n\na.gif: broken\n\nc.gif: broken\n\n" + open, true,
       true},
      {"cancelled", Outcome(TRunResult::rrCancelled, {R::trConverted, R::trCancelled, R::trNotStarted}), false,
       "Cancelled: 1 of 3 converted.\n\n" + open, true, false},
      {"cancelled before anything", Outcome(TRunResult::rrCancelled, {R::trCancelled, R::trNotStarted, R::trNotStarted}),
       false, "Cancelled: 0 of 3 converted.", false, false},
      {"cancelled after going on", Outcome(TRunResult::rrCancelled, {R::trFailed, R::trConverted, R::trCancelled}),
       true, "Cancelled: 1 of 3 converted, 1 failed.\n\na.gif: broken\n\n" + open, true, true},
      {"one kept", Outcome(TRunResult::rrSucceeded, {R::trConverted, R::trSkipped, R::trConverted}), false,
       "Finished: 2 of 3 converted, 1 skipped (the output exists).\n\n" + open, true, false},
      {"all kept", Outcome(TRunResult::rrSucceeded, {R::trSkipped, R::trSkipped, R::trSkipped}), false,
       "Finished: 0 of 3 converted, 3 skipped (the output exists).", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In "cancelled after going on" Failed is 2, one failed and one cancelled task, yet the text
    // must say "1 failed", so Failed can't be printed as it stands.
    const TRunSummary summary = SummarizeRun(c.outcome, inputs, c.goOn);
    EXPECT_EQ(summary.Text, c.text);
    EXPECT_EQ(summary.OfferFolder, c.offer);
    EXPECT_EQ(summary.Failure, c.failure);
  }
}

TEST(RunSummary, ListsTenFailuresAndCountsTheRest) {
  // Tasks 0 to 11 fail and task 12 converts, which gives the 13 in the total and a reason to offer
  // the folder.
  std::vector<TTaskResult> ends(12, TTaskResult::trFailed);
  ends.push_back(TTaskResult::trConverted);
  std::vector<std::string> inputs;
  for (int i = 0; i < 13; ++i) inputs.push_back("/in/f" + std::to_string(i) + ".gif");
  const TRunSummary summary = SummarizeRun(Outcome(TRunResult::rrFailed, ends, "broken"), inputs, true);
  EXPECT_EQ(summary.Text.rfind("Finished: 1 of 13 converted, 12 failed.", 0), 0u) << summary.Text;
  // Names count from 0, so f9.gif is the tenth failure and the last one listed.
  EXPECT_NE(summary.Text.find("f9.gif: broken"), std::string::npos);
  EXPECT_EQ(summary.Text.find("f10.gif"), std::string::npos) << "the eleventh is counted, not listed";
  // 12 failures less the 10 listed leave 2. The match also fixes the order: the list, the count of
  // the rest, then the folder offer, with blank lines between.
  EXPECT_NE(summary.Text.find("\n\n... and 2 more, each with its reason in its row\n\nClick [Yes]"), std::string::npos)
      << summary.Text;
}

}  // namespace
}  // namespace tolbex
