#pragma once
// Exit statuses of both programs, as GNU tools and shells read them.
namespace framvex {

constexpr int kExitDone = 0;     // everything asked was done (an existing output skipped counts)
constexpr int kExitFailed = 1;   // a conversion failed, or a cancel answered at a question
constexpr int kExitRefused = 2;  // the command line was refused; nothing was started

// A program that a signal stopped: 128 + its number (130 for SIGINT, 143 for SIGTERM).
constexpr int SignalExitStatus(int signal) { return 128 + signal; }

}  // namespace framvex
