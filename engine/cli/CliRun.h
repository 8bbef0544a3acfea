#pragma once
#include <iosfwd>

#include "CancelSignals.h"
#include "CliOptions.h"
#include "ExitStatus.h"

namespace framvex::cli {

enum class TAskMode { amAsk, amOverwrite, amSkip };

// Converts every task that it can, one after another, reporting each to Err and ending with a
// summary (with Options.Quiet only the failures). Answers to questions are read from AnswerFd.
// Interrupt, when given, cancels the conversion in progress and the tasks after it. Returns the
// exit status: kExitDone, kExitFailed (a failure, or a cancel answered at a question) or
// SignalExitStatus of the signal that cancelled the run.
int RunConversion(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err,
                  TCancelSignals* interrupt);

}  // namespace framvex::cli
