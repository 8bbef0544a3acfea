#include "Gif2Video.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "framvex/OutputLength.h"
#include "framvex/RunMessages.h"
#include "framvex/StaleParts.h"
#include "framvex/util/Rounding.h"
#include "ImageFileWriter.h"
#include "ImageSeries.h"
#include "SeriesFiles.h"

#include "framvex/util/Errors.h"
#include "framvex/util/FileUtils.h"

namespace framvex {

namespace {

// What stays of a series that failed: Kept pictures, the first ones of Names.
std::string KeptPicturesNote(const std::vector<std::string>& names, int kept) {
  if (kept <= 0) return "";
  const std::string first = ExtractFileName(names.front());
  if (kept == 1) return "\nThe picture written before the failure stays: " + first + ".";
  return "\nThe " + std::to_string(kept) + " pictures written before the failure stay: " + first + " to " +
         ExtractFileName(names[static_cast<size_t>(kept - 1)]) + ".";
}

}  // namespace

TGif2Video::TGif2Video(const TConvertFlagV& flag, const TConfigFlagV& config) : TBaseImage2Video(flag, config) {}

TGif2Video::~TGif2Video() = default;

TColor TGif2Video::BackgroundColor() const {
  return TaskFlag.AutoBackColor && FGif ? FGif->GetBackgroundColorEx() : TaskFlag.BackColor;
}

void TGif2Video::CreateGifObj(TMaskUse maskUse) {
  LogOut("Begin CreateGifObj...");
  auto gif = std::make_unique<TGIFImage>();
  gif->LoadFromFile(TaskFlag.InputFile);
  FGif = std::move(gif);
  // Converted all the same (as a browser shows it), but never as if it were the whole file.
  if (FGif->Truncated()) {
    SetWarningText(CutShortWarning(ExtractFileName(TaskFlag.InputFile), FGif->Count(), RunConfig.Mode == cmImageSerial));
  }
  FCompositor = std::make_unique<TGifCompositor>(*FGif, BackgroundColor(), -1, maskUse);
  LogOut("End CreateGifObj");
}

void TGif2Video::CalSubFrameNums() {
  FTimeline = TGifTimeline::FromGif(*FGif, TaskFlag.VideoConfig.FPS, TaskFlag.Speed);
}

int64_t TGif2Video::VideoFrameCount() {
  return GifVideoFrameCount(FTimeline.TotalSubFrames(), TaskFlag.LoopDuration, TaskFlag.LoopTimes,
                            TaskFlag.VideoConfig.FPS);
}

void TGif2Video::ComposeFor(int64_t frameNo) {
  FCompositor->ComposeTo(FTimeline.FindSubImageIndex(frameNo));
}

int TGif2Video::FFDrawFrame(TBitmap& frame, int64_t frameNo) {
  if (frameNo > VideoFrameCount()) return -1;
  ComposeFor(frameNo);
  const TBitmap& picture = FCompositor->Picture();
  if (picture.Width() == OutWidth() && picture.Height() == OutHeight()) {
    std::memcpy(frame.Data(), picture.Data(), static_cast<size_t>(picture.Stride()) * picture.Height());
  } else {
    TGPGraphics(frame).DrawImage(picture, 0, 0, OutWidth(), OutHeight());
  }
  if (RunConfig.CustomDraw) {
    TGPGraphics surface(frame);
    RunConfig.CustomDraw(surface, OutWidth(), OutHeight(), static_cast<int>(frameNo - 1),
                         static_cast<int>(VideoFrameCount()));
  }
  return 0;
}

int TGif2Video::DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo) {
  const int64_t count = VideoFrameCount();
  if (frameNo > count) return -1;
  // The painter is called on the worker thread, in step with the frames the encoder takes.
  if (RunConfig.CustomDraw) return TBaseImage2Video::DrawFrameYUV(buffer, frameNo);
  if (!FPipeline) {
    FPipeline = std::make_unique<TFramePipeline>(OutWidth(), OutHeight(), count,
                                                 [this](const TYUVPlanes& target, int64_t n) { ProduceFrame(target, n); });
  }
  FPipeline->Take(frameNo, buffer);
  return 0;
}

bool TGif2Video::RewindFrames() {
  // A new pipeline starts from frame 1; the compositor goes back to the start by itself.
  FPipeline.reset();
  FBufferFilled = false;
  return true;
}

void TGif2Video::ProduceFrame(const TYUVPlanes& buffer, int64_t frameNo) {
  ComposeFor(frameNo);
  const TBitmap& picture = FCompositor->Picture();
  const TGifCompositor::TRowRange dirty = FCompositor->TakeDirtyRows();
  if (picture.Width() == OutWidth() && picture.Height() == OutHeight()) {
    // The buffer still holds the previous frame: convert only the rows that changed.
    if (!FBufferFilled) {
      YUVConverter.Convert(picture, buffer);
    } else if (dirty.Count > 0) {
      YUVConverter.ConvertRows(picture, buffer, dirty.First, dirty.Count);
    }
  } else if (!FBufferFilled || dirty.Count > 0) {
    YUVConverter.Convert(picture, buffer);  // scaled straight into the buffer
  }
  FBufferFilled = true;
}

