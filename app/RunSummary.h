#pragma once
// What the window says when a run ends: the truth about every task of it, in one message.
#include <string>
#include <vector>

#include "RunMessages.h"

namespace tolbex {

struct TRunSummary {
  std::string Text;
  // The question offers to open the output folder (Yes and No); otherwise an OK box.
  bool OfferFolder = false;
  // The run ended with a failure (the error icon).
  bool Failure = false;
};

// Inputs: the run's input files in its order. GoOn: the run went on after failures.
TRunSummary SummarizeRun(const framvex::TRunOutcome& outcome, const std::vector<std::string>& inputs, bool goOn);

}  // namespace tolbex
