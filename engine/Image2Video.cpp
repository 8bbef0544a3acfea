#include "Image2Video.h"

#include "GifTimeline.h"
#include "ImageSeries.h"
#include "OutputLength.h"
#include "SeriesFiles.h"
#include "StaleParts.h"
#include "util/Errors.h"
#include "util/FileUtils.h"

namespace framvex {

TImage2Video::TImage2Video(const TConvertFlagV& flag, const TConfigFlagV& config) : TBaseImage2Video(flag, config) {}

const TBitmap& TImage2Video::Picture() {
  if (!FPicture) FPicture = std::make_unique<TBitmap>(LoadGPImage(TaskFlag.InputFile));
  return *FPicture;
}

int64_t TImage2Video::VideoFrameCount() {
  return TaskFlag.LoopDuration > 0 ? DurationFrameCount(TaskFlag.LoopDuration, TaskFlag.VideoConfig.FPS) : 1;
}

int TImage2Video::FFDrawFrame(TBitmap& frame, int64_t frameNo) {
  if (frameNo > VideoFrameCount()) return -1;
  // Every frame starts from the same background, so half-transparent pixels never build up.
  frame.Fill(TaskFlag.AutoBackColor ? RGBColor(0, 0, 0) : TaskFlag.BackColor);
  TGPGraphics surface(frame);
  surface.DrawImage(Picture(), 0, 0, OutWidth(), OutHeight());
  if (RunConfig.CustomDraw) {
    RunConfig.CustomDraw(surface, OutWidth(), OutHeight(), static_cast<int>(frameNo - 1),
                         static_cast<int>(VideoFrameCount()));
  }
  return 0;
}

int TImage2Video::DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo) {
  if (frameNo > VideoFrameCount()) return -1;
  // Without a painter all frames are equal: the buffer keeps the first one.
  if (!FBufferFilled || RunConfig.CustomDraw) {
    const int result = TBaseImage2Video::DrawFrameYUV(buffer, frameNo);
    FBufferFilled = true;
    return result;
  }
  return 0;
}

void TImage2Video::ConvertToVideo() {
  LogOut("");
  LogOut("Start convert file to video: " + TaskFlag.InputFile);
  CheckOutputLength(TaskFlag, StillOutputSeconds(TaskFlag));
  ForceDirectories(ExtractFilePath(TaskFlag.OutputPath));
  // Decoded first: a picture that cannot be read fails before any output exists.
  ImageWidth = Picture().Width();
  ImageHeight = Picture().Height();
  if (TaskFlag.KeepOriginalSize) {
    SetOutputSize(ImageWidth, ImageHeight);
  } else {
    SetOutputSize(TaskFlag.VideoConfig.Width, TaskFlag.VideoConfig.Height);
  }
  if (OutWidth() <= 0 || OutHeight() <= 0) RaiseError("The output frame size is not set");
  EncodeVideo();
}

void TImage2Video::ConvertToImageSerial() {
  LogOut("");
  LogOut("Start extract image serial: " + TaskFlag.InputFile);
  ForceDirectories(TaskFlag.OutputPath);
  // Held until the last picture is written: another run of the same series fails at once.
  const std::unique_ptr<TLockFile> seriesLock =
      LockPictureSeries(TaskFlag.OutputPath, TaskFlag.ImagePrefix, ImageSeriesExt(TaskFlag.ImageFormat));
  RemoveAbandonedParts(TaskFlag.OutputPath);  // left by a killed run
  const std::string fileName = SeriesFileName(TaskFlag, 0, 1);
  CheckSeriesName(fileName);
  const TBitmap& picture = Picture();
  ImageWidth = picture.Width();
  ImageHeight = picture.Height();
  TBitmap canvas(ImageWidth, ImageHeight, TPixelFormat::pf32bit);  // starts transparent
  TGPGraphics surface(canvas);
  surface.DrawImage(picture, 0, 0, ImageWidth, ImageHeight);
  if (RunConfig.CustomDraw) RunConfig.CustomDraw(surface, ImageWidth, ImageHeight, 0, 1);
  SaveGPImage(canvas, fileName, TaskFlag.ImageFormat, TaskFlag.ImageQuality);
  PostProgressMessage(100);
  PostSuccessMessage();
}

}  // namespace framvex
