#pragma once
#include <iosfwd>

#include "CliInterrupt.h"
#include "CliOptions.h"

namespace framvex::cli {

enum class TAskMode { amAsk, amOverwrite, amSkip };

// Exit statuses of framvex-convert.
constexpr int kExitConverted = 0;  // every input converted, or skipped because its output exists
constexpr int kExitFailed = 1;     // at least one input failed; the others were converted
constexpr int kExitCancelled = 2;  // Ctrl-C, SIGTERM or the answer "cancel" ended the run
constexpr int kExitRefused = 3;    // the command line was refused; nothing was converted

// Converts every task that it can, one after another, reporting each to Err and ending with a
// summary. Answers to questions are read from AnswerFd. Interrupt, when given, cancels the
// conversion in progress and the tasks after it.
int RunConversion(const TCliOptions& options, TAskMode askMode, int answerFd, std::ostream& err,
                  TCliInterrupt* interrupt);

}  // namespace framvex::cli
