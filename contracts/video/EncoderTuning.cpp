#include "EncoderTuning.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdint>

namespace framvex {

int64_t MacroblockFrames(int width, int height, int64_t frames) {
  return int64_t{(width + 15) / 16} * ((height + 15) / 16) * frames;
}

bool TrellisPays(int width, int height, int64_t frames) {
  return frames > 0 && MacroblockFrames(width, height, frames) <= kMaxTrellisMacroblockFrames;
}

void TuneEncoder(AVCodecContext& encoder, int64_t frames, bool trellis) {
  // Measured over the GIF corpus with bench/quality.sh (table in bench/README.md): each choice
  // gives better pictures for the bytes, together well over a decibel.
  if (encoder.codec_id != AV_CODEC_ID_MPEG4) return;
  const AVRational rate = encoder.framerate;
  if (rate.num > 0 && rate.den > 0) {
    // GIF animations change little from frame to frame, so keyframes are the costly part.
    const int64_t frames = static_cast<int64_t>(kMaxKeyframeGapSeconds) * rate.num / rate.den;
    encoder.gop_size = static_cast<int>(std::clamp<int64_t>(frames, 1, 600));
    if (encoder.bit_rate > 0) {
      const int64_t tolerance = encoder.bit_rate * kRateToleranceFrames * rate.den / rate.num;
      encoder.bit_rate_tolerance = static_cast<int>(std::clamp<int64_t>(tolerance, 1, INT32_MAX));
    }
  }
  encoder.flags |= AV_CODEC_FLAG_4MV | AV_CODEC_FLAG_AC_PRED;
  // A private option of FFmpeg's MPEG-4 encoder; another MPEG-4 encoder may lack it. Choosing
  // each macroblock's coding by its bits does as well as the full rate-distortion decision at
  // three quarters of its time.
  av_opt_set(&encoder, "mbd", "bits", AV_OPT_SEARCH_CHILDREN);
  if (trellis && TrellisPays(encoder.width, encoder.height, frames))
    av_opt_set_int(&encoder, "trellis", 1, AV_OPT_SEARCH_CHILDREN);
}

}  // namespace framvex
