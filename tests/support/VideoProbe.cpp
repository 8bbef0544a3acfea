/*
 * Demuxes a media file, decodes its best video stream and, where there is one, its best audio
 * stream, and gathers what it finds into one TProbedVideo. Packets are read once in file order;
 * each one of the two streams goes to its decoder, and the frames then ready are taken at once by
 * a lambda that shares a single AVFrame with the other. After the last packet both decoders are
 * flushed, and the durations follow from the final counts. The PSNR functions stand apart and
 * compare packed RGB24 buffers such as the frames kept here.
 */
#include "VideoProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/video_enc_params.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {
// These FFmpeg functions take the address of a pointer and null it, so each deleter passes its own
// parameter; sws_freeContext takes the plain pointer.
struct FormatCloser { void operator()(AVFormatContext* c) const { avformat_close_input(&c); } };
struct CodecFreer { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct FrameFreer { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct PacketFreer { void operator()(AVPacket* p) const { av_packet_free(&p); } };
struct SwsFreer { void operator()(SwsContext* s) const { sws_freeContext(s); } };
// Without accurate rounding and full chroma interpolation libswscale's YUV to RGB is up to
// three levels off, which would hide or fake a colour fault of the file itself.
constexpr int kToRgbFlags = SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT;

std::unique_ptr<AVCodecContext, CodecFreer> OpenDecoder(const AVStream* stream) {
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) throw std::runtime_error("no decoder");
  std::unique_ptr<AVCodecContext, CodecFreer> ctx(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(ctx.get(), stream->codecpar);
  // Asks the decoder to attach its block quantisers to each frame, which takeVideo reads; it has
  // to be set before the decoder is opened.
  ctx->export_side_data |= AV_CODEC_EXPORT_DATA_VIDEO_ENC_PARAMS;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) throw std::runtime_error("cannot open decoder");
  return ctx;
}
}  // namespace