void TGif2Video::ConvertToVideo() {
  LogOut("");
  LogOut("Start convert file to video: " + TaskFlag.InputFile);
  ForceDirectories(ExtractFilePath(TaskFlag.OutputPath));
  CreateGifObj(TMaskUse::muIgnore);  // video frames have no transparency
  CheckOutputLength(TaskFlag, GifOutputSeconds(*FGif, TaskFlag));
  CalSubFrameNums();
  if (FTimeline.TotalSubFrames() <= 0) {
    RaiseError("\"" + TaskFlag.InputFile + "\" has no frame to show: every frame is empty");
  }
  if (TaskFlag.KeepOriginalSize) {
    SetOutputSize(FGif->Width(), FGif->Height());
  } else {
    SetOutputSize(TaskFlag.VideoConfig.Width, TaskFlag.VideoConfig.Height);
  }
  if (OutWidth() <= 0 || OutHeight() <= 0) RaiseError("The output frame size is not set");
  EncodeVideo();
}

void TGif2Video::WriteComposedFrame(TImageFileWriter& writer, int index, int count, bool withAlpha,
                                    const std::string& fileName) {
  FCompositor->ComposeTo(index);
  const TBitmap& picture = FCompositor->Picture();
  if (RunConfig.CustomDraw) {
    TBitmap canvas = withAlpha ? PictureWithAlpha(picture, FCompositor->Mask())
                               : ChangeBitmapPixelFormat(picture, TPixelFormat::pf32bit);
    TGPGraphics surface(canvas);
    RunConfig.CustomDraw(surface, canvas.Width(), canvas.Height(), index, count);
    writer.Write(std::move(canvas), nullptr, fileName, TaskFlag.ImageFormat, TaskFlag.ImageQuality);
  } else {
    std::unique_ptr<TMask> mask = withAlpha ? std::make_unique<TMask>(FCompositor->Mask()) : nullptr;
    writer.Write(picture, std::move(mask), fileName, TaskFlag.ImageFormat, TaskFlag.ImageQuality);
  }
}

std::unique_ptr<TLockFile> TGif2Video::StartSeries(bool withAlpha) {
  LogOut("");
  LogOut("Start extract image serial: " + TaskFlag.InputFile);
  ForceDirectories(TaskFlag.OutputPath);
  // Held until the last picture is written: another run of the same series fails at once.
  std::unique_ptr<TLockFile> seriesLock =
      LockPictureSeries(TaskFlag.OutputPath, TaskFlag.ImagePrefix, ImageSeriesExt(TaskFlag.ImageFormat));
  RemoveAbandonedParts(TaskFlag.OutputPath);  // left by a killed run
  CreateGifObj(withAlpha ? TMaskUse::muKeep : TMaskUse::muIgnore);
  const int count = FGif->Count();
  // A name that is a device, a pipe or another user's link is refused before any picture is
  // written, not half-way through the series.
  for (int i = 0; i < count; ++i) {
    if (!FGif->GetImage(i).Bounds().Empty()) CheckSeriesName(SeriesFileName(TaskFlag, i, count));
  }
  return seriesLock;
}

void TGif2Video::ConvertToImageSerial() {
  // Only PNG images carry the composed transparency.
  const bool withAlpha = TaskFlag.ImageFormat == gitPNG;
  const std::unique_ptr<TLockFile> seriesLock = StartSeries(withAlpha);
  const int count = FGif->Count();

  // Frames are composed here, in order; encoding and writing run on the other cores.
  TImageFileWriter writer;
  std::vector<int> indexOfPosition;
  std::vector<std::string> nameOfPosition;
  // Taken now: a failure for lack of memory must still be able to name the pictures written.
  indexOfPosition.reserve(static_cast<size_t>(count));
  nameOfPosition.reserve(static_cast<size_t>(count));
  int reported = 0;
  auto report = [&](int written) {
    for (; reported < written; ++reported) {
      const int index = indexOfPosition[static_cast<size_t>(reported)];
      LogOut("SaveSubImageFile over: Index " + std::to_string(index));
      PostProgressMessage(static_cast<int>(RoundHalfEven((index + 1) * 100.0 / count)));
    }
  };
  try {
    for (int i = 0; i < count; ++i) {
      if (FGif->GetImage(i).Bounds().Empty()) continue;  // no file; the numbering keeps its gap
      const std::string fileName = SeriesFileName(TaskFlag, i, count);
      WriteComposedFrame(writer, i, count, withAlpha, fileName);
      indexOfPosition.push_back(i);
      nameOfPosition.push_back(fileName);
      report(writer.Written());
    }
    writer.Finish();
  } catch (const ECancelled&) {
    throw;  // what is queued is still written, without gaps; the user asked to stop
  } catch (const std::exception& e) {
    // The pictures in place are those before the first that failed, and they stay: the
    // message says which, so that the numbers missing after them are explained. Lack of
    // memory too: the pictures written before it stay as well.
    const auto textOf = [this](const std::exception& failure) -> std::string {
      if (dynamic_cast<const std::bad_alloc*>(&failure))
        return "Not enough memory to convert \"" + TaskFlag.InputFile + "\"";
      return failure.what();
    };
    std::string text = textOf(e);
    try {
      writer.Finish();
    } catch (const std::exception& first) {
      text = textOf(first);
    }
    RaiseError(text + KeptPicturesNote(nameOfPosition, writer.InPlace()));
  }
  report(writer.Written());
  PostSuccessMessage();
}

}  // namespace framvex
