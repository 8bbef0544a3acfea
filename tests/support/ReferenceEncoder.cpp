/*
 * Feeds planar frames one by one through libavcodec's MPEG-4 encoder and hands the packets to
 * libavformat's AVI muxer. The calls must keep their order: the encoder is opened before its
 * parameters are copied to the stream, the header comes before the packets, and the encoder is
 * flushed before the trailer. Smart pointers own the library objects, so an exception from Check
 * still releases them.
 */
#include "ReferenceEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {
// The file handle is closed first, because avformat_free_context does not close it and the pointer
// to it goes with the context.
struct TOutputCloser {
  void operator()(AVFormatContext* c) const {
    if (c->pb) avio_closep(&c->pb);
    avformat_free_context(c);
  }
};
// The FFmpeg free functions want the address of a pointer so that they can null it. The by-value
// parameter provides one.
struct TCodecFree { void operator()(AVCodecContext* c) const { avcodec_free_context(&c); } };
struct TFrameFree { void operator()(AVFrame* f) const { av_frame_free(&f); } };
struct TPacketFree { void operator()(AVPacket* p) const { av_packet_free(&p); } };

void Check(int result, const char* what) {
  if (result < 0) throw std::runtime_error(std::string("reference encoder: ") + what + " failed");
}
}  // namespace

void EncodeMpeg4Avi(const std::string& fileName, const std::vector<TYuvFrame>& frames, int fps, int64_t bitrateBps) {
  if (frames.empty()) throw std::runtime_error("reference encoder: no frames");
  AVFormatContext* raw = nullptr;
  Check(avformat_alloc_output_context2(&raw, nullptr, "avi", fileName.c_str()), "output");
  std::unique_ptr<AVFormatContext, TOutputCloser> out(raw);
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) throw std::runtime_error("reference encoder: no mpeg4 encoder");
  std::unique_ptr<AVCodecContext, TCodecFree> encoder(avcodec_alloc_context3(codec));
  // Size is read from the first frame, so the other frames must match it.
  encoder->width = frames[0].Width;
  encoder->height = frames[0].Height;
  encoder->pix_fmt = AV_PIX_FMT_YUV420P;
  encoder->time_base = AVRational{1, fps};
  encoder->framerate = AVRational{fps, 1};
  encoder->bit_rate = bitrateBps;
  encoder->thread_count = 1;  // slices would change the picture
  // Must be set before avcodec_open2, since that is when the encoder decides where its headers go.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  Check(avcodec_open2(encoder.get(), codec, nullptr), "opening mpeg4");
  AVStream* stream = avformat_new_stream(out.get(), nullptr);
  if (!stream) throw std::runtime_error("reference encoder: no stream");
  Check(avcodec_parameters_from_context(stream->codecpar, encoder.get()), "stream parameters");
  // This is a request. Writing the header may settle on another time base, which is why packets
  // are rescaled later.
  stream->time_base = encoder->time_base;
  Check(avio_open(&out->pb, fileName.c_str(), AVIO_FLAG_WRITE), "opening the file");
  Check(avformat_write_header(out.get(), nullptr), "header");

  std::unique_ptr<AVFrame, TFrameFree> frame(av_frame_alloc());
  std::unique_ptr<AVPacket, TPacketFree> packet(av_packet_alloc());
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = encoder->width;
  frame->height = encoder->height;
  Check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
  auto drain = [&] {
    for (;;) {
      const int result = avcodec_receive_packet(encoder.get(), packet.get());
      // EAGAIN means the encoder wants more input, and EOF that the flush is complete. Neither is
      // an error.
      if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
      Check(result, "encoding");
      av_packet_rescale_ts(packet.get(), encoder->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // The muxer takes over the packet's data and leaves the packet blank, so it can be reused
      // without an unref.
      Check(av_interleaved_write_frame(out.get(), packet.get()), "writing");
    }
  };
  int64_t pts = 0;
  for (const TYuvFrame& source : frames) {
    // The encoder may still hold a reference to the previous picture. This gives the frame its own
    // buffer again before it is overwritten.
    Check(av_frame_make_writable(frame.get()), "frame");
    const int chromaWidth = (source.Width + 1) / 2, chromaHeight = (source.Height + 1) / 2;
    const std::vector<uint8_t>* planes[3] = {&source.Y, &source.U, &source.V};
    for (int p = 0; p < 3; ++p) {
      const int w = p == 0 ? source.Width : chromaWidth, h = p == 0 ? source.Height : chromaHeight;
      // Copied row by row, as the source is packed while linesize may include padding.
      for (int y = 0; y < h; ++y)
        std::copy_n(planes[p]->data() + static_cast<size_t>(y) * w, w, frame->data[p] + static_cast<ptrdiff_t>(y) * frame->linesize[p]);
    }
    frame->pts = pts++;
    Check(avcodec_send_frame(encoder.get(), frame.get()), "sending a frame");
    drain();
  }
  // A null frame starts the flush and lets delayed packets come out in the last drain.
  Check(avcodec_send_frame(encoder.get(), nullptr), "flushing");
  drain();
  Check(av_write_trailer(out.get()), "trailer");
}

}  // namespace testsupport
