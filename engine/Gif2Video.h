#pragma once
#include <memory>

#include "BaseImage2Video.h"
#include "FramePipeline.h"
#include "framvex/gif/GifImage.h"
#include "framvex/GifCompositor.h"
#include "GifTimeline.h"

namespace framvex {

class TImageFileWriter;
class TLockFile;

// Converts an animated GIF: a video of its composed frames, or its frames as image files.
class TGif2Video : public TBaseImage2Video {
public:
  TGif2Video(const TConvertFlagV& flag, const TConfigFlagV& config);
  ~TGif2Video() override;

  int FFDrawFrame(TBitmap& frame, int64_t frameNo) override;
  int64_t VideoFrameCount() override;
  void ConvertToImageSerial() override;
  void ConvertToVideo() override;

  // Loading and the timeline, public so that a caller can ask before converting.
  void CreateGifObj(TMaskUse maskUse);
  void CalSubFrameNums();
  const TGIFImage* Gif() const { return FGif.get(); }
  TColor BackgroundColor() const;

protected:
  int DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo) override;
  bool RewindFrames() override;

private:
  // Logs the start, locks the series, loads the GIF and checks every picture's name; the lock
  // is held until the caller drops it.
  std::unique_ptr<TLockFile> StartSeries(bool withAlpha);
  // Composes frame Index and queues it for writing, with the caller's drawing over it.
  void WriteComposedFrame(TImageFileWriter& writer, int index, int count, bool withAlpha, const std::string& fileName);
  // Brings the composed picture to the GIF frame of output frame FrameNo.
  void ComposeFor(int64_t frameNo);
  // Draws output frame FrameNo into the pipeline's YUV frame (on the pipeline's thread).
  void ProduceFrame(const TYUVPlanes& target, int64_t frameNo);

  std::unique_ptr<TGIFImage> FGif;
  std::unique_ptr<TGifCompositor> FCompositor;
  TGifTimeline FTimeline;
  bool FBufferFilled = false;
  // Last, so that its thread stops before what it draws with goes.
  std::unique_ptr<TFramePipeline> FPipeline;
};

}  // namespace framvex
