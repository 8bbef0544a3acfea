#include "EncoderLimits.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <memory>

#include "FFEncoder.h"
#include "FFHandles.h"

namespace framvex {

namespace {

const AVCodec* FindVideoEncoder(const std::string& name) {
  // An exact encoder name such as "libx264" wins; a codec name such as "h264" then falls back to
  // the preferred encoder for that codec.
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  if (!codec)
    if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(name.c_str()))
      codec = avcodec_find_encoder(descriptor->id);
  // The lookup also finds audio encoders: "aac" resolves but ends as null here.
  return codec && codec->type == AVMEDIA_TYPE_VIDEO ? codec : nullptr;
}

// Opened as the kit opens it (4:2:0, BT.601 limited range, one frame per tick).
bool Opens(const AVCodec* codec, int width, int height, int fps) {
  ff::TCodecContextPtr context(avcodec_alloc_context3(codec));
  if (!context) return false;
  context->width = width;
  context->height = height;
  context->pix_fmt = AV_PIX_FMT_YUV420P;
  context->framerate = AVRational{fps, 1};
  context->time_base = AVRational{1, fps};
  context->sample_aspect_ratio = AVRational{1, 1};
  context->color_range = AVCOL_RANGE_MPEG;
  context->colorspace = AVCOL_SPC_SMPTE170M;
  context->bit_rate = 400000;
  context->thread_count = 1;
  // Limited-range input is outside the JPEG standard, so at normal compliance a refusal would say
  // nothing about size or rate.
  if (codec->id == AV_CODEC_ID_MJPEG) context->strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  return avcodec_open2(context.get(), codec, nullptr) >= 0;
}

// The largest value in [Good, Bad) that Works takes, in steps of Step; Works(Good) holds and
// Works(Bad) does not.
template <typename TWorks>
int Largest(int good, int bad, int step, TWorks works) {
  // Good and bad must lie a whole number of steps apart; that keeps middle strictly between them,
  // so each round shrinks the range. With 16, 40, step 4 and a true limit of 30: 28 works, 32
  // fails, the gap is one step and 28 is returned.
  while (bad - good > step) {
    const int middle = good + (bad - good) / 2 / step * step;
    if (works(middle)) good = middle;
    else bad = middle;
  }
  return good;
}

constexpr int kProbeSide = 16;  // small enough for any encoder, a multiple of 16 for all

// A muxer writing into memory; the buffer goes with it.
struct TMemoryMuxerDeleter {
  void operator()(AVFormatContext* context) const noexcept {
    // Freeing the format context does not close pb, so the memory stream is closed first and its
    // buffer, which then belongs to the caller, is freed.
    if (context->pb) {
      uint8_t* buffer = nullptr;
      avio_close_dyn_buf(context->pb, &buffer);
      av_free(buffer);
      context->pb = nullptr;
    }
    avformat_free_context(context);
  }
};
using TMemoryMuxerPtr = std::unique_ptr<AVFormatContext, TMemoryMuxerDeleter>;

// Whether the muxer keeps a time base fine enough for FPS: some replace one they find too fine
// (AVI above 1000 frames per second takes 1/600), and then frames share time stamps and the
// first write after that fails.
bool KeepsEveryFrame(const AVOutputFormat* format, AVCodecID codecId, int fps) {
  AVFormatContext* raw = nullptr;
  if (avformat_alloc_output_context2(&raw, format, nullptr, nullptr) < 0 || !raw) return false;
  // Owns the context from here on, so the early returns below release it along with any open
  // buffer.
  const TMemoryMuxerPtr muxer(raw);
  AVStream* stream = avformat_new_stream(raw, nullptr);
  if (!stream) return false;
  stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
  stream->codecpar->codec_id = codecId;
  stream->codecpar->width = kProbeSide;
  stream->codecpar->height = kProbeSide;
  stream->codecpar->format = AV_PIX_FMT_YUV420P;
  stream->time_base = AVRational{1, fps};
  stream->avg_frame_rate = AVRational{fps, 1};
  if (avio_open_dyn_buf(&raw->pb) < 0) return false;
  if (avformat_write_header(raw, nullptr) < 0) return false;
  // Read after the header, because that is when the muxer may replace the time base. An equal or
  // finer one passes; at 2000 frames per second, 1/600 is coarser than 1/2000 and fails.
  const bool keeps = av_cmp_q(stream->time_base, AVRational{1, fps}) <= 0;
  av_write_trailer(raw);
  return keeps;
}

std::string ShownEncoderName(const std::string& encoderName) {
  const AVCodec* codec = FindVideoEncoder(encoderName);
  return codec ? codec->name : encoderName;
}

}  // namespace

