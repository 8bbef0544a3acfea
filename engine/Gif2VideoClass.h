#pragma once
// Public interface of the conversion engine Framvex: the run records and callback types, the
// worker, the converters and the helpers the program uses for previews.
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
#include "BaseImage2Video.h"
#include "ConvertThread.h"
#include "ConverterFactory.h"
#include "Gif2Video.h"
#include "GifCompositor.h"
#include "GifPreview.h"
#include "GifTimeline.h"
#include "Image2Video.h"
#include "ImageSeries.h"
#include "OutputLength.h"
#include "RunMessages.h"
#include "RunRecords.h"
#include "SeriesFiles.h"
#include "StaleParts.h"
#include "TaskDefaults.h"
#include "FramvexExport.h"

namespace framvex {

FRAMVEX_API const char* FramvexVersion();

}  // namespace framvex
