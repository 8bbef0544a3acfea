#pragma once
// Public interface of the conversion engine Framvex: the run records and callback types, the
// worker, the converters and the helpers the program uses for previews.
#include "BaseImage2Video.h"
#include "ConvertThread.h"
#include "ConverterFactory.h"
#include "Gif2Video.h"
#include "GifCompositor.h"
#include "GifPreview.h"
#include "GifTimeline.h"
#include "Image2Video.h"
#include "ImageSeries.h"
#include "RunRecords.h"

namespace framvex {

const char* FramvexVersion();

}  // namespace framvex
