#pragma once
#include <cstddef>
#include <iosfwd>

#include "CliOptions.h"
#include "framvex/CancelSignals.h"
#include "framvex/ExitStatus.h"

namespace framvex::cli {

enum class TAskMode { amAsk, amOverwrite, amSkip };

// How many tasks convert side by side when the command line does not say.
size_t DefaultJobs();

// Converts every task that it can, Options.Jobs of them side by side (DefaultJobs when 0), each
// its own run, reporting each to Err in task order and ending with a summary (with
// Options.Quiet only the failures). Questions about existing outputs come in task order too. Answers to questions are read from AnswerFd.
// Interrupt, when given, cancels the conversion in progress and the tasks after it. Returns the
// exit status: kExitDone, kExitFailed (a failure, or a cancel answered at a question) or
// SignalExitStatus of the signal that cancelled the run.
int RunConversion(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err,
                  TCancelSignals* interrupt);

}  // namespace framvex::cli
