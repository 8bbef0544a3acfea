#pragma once
// Public interface of the conversion engine Framvex: the run records and callback types, the
// worker and its messages, the rules about tasks and outputs, and the compositor the program
// uses for previews. Every header a client may include is beside this one.
//
// A client runs a conversion like this:
//   TConfigFlagV run;  run.Handle = &target;  run.RunId = id;  ...
//   std::vector<TConvertFlagV> tasks = {DefaultTaskFlag(input, {}), ...};
//   TConvertThreadV worker(std::move(tasks), run);   // keeps its own copies
//   worker.Start();
// and reads every message its target receives through TRunMessage(message, run): Kind(),
// TaskIndex(), TaskCount(), Percent(), FailureText(), IsCancel(), CompletedCount(). The run's
// last message (EndsRun()) carries its TRunOutcome: succeeded, failed or cancelled, and how
// many tasks were converted, failed and skipped. A client that waits on its main thread calls
// worker.WaitForEnd(), which serves the installed main-thread dispatcher meanwhile.
#include "framvex/CancelSignals.h"
#include "framvex/ConvertThread.h"
#include "framvex/ExitStatus.h"
#include "framvex/FramvexExport.h"
#include "framvex/GifCompositor.h"
#include "framvex/GifPreview.h"
#include "framvex/MessageTarget.h"
#include "framvex/OutputLength.h"
#include "framvex/OutputTitle.h"
#include "framvex/PlannedOutputs.h"
#include "framvex/RunMessages.h"
#include "framvex/RunRecords.h"
#include "framvex/StaleParts.h"
#include "framvex/TaskDefaults.h"

namespace framvex {

FRAMVEX_API const char* FramvexVersion();

}  // namespace framvex