std::string VideoEncoderProblem(const std::string& encoderName, int64_t givenWidth, int64_t givenHeight, int fps) {
  // Sides past the int range open no encoder; they are asked as the largest int multiple of 4
  // and named as given.
  const auto asked = [](int64_t side) { return static_cast<int>(std::min<int64_t>(side, INT_MAX / 4 * 4)); };
  const int width = asked(givenWidth), height = asked(givenHeight);
  // The probes' refusals go to the kit's logger, not to the terminal.
  FFLoggerNeeded();
  const AVCodec* codec = FindVideoEncoder(encoderName);
  if (!codec) return "There is no video encoder \"" + encoderName + "\"";
  if (givenWidth <= 0 || givenHeight <= 0 || fps <= 0) return "A video needs a frame size and a frame rate above 0";
  if (Opens(codec, width, height, fps)) return {};
  const std::string name = codec->name;
  if (!Opens(codec, kProbeSide, kProbeSide, fps)) {
    if (fps == 1 || !Opens(codec, kProbeSide, kProbeSide, 1)) return "The video encoder \"" + name + "\" cannot be opened";
    const int most = Largest(1, fps, 1, [&](int f) { return Opens(codec, kProbeSide, kProbeSide, f); });
    return "The video encoder \"" + name + "\" takes at most " + std::to_string(most) + " frames per second, not " +
           std::to_string(fps);
  }
  // Sides in multiples of 4, as the output sizes are.
  std::string sides;
  if (!Opens(codec, width, kProbeSide, fps)) {
    sides += "at most " + std::to_string(Largest(kProbeSide, width, 4, [&](int w) { return Opens(codec, w, kProbeSide, fps); })) +
             " pixels wide";
  }
  if (!Opens(codec, kProbeSide, height, fps)) {
    if (!sides.empty()) sides += " and ";
    sides += "at most " + std::to_string(Largest(kProbeSide, height, 4, [&](int h) { return Opens(codec, kProbeSide, h, fps); })) +
             " pixels high";
  }
  const std::string size = std::to_string(givenWidth) + "x" + std::to_string(givenHeight);
  if (sides.empty())
    return "The video encoder \"" + name + "\" does not take " + size + " frames at " + std::to_string(fps) +
           " frames per second (too many pixels)";
  return "The video encoder \"" + name + "\" takes frames " + sides + "; these would be " + size;
}

std::string VideoMuxerProblem(const std::string& muxerName, const std::string& formatName,
                              const std::string& encoderName, int fps) {
  FFLoggerNeeded();
  const AVOutputFormat* format = av_guess_format(muxerName.c_str(), nullptr, nullptr);
  if (!format) return "The " + formatName + " format is not available";
  const AVCodec* codec = FindVideoEncoder(encoderName);
  if (!codec) return "There is no video encoder \"" + encoderName + "\"";
  if (fps <= 0) return "A video needs a frame rate above 0";
  if (KeepsEveryFrame(format, codec->id, fps)) return {};
  // As with the encoder, failure even at rate 1 means the codec itself is refused, not the rate.
  if (fps == 1 || !KeepsEveryFrame(format, codec->id, 1))
    return "The " + formatName + " format cannot hold \"" + std::string(codec->name) + "\" video";
  const int most = Largest(1, fps, 1, [&](int f) { return KeepsEveryFrame(format, codec->id, f); });
  return "The " + formatName + " format takes at most " + std::to_string(most) + " frames per second, not " +
         std::to_string(fps);
}

std::string VideoBitrateProblem(const std::string& encoderName, int64_t bitrateBps) {
  // Both ends are included: 1000 passes, 999 and negative rates do not.
  if (bitrateBps == 0 || (bitrateBps >= kMinVideoBitrateBps && bitrateBps <= kMaxVideoBitrateBps)) return {};
  return "The video encoder \"" + ShownEncoderName(encoderName) + "\" takes bit rates from " +
         std::to_string(kMinVideoBitrateBps) + " to " + std::to_string(kMaxVideoBitrateBps) + " bit/s (" +
         std::to_string(kMinVideoBitrateBps / 1000) + " to " + std::to_string(kMaxVideoBitrateBps / 1000) +
         " kbps); this would be " + std::to_string(bitrateBps) + " bit/s";
}

}  // namespace framvex
