#pragma once
#include <memory>

#include "BaseImage2Video.h"

namespace framvex {

// Converts a still BMP, JPEG or PNG picture: a video that shows it, or one image file.
class TImage2Video : public TBaseImage2Video {
public:
  TImage2Video(const TConvertFlagV& flag, const TConfigFlagV& config);

  int FFDrawFrame(TBitmap& frame, int64_t frameNo) override;
  int64_t VideoFrameCount() override;
  void ConvertToImageSerial() override;
  void ConvertToVideo() override;

  int ImageWidth = 0;
  int ImageHeight = 0;

protected:
  int DrawFrameYUV(const TYUVPlanes& buffer, int64_t frameNo) override;
  bool RewindFrames() override {
    FBufferFilled = false;
    return true;
  }

private:
  const TBitmap& Picture();

  // Decoded once: every frame shows the same picture.
  std::unique_ptr<TBitmap> FPicture;
  bool FBufferFilled = false;
};

}  // namespace framvex