TProbedVideo ProbeVideo(const std::string& fileName, bool keepFrames) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr) < 0) throw std::runtime_error("cannot open " + fileName);
  // Ownership starts only here, since a failed avformat_open_input leaves no context to close.
  std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
  if (avformat_find_stream_info(fmt.get(), nullptr) < 0) throw std::runtime_error("no stream info");
  TProbedVideo result;
  result.FormatName = fmt->iformat->name;
  const int vIndex = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (vIndex < 0) throw std::runtime_error("no video stream");
  const int aIndex = av_find_best_stream(fmt.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  AVStream* vs = fmt->streams[vIndex];
  auto vdec = OpenDecoder(vs);
  result.Video.CodecName = avcodec_get_name(vs->codecpar->codec_id);
  result.Video.CodecTag = vs->codecpar->codec_tag;
  result.Video.Width = vs->codecpar->width;
  result.Video.Height = vs->codecpar->height;
  // A zero numerator means that the average rate is unknown. Both halves of the fraction test the
  // same numerator, so they come from the same rate.
  result.Video.FpsNum = vs->avg_frame_rate.num ? vs->avg_frame_rate.num : vs->r_frame_rate.num;
  result.Video.FpsDen = vs->avg_frame_rate.num ? vs->avg_frame_rate.den : vs->r_frame_rate.den;
  std::unique_ptr<AVCodecContext, CodecFreer> adec;
  int64_t audioSamples = 0;
  if (aIndex >= 0) {
    AVStream* as = fmt->streams[aIndex];
    adec = OpenDecoder(as);
    result.Audio.Present = true;
    result.Audio.CodecName = avcodec_get_name(as->codecpar->codec_id);
    result.Audio.SampleRate = as->codecpar->sample_rate;
    result.Audio.Channels = as->codecpar->ch_layout.nb_channels;
  }
  std::unique_ptr<AVFrame, FrameFreer> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, PacketFreer> packet(av_packet_alloc());
  std::unique_ptr<SwsContext, SwsFreer> sws;
  // One packet may yield no frame or several, so this takes frames until the decoder wants more
  // input or is drained.
  auto takeVideo = [&] {
    while (avcodec_receive_frame(vdec.get(), frame.get()) == 0) {
      ++result.FrameCount;
      if (const AVFrameSideData* side = av_frame_get_side_data(frame.get(), AV_FRAME_DATA_VIDEO_ENC_PARAMS)) {
        const auto* params = reinterpret_cast<const AVVideoEncParams*>(side->data);
        int finest = INT32_MAX, coarsest = INT32_MIN;
        for (unsigned i = 0; i < params->nb_blocks; ++i) {
          // Blocks store offsets from the frame's quantiser: a base of 10 with offsets -2 and 3
          // gives the pair (8, 13).
          const int qp = params->qp + av_video_enc_params_block(const_cast<AVVideoEncParams*>(params), i)->delta_qp;
          finest = std::min(finest, qp);
          coarsest = std::max(coarsest, qp);
        }
        // A frame without blocks adds no pair, so positions in FrameQuantisers need not match
        // frame numbers.
        if (params->nb_blocks > 0) result.FrameQuantisers.emplace_back(finest, coarsest);
      }
      if (keepFrames) {
        // The call reuses the old context or frees it and makes another when size or format
        // changes; release() first gives up ownership, so reset() cannot free it a second time.
        sws.reset(sws_getCachedContext(sws.release(), frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                       frame->width, frame->height, AV_PIX_FMT_RGB24, kToRgbFlags, nullptr, nullptr, nullptr));
        // swscale writes whole SIMD blocks: give it padded rows, then pack them.
        const int paddedStride = (frame->width * 3 + 63) / 64 * 64 + 64;
        // A row 40 pixels wide has 120 bytes, rounded up to 128 and widened to a stride of 192.
        std::vector<uint8_t> padded(static_cast<size_t>(paddedStride) * (frame->height + 2));
        uint8_t* dst[1] = {padded.data()};
        int dstStride[1] = {paddedStride};
        sws_scale(sws.get(), frame->data, frame->linesize, 0, frame->height, dst, dstStride);
        std::vector<uint8_t> rgb(static_cast<size_t>(frame->width) * frame->height * 3);
        for (int y = 0; y < frame->height; ++y)
          std::copy_n(padded.data() + static_cast<size_t>(y) * paddedStride, frame->width * 3,
                      rgb.data() + static_cast<size_t>(y) * frame->width * 3);
        result.Frames.push_back(std::move(rgb));
      }
      av_frame_unref(frame.get());
    }
  };
  auto takeAudio = [&] {
    while (avcodec_receive_frame(adec.get(), frame.get()) == 0) {
      // nb_samples counts per channel, so stereo does not double the duration.
      audioSamples += frame->nb_samples;
      av_frame_unref(frame.get());
    }
  };
  int64_t videoPackets = 0;
  while (av_read_frame(fmt.get(), packet.get()) >= 0) {
    if (packet->stream_index == vIndex) {
      // The index is taken before the count goes up, so the first video packet is 0. It follows
      // packet order, which can differ from display order.
      if (packet->flags & AV_PKT_FLAG_KEY) result.KeyPacketIndices.push_back(videoPackets);
      ++videoPackets;
      result.VideoBytes += packet->size;
      avcodec_send_packet(vdec.get(), packet.get());
      takeVideo();
    } else if (adec && packet->stream_index == aIndex) {
      avcodec_send_packet(adec.get(), packet.get());
      takeAudio();
    }
    av_packet_unref(packet.get());
  }
  // A null packet tells the decoder that the input has ended, so it hands out frames held back for
  // reordering; without it FrameCount could fall short.
  avcodec_send_packet(vdec.get(), nullptr);
  takeVideo();
  if (adec) {
    avcodec_send_packet(adec.get(), nullptr);
    takeAudio();
    result.Audio.DurationSeconds = result.Audio.SampleRate ? static_cast<double>(audioSamples) / result.Audio.SampleRate : 0;
  }
  // 30 frames at 15/1 make 30 * 1 / 15 = 2 seconds; without a known rate the duration stays 0.
  if (result.Video.FpsNum > 0)
    result.VideoDurationSeconds = static_cast<double>(result.FrameCount) * result.Video.FpsDen / result.Video.FpsNum;
  return result;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Buffers that cannot be compared score 0, the value of the worst match, so a test for a minimum
  // fails on them.
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  const double mse = sum / static_cast<double>(a.size());
  // A zero error would divide by zero, hence the fixed 99. Bytes that all differ by 1 give an
  // error of 1 and about 48.1 dB.
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace testsupport

namespace testsupport {
double PsnrLuma(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i + 2 < a.size(); i += 3) {
    // The weights add up to 1, so luma stays within 0 to 255 and the same peak applies as in Psnr.
    const double ya = 0.299 * a[i] + 0.587 * a[i + 1] + 0.114 * a[i + 2];
    const double yb = 0.299 * b[i] + 0.587 * b[i + 1] + 0.114 * b[i + 2];
    sum += (ya - yb) * (ya - yb);
  }
  const double mse = sum / static_cast<double>(a.size() / 3);
  // Different colours can share nearly the same luma, so 99 here does not prove that the buffers
  // are equal.
  return mse < 1e-9 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}
}  // namespace testsupport
