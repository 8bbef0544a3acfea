#include "FFEncoder.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/intreadwrite.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string_view>

#include "EncoderThreads.h"
#include "EncoderTuning.h"
#include "FFHandles.h"
#include "framvex/util/FileUtils.h"

namespace framvex {

using namespace ff;

namespace {

constexpr const char* kFrameInputFormat = "frameinput";

// One encoding: the frames of one adapter into one file.
struct TTask {
  int AdapterId = 0;
  AVRational Rate{0, 1};  // frames per second
  int Width = 0;
  int Height = 0;
  int64_t FrameCount = 0;  // expected, 0 = not known

  // Set by SetOutputFile.
  std::string FileName;
  const AVCodec* Codec = nullptr;
  const AVOutputFormat* Format = nullptr;
  TOutputOptions Options;
  TCodecContextPtr Encoder;
  TOutputContextPtr Muxer;
  AVStream* Stream = nullptr;  // owned by Muxer
  bool FileCreated = false;
  bool Started = false;
  std::vector<const void*> LogContexts;       // attached to the encoder's logger route
  std::vector<const void*> MuxerLogContexts;  // the same, of the muxer
};

bool ParseInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

// "<a><sep><b>" with both positive.
bool ParsePair(std::string_view text, char separator, int& a, int& b) {
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return false;
  return ParseInt(text.substr(0, at), a) && ParseInt(text.substr(at + 1), b) && a > 0 && b > 0;
}

// Limited-range black, so that a source that draws only what changed starts from a defined
// picture.
void FillBlack(AVFrame& frame) {
  for (int row = 0; row < frame.height; ++row) memset(frame.data[0] + row * frame.linesize[0], 16, frame.width);
  const int chromaWidth = (frame.width + 1) / 2, chromaHeight = (frame.height + 1) / 2;
  for (int plane = 1; plane <= 2; ++plane)
    for (int row = 0; row < chromaHeight; ++row)
      memset(frame.data[plane] + row * frame.linesize[plane], 128, chromaWidth);
}

// Rate keeping: a file may run this far over the asked rate, or over the coarsest
// quantiser's size where even that is above the rate.
constexpr double kRateSlack = 1.10;
constexpr int kFinestQuantiser = 2, kCoarsestQuantiser = 31;
// Encodings of the whole clip spent at most on finding the quantiser that keeps the rate.
constexpr int kMaxRateSearches = 3;
// Shorter clips keep their first encoding, unless they are small: their keyframe alone may be
// more than the rate allows, and each further encoding of a few large frames at a fine
// quantiser with trellis costs more than the whole first one.
constexpr double kMinRateKeptSeconds = 1.0;
// Clips of at most this many macroblocks over all frames (12 frames of 500x308, a 48x48 spinner
// of 44 s) are made at one quantiser: a few more encodings of them cost hundredths of a second.
constexpr int64_t kMaxEvenQuantiserMacroblockFrames = 10000;

bool IsSmallClip(const TTask& task, int64_t frames) {
  return frames > 0 && MacroblockFrames(task.Width, task.Height, frames) <= kMaxEvenQuantiserMacroblockFrames;
}

// What one encoding of all frames gave.
struct TPassResult {
  int64_t Frames = 0;         // frames sent to the encoder
  int64_t Bytes = 0;          // the video packets' bytes
  double QuantiserSum = 0;    // over the packets
  double QuantiserBytes = 0;  // each packet's quantiser times its bytes
  double MaxQuantiser = 0;
  int64_t Packets = 0;
  bool Keep = false;               // a pass that only measures keeps its packets in Kept
  std::vector<TPacketPtr> Kept;
};

// An encoding at one quantiser that only measured; a small clip's packets are kept, and its
// file is written from them. Its encoder is not: it holds several pictures of the frame size.
struct TTried {
  int64_t Bytes = 0;
  std::vector<TPacketPtr> Packets;
};

// The muxer of the asked format, else the one the file name's extension names; null with Error
// set.
const AVOutputFormat* FindOutputFormat(const std::string& formatName, const std::string& fileName,
                                       std::string& error) {
  const AVOutputFormat* format = nullptr;
  if (!formatName.empty()) {
    format = av_guess_format(formatName.c_str(), nullptr, nullptr);
    if (!format) error = "Output format '" + formatName + "' is not available";
  } else {
    format = av_guess_format(nullptr, fileName.c_str(), nullptr);
    if (!format) error = "No output format is known for the file name \"" + fileName + "\"";
  }
  return format;
}

// The asked video encoder, else the format's own, when the format can store its video; null
// with Error set.
const AVCodec* FindVideoEncoder(const AVOutputFormat& format, const std::string& asked, std::string& error) {
  const AVCodec* codec = nullptr;
  std::string encoderName = asked;
  if (encoderName.empty()) {
    codec = avcodec_find_encoder(format.video_codec);
  } else {
    codec = avcodec_find_encoder_by_name(encoderName.c_str());
    // A codec name ("h264", as VideoEncoderCode answers) takes FFmpeg's preferred encoder of it.
    if (!codec)
      if (const AVCodecDescriptor* descriptor = avcodec_descriptor_get_by_name(encoderName.c_str()))
        codec = avcodec_find_encoder(descriptor->id);
  }
  if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) {
    if (encoderName.empty()) error = std::string("Output format '") + format.name + "' has no video encoder";
    else error = "Video encoder '" + encoderName + "' is not available";
    return nullptr;
  }
  encoderName = codec->name;
  if (avformat_query_codec(&format, codec->id, FF_COMPLIANCE_NORMAL) == 0) {
    error = std::string("Output format '") + format.name + "' cannot store " + avcodec_get_name(codec->id) +
            " video (encoder '" + encoderName + "')";
    return nullptr;
  }
  return codec;
}

// An asked frame size must be the input's: the kit does not scale. False with Error set.
bool CheckFrameSize(const std::string& frameSize, const TTask& task, std::string& error) {
  if (frameSize.empty()) return true;
  int width = 0, height = 0;
  if (!ParsePair(frameSize, 'x', width, height)) {
    error = "Frame size '" + frameSize + "' is not <width>x<height>";
    return false;
  }
  if (width != task.Width || height != task.Height) {
    error = "Frame size " + frameSize + " differs from the input's " + std::to_string(task.Width) + "x" +
            std::to_string(task.Height);
    return false;
  }
  return true;
}

bool TakesYuv420(const AVCodec& codec) {
  bool takesYuv420 = !codec.pix_fmts;
  for (const AVPixelFormat* f = codec.pix_fmts; f && *f != AV_PIX_FMT_NONE; ++f)
    takesYuv420 = takesYuv420 || *f == AV_PIX_FMT_YUV420P;
  return takesYuv420;
}

// The picture, threads, container and rate settings of the task's encoder, before it opens.
void ConfigureEncoder(AVCodecContext& encoder, const TTask& task, int fixedQuantiser, bool trellis) {
  const AVCodec* codec = task.Codec;
  const AVOutputFormat* format = task.Format;
  const TOutputOptions& options = task.Options;
  encoder.width = task.Width;
  encoder.height = task.Height;
  encoder.pix_fmt = AV_PIX_FMT_YUV420P;
  encoder.framerate = task.Rate;
  encoder.time_base = av_inv_q(task.Rate);
  encoder.sample_aspect_ratio = AVRational{1, 1};
  // The frame source converts BT.601 limited range (Bmp2YUV).
  encoder.color_range = AVCOL_RANGE_MPEG;
  encoder.colorspace = AVCOL_SPC_SMPTE170M;
  if (options.VideoBitrate > 0) encoder.bit_rate = options.VideoBitrate;
  // Threads by the frame size alone, never by the machine: an encoder's bytes change with its
  // threads (mpeg4, msmpeg4v2 and mjpeg split a frame into one slice a thread; x264 and the
  // others look ahead by them), and the same input and settings must give the same file.
  const bool slicesOnly = (codec->capabilities & AV_CODEC_CAP_SLICE_THREADS) &&
                          !(codec->capabilities & (AV_CODEC_CAP_FRAME_THREADS | AV_CODEC_CAP_OTHER_THREADS));
  if (slicesOnly) encoder.thread_type = FF_THREAD_SLICE;
  encoder.thread_count = SliceThreads(task.Width, task.Height);
  if (format->flags & AVFMT_GLOBALHEADER) encoder.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  // Limited-range JPEG is outside the JPEG standard; FFmpeg marks it "CS=ITU601" and its
  // decoder reads it back as limited range.
  if (codec->id == AV_CODEC_ID_MJPEG) encoder.strict_std_compliance = FF_COMPLIANCE_UNOFFICIAL;
  // ffmpeg's default FourCC for MPEG-4 Visual in AVI is FMP4, which many players do not know;
  // XVID is the one they all take.
  const bool isAvi = std::string_view(format->name) == "avi";
  if (isAvi && codec->id == AV_CODEC_ID_MPEG4) encoder.codec_tag = MKTAG('X', 'V', 'I', 'D');
  TuneEncoder(encoder, task.FrameCount, trellis);
  if (fixedQuantiser > 0) {
    encoder.flags |= AV_CODEC_FLAG_QSCALE;
    encoder.global_quality = fixedQuantiser * FF_QP2LAMBDA;
  }
}

// The next quantiser to try after one that gave Ratio times the asked bytes: between the bounds
// once both are known, else a step by the ratio away from the known one.
int NextQuantiser(int tried, double ratio, int fits, int over) {
  if (fits != 0 && over >= kFinestQuantiser) {
    const int next = static_cast<int>(std::lround(std::sqrt(static_cast<double>(over) * fits)));
    return std::clamp(next, over + 1, fits - 1);
  }
  if (fits == 0) return std::min(kCoarsestQuantiser, std::max(over + 1, static_cast<int>(std::ceil(tried * ratio))));
  return std::max(kFinestQuantiser, std::min(fits - 1, static_cast<int>(std::floor(tried * ratio))));
}

std::string RateOutOfReachNotice(double spentBitsPerSecond, int64_t askedBitRate) {
  return "The video takes " + std::to_string(std::lround(spentBitsPerSecond / 1000)) + " kbit/s, more than the asked " +
         std::to_string(std::lround(askedBitRate / 1000.0)) +
         " kbit/s: even the encoder's coarsest quantiser needs that much for these pictures";
}

bool IsX264(const AVCodec& codec) { return std::string_view(codec.name).starts_with("libx264"); }

// FFmpeg's old preset files were named "<encoder>-<preset>"; "default" is x264's own default,
// preset medium. False when x264 refuses the name.
bool SetX264Preset(AVCodecContext& encoder, std::string preset) {
  if (preset.starts_with("libx264-")) preset.erase(0, 8);
  if (preset == "default") preset = "medium";
  return av_opt_set(encoder.priv_data, "preset", preset.c_str(), 0) >= 0;
}

}  // namespace

struct TFFEncoder::TImpl {
  std::vector<std::unique_ptr<TTask>> Tasks;  // a removed task leaves null: indices stay
  std::string LastError;
  std::atomic<bool> StopRequested{false};
  uint64_t LogRoute = 0;
  std::string Notice;

  TTask* Find(int task) const {
    if (task < 0 || task >= static_cast<int>(Tasks.size())) return nullptr;
    return Tasks[task].get();
  }

  // Frees the encoder and the muxer; removes the file when it holds no finished video.
  static void DetachLog(TTask& task) {
    for (const void* context : task.LogContexts) FF_Logger().DetachContext(context);
    for (const void* context : task.MuxerLogContexts) FF_Logger().DetachContext(context);
    task.LogContexts.clear();
    task.MuxerLogContexts.clear();
  }

  static void CloseOutput(TTask& task, bool removeFile) {
    // Detached first: a freed context's address may come back as another run's.
    DetachLog(task);
    task.Stream = nullptr;
    task.Muxer.reset();
    task.Encoder.reset();
    if (removeFile && task.FileCreated) DeleteFileIfExists(task.FileName);
    task.FileCreated = false;
  }

  // A task dropped before it was encoded leaves no empty file behind.
  static void Discard(TTask& task) { CloseOutput(task, !task.Started); }

  bool Fail(std::string text) {
    LastError = std::move(text);
    return false;
  }

  // A failure while encoding: the kit's level-0 message and the last error text.
  void Report(const std::string& text) {
    LastError = text;
    FF_Logger().EmitFor(LogRoute, 0, text);
  }

  void Attach(TTask& task, const void* context, bool muxer = false) const {
    if (LogRoute == 0 || !context) return;
    FF_Logger().AttachContext(LogRoute, context);
    (muxer ? task.MuxerLogContexts : task.LogContexts).push_back(context);
  }

  // Detaches the contexts of an encoder that goes before the task ends.
  static void DetachEncoder(TTask& task, const AVCodecContext& encoder) {
    for (const void* context : {static_cast<const void*>(&encoder), static_cast<const void*>(encoder.priv_data)}) {
      FF_Logger().DetachContext(context);
      std::erase(task.LogContexts, context);
    }
  }

  // The task's encoder, opened; FixedQuantiser 0 lets the rate control choose, 2 to 31 codes
  // every frame with that quantiser; Trellis false leaves trellis quantisation out. Null with
  // Error set.
  TCodecContextPtr OpenEncoder(TTask& task, int fixedQuantiser, std::string& error, bool trellis = true);
  // A fresh muxer of the task's file (created or emptied) for Encoder's stream, in
  // task.Muxer. False with Error set.
  bool OpenMuxer(TTask& task, const AVCodecContext& encoder, std::string& error);
  bool Encode(TTask& task, AVCodecContext& encoder, const AVFrame* frame, AVPacket& packet, int64_t frameNumber,
              TPassResult& result);
  // One of Encoder's packets into the task's file.
  bool Mux(TTask& task, const AVCodecContext& encoder, AVPacket& packet);
  bool WriteHeader(TTask& task);
  // Ends the file and closes it.
  bool WriteTrailer(TTask& task);
  bool Pass(TTask& task, TFrameInputAdapter& adapter, AVCodecContext& encoder, int fixedQuantiser, bool write,
            TFFEncoder* progress, TPassResult& result);
  bool KeepRate(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first);
  bool KeepSmallClipRate(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first, double asked,
                         double seconds);
  // The quantiser whose encoding keeps Asked bytes, else the coarsest (Notice says so when even
  // that is over), in Chosen; 0 when the first encoding is as small as the coarsest. False when
  // the search was stopped or failed.
  // Keep and Trellis as Measure's.
  bool ChooseQuantiser(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first, double asked,
                       double seconds, bool keep, bool trellis, std::map<int, TTried>& tried, int& chosen);
  // One encoding that only counts bytes, at Quantiser, into Tried; with Keep, its packets too;
  // with Trellis, where trellis pays. False when it was stopped, cut short or
  // failed.
  bool Measure(TTask& task, TFrameInputAdapter& adapter, int quantiser, int64_t frames, std::map<int, TTried>& tried,
               bool keep, bool trellis);
  // The finest quantiser found to fit Asked bytes, 0 when none did, in Fits. False as Measure.
  bool SearchQuantiser(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first, double asked, bool keep,
                       bool trellis, std::map<int, TTried>& tried, int& fits);
  // The file made again at Quantiser: from its kept packets, else by encoding once more.
  bool Rewrite(TTask& task, TFrameInputAdapter& adapter, int quantiser, TTried& tried);
  bool Run(TTask& task, TFFEncoder& owner);
};

TFFEncoder::TFFEncoder() : FImpl(std::make_unique<TImpl>()) {}

TFFEncoder::~TFFEncoder() { ClearTasks(); }

void TFFEncoder::ClearTasks() {
  for (auto& task : FImpl->Tasks)
    if (task) TImpl::Discard(*task);
  FImpl->Tasks.clear();
}

int TFFEncoder::AddTask(const TFrameInput& input, const TInputOptions& options) {
  auto fail = [this](const std::string& why) {
    FImpl->Fail("Frame input: " + why);
    return -1;
  };
  if (options.FileFormat != kFrameInputFormat)
    return fail("input format '" + options.FileFormat + "' is not available (only '" + kFrameInputFormat + "')");
  if (input.AdapterId <= 0 || !FindFrameInputAdapter(input.AdapterId))
    return fail("no frame input adapter has id " + std::to_string(input.AdapterId));
  const std::string rate = std::to_string(input.RateNum) + "/" + std::to_string(input.RateDen);
  if (input.RateNum <= 0 || input.RateDen <= 0) return fail("frame rate " + rate + " is not positive");
  const std::string size = std::to_string(input.Width) + "x" + std::to_string(input.Height);
  if (input.Width <= 0 || input.Height <= 0) return fail("frame size " + size + " is not positive");
  // 4:2:0 chroma covers pixel pairs.
  if (input.Width % 2 || input.Height % 2) return fail("frame size " + size + " must be even");

  auto task = std::make_unique<TTask>();
  task->AdapterId = input.AdapterId;
  task->Rate = AVRational{input.RateNum, input.RateDen};
  task->Width = input.Width;
  task->Height = input.Height;
  task->FrameCount = std::max<int64_t>(input.FrameCount, 0);
  FImpl->Tasks.push_back(std::move(task));
  return static_cast<int>(FImpl->Tasks.size()) - 1;
}

void TFFEncoder::RemoveTask(int task) {
  if (TTask* found = FImpl->Find(task)) {
    TImpl::Discard(*found);
    FImpl->Tasks[task].reset();
  }
}

bool TFFEncoder::SetOutputFile(int taskIndex, const std::string& fileName, const TOutputOptions& options) {
  TTask* task = FImpl->Find(taskIndex);
  if (!task) return FImpl->Fail("There is no encoding task " + std::to_string(taskIndex));
  if (task->Started) return FImpl->Fail("Task " + std::to_string(taskIndex) + " has been encoded already");
  TImpl::Discard(*task);
  if (fileName.empty()) return FImpl->Fail("No output file name given");
  // A set-up that fails frees its contexts here: they leave the route with them.
  struct TDetachUnlessKept {
    TTask& Task;
    bool Keep = false;
    ~TDetachUnlessKept() {
      if (!Keep) TImpl::DetachLog(Task);
    }
  } detach{*task};

  std::string error;
  const AVOutputFormat* format = FindOutputFormat(options.FileFormat, fileName, error);
  if (!format) return FImpl->Fail(error);
  const AVCodec* codec = FindVideoEncoder(*format, options.VideoCodec, error);
  if (!codec) return FImpl->Fail(error);
  if (!CheckFrameSize(options.FrameSize, *task, error)) return FImpl->Fail(error);
  if (!TakesYuv420(*codec))
    return FImpl->Fail("Video encoder '" + std::string(codec->name) + "' does not take yuv420p pictures");

  task->Codec = codec;
  task->Format = format;
  task->Options = options;
  // A small clip at a bit rate is encoded again at one quantiser whatever its first encoding
  // gives: that one needs no trellis.
  const bool measuredAgain = codec->id == AV_CODEC_ID_MPEG4 && options.VideoBitrate > 0 && IsSmallClip(*task, task->FrameCount);
  TCodecContextPtr encoder = FImpl->OpenEncoder(*task, 0, error, !measuredAgain);
  if (!encoder) return FImpl->Fail(error);
  int result = 0;

  task->FileName = fileName;
  if (!FImpl->OpenMuxer(*task, *encoder, error)) return FImpl->Fail(error);
  task->Encoder = std::move(encoder);
  detach.Keep = true;  // CloseOutput detaches them from now on
  // Checks what the muxer thinks of the stream now rather than after the first frame.
  result = avformat_init_output(task->Muxer.get(), nullptr);
  if (result < 0) {
    TImpl::CloseOutput(*task, true);
    return FImpl->Fail("Cannot prepare the output file \"" + fileName + "\": " + AvErrorText(result));
  }
  return true;
}

TCodecContextPtr TFFEncoder::TImpl::OpenEncoder(TTask& task, int fixedQuantiser, std::string& error, bool trellis) {
  const AVCodec* codec = task.Codec;
  const TOutputOptions& options = task.Options;
  const std::string encoderName = codec->name;
  TCodecContextPtr encoder(CheckAlloc(avcodec_alloc_context3(codec)));
  // What the codec and the muxer log reaches this conversion's route; the encoder's frame
  // threads log with copies of the context, which keep its opaque.
  encoder->opaque = encoder.get();
  Attach(task, encoder.get());
  Attach(task, encoder->priv_data);
  ConfigureEncoder(*encoder, task, fixedQuantiser, trellis);
  if (!options.VideoPreset.empty() && IsX264(*codec) && !SetX264Preset(*encoder, options.VideoPreset)) {
    DetachEncoder(task, *encoder);
    error = "Video preset '" + options.VideoPreset + "' is not available for '" + encoderName + "'";
    return nullptr;
  }

  const int result = avcodec_open2(encoder.get(), codec, nullptr);
  if (result < 0) {
    // x264 checks its preset name only here.
    const std::string preset = options.VideoPreset.empty() || !IsX264(*codec)
                                   ? std::string()
                                   : " with preset '" + options.VideoPreset + "'";
    DetachEncoder(task, *encoder);
    error = "Cannot open video encoder '" + encoderName + "'" + preset + ": " + AvErrorText(result);
    return nullptr;
  }
  return encoder;
}

bool TFFEncoder::TImpl::OpenMuxer(TTask& task, const AVCodecContext& encoder, std::string& error) {
  for (const void* context : task.MuxerLogContexts) FF_Logger().DetachContext(context);
  task.MuxerLogContexts.clear();
  task.Stream = nullptr;
  task.Muxer.reset();
  AVFormatContext* rawMuxer = nullptr;
  int result = avformat_alloc_output_context2(&rawMuxer, task.Format, nullptr, task.FileName.c_str());
  TOutputContextPtr muxer(rawMuxer);
  if (result < 0 || !muxer) {
    error = "Cannot create the output format: " + AvErrorText(result);
    return false;
  }
  Attach(task, muxer.get(), true);
  Attach(task, muxer->priv_data, true);
  AVStream* stream = CheckAlloc(avformat_new_stream(muxer.get(), nullptr));
  stream->time_base = encoder.time_base;
  stream->avg_frame_rate = task.Rate;
  stream->r_frame_rate = task.Rate;
  stream->sample_aspect_ratio = encoder.sample_aspect_ratio;
  result = avcodec_parameters_from_context(stream->codecpar, &encoder);
  if (result < 0) {
    error = "Cannot set up the video stream: " + AvErrorText(result);
    return false;
  }
  if (!(task.Format->flags & AVFMT_NOFILE)) {
    result = avio_open(&muxer->pb, task.FileName.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) {
      error = "Cannot write the output file \"" + task.FileName + "\": " + AvErrorText(result);
      return false;
    }
    task.FileCreated = IsRegularFile(task.FileName);
    Attach(task, muxer->pb, true);
  }
  task.Muxer = std::move(muxer);
  task.Stream = stream;
  return true;
}

bool TFFEncoder::TImpl::Encode(TTask& task, AVCodecContext& encoder, const AVFrame* frame, AVPacket& packet,
                               int64_t frameNumber, TPassResult& pass) {
  int result = avcodec_send_frame(&encoder, frame);
  if (result < 0) {
    Report(frame ? "Error while encoding frame " + std::to_string(frameNumber) + ": " + AvErrorText(result)
                 : "Error while finishing the video: " + AvErrorText(result));
    return false;
  }
  for (;;) {
    result = avcodec_receive_packet(&encoder, &packet);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      Report("Error while encoding frame " + std::to_string(frameNumber) + ": " + AvErrorText(result));
      return false;
    }
    pass.Bytes += packet.size;
    ++pass.Packets;
    size_t statsSize = 0;
    if (const uint8_t* stats = av_packet_get_side_data(&packet, AV_PKT_DATA_QUALITY_STATS, &statsSize);
        stats && statsSize >= 4) {
      const double quantiser = static_cast<double>(AV_RL32(stats)) / FF_QP2LAMBDA;
      pass.QuantiserSum += quantiser;
      pass.QuantiserBytes += quantiser * packet.size;
      pass.MaxQuantiser = std::max(pass.MaxQuantiser, quantiser);
    }
    if (!task.Muxer || &encoder != task.Encoder.get()) {  // a pass that only measures
      if (pass.Keep) {
        TPacketPtr kept(CheckAlloc(av_packet_alloc()));
        av_packet_move_ref(kept.get(), &packet);
        pass.Kept.push_back(std::move(kept));
      }
      av_packet_unref(&packet);
      continue;
    }
    if (!Mux(task, encoder, packet)) return false;
  }
}

bool TFFEncoder::TImpl::Mux(TTask& task, const AVCodecContext& encoder, AVPacket& packet) {
  packet.stream_index = task.Stream->index;
  av_packet_rescale_ts(&packet, encoder.time_base, task.Stream->time_base);
  int result = av_interleaved_write_frame(task.Muxer.get(), &packet);
  // The muxer does not always pass on a failed write (a full disk); the I/O context keeps it.
  if (result >= 0 && task.Muxer->pb && task.Muxer->pb->error < 0) result = task.Muxer->pb->error;
  if (result < 0) {
    Report("Cannot write to the output file \"" + task.FileName + "\": " + AvErrorText(result));
    return false;
  }
  return true;
}

bool TFFEncoder::TImpl::WriteHeader(TTask& task) {
  const int result = avformat_write_header(task.Muxer.get(), nullptr);
  if (result < 0) {
    Report("Cannot write the header of \"" + task.FileName + "\": " + AvErrorText(result));
    return false;
  }
  return true;
}

bool TFFEncoder::TImpl::WriteTrailer(TTask& task) {
  int result = av_write_trailer(task.Muxer.get());
  if (result < 0) {
    Report("Cannot finish the output file \"" + task.FileName + "\": " + AvErrorText(result));
    return false;
  }
  if (task.Muxer->pb) {
    result = avio_closep(&task.Muxer->pb);
    if (result < 0) {
      Report("Cannot finish the output file \"" + task.FileName + "\": " + AvErrorText(result));
      return false;
    }
  }
  return true;
}

bool TFFEncoder::TImpl::Pass(TTask& task, TFrameInputAdapter& adapter, AVCodecContext& encoder, int fixedQuantiser,
                             bool write, TFFEncoder* progress, TPassResult& pass) {
  TFramePtr frame(CheckAlloc(av_frame_alloc()));
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = task.Width;
  frame->height = task.Height;
  frame->sample_aspect_ratio = AVRational{1, 1};
  frame->color_range = AVCOL_RANGE_MPEG;
  frame->colorspace = AVCOL_SPC_SMPTE170M;
  int result = av_frame_get_buffer(frame.get(), 0);
  if (result < 0) throw std::bad_alloc();
  FillBlack(*frame);
  TPacketPtr packet(CheckAlloc(av_packet_alloc()));

  if (write && !WriteHeader(task)) return false;
  for (int64_t number = 1; !StopRequested.load(); ++number) {
    // The encoder may still hold the previous frame; this copies it into a fresh buffer
    // rather than clearing it, because the source updates only what changed.
    result = av_frame_make_writable(frame.get());
    if (result < 0) {
      Report("Cannot prepare frame " + std::to_string(number) + ": " + AvErrorText(result));
      return false;
    }
    TYUVPlanes planes;
    for (int plane = 0; plane < 3; ++plane) {
      planes.Data[plane] = frame->data[plane];
      planes.Linesize[plane] = frame->linesize[plane];
    }
    planes.Width = task.Width;
    planes.Height = task.Height;
    const int delivered = adapter.OnReadFrameYUV ? adapter.OnReadFrameYUV(planes, TInputFrameInfo{number}) : -1;
    if (delivered != 0) break;
    frame->pts = number - 1;
    if (fixedQuantiser > 0) frame->quality = fixedQuantiser * FF_QP2LAMBDA;
    ++pass.Frames;
    if (!Encode(task, encoder, frame.get(), *packet, number, pass)) return false;
    if (progress && progress->OnProgress) progress->OnProgress(TProgressInfo{number});
  }
  if (!Encode(task, encoder, nullptr, *packet, 0, pass)) return false;
  return !write || WriteTrailer(task);
}

// The rate control of one pass cannot see the clip ahead: a short clip spends its first frames
// (a keyframe above all) before it has learnt what they cost, and ends far over the asked rate,
// or spends most of it on the first frames and starves the last. The frames are at hand again,
// so such a file is made once more with the one quantiser for the whole clip that keeps the
// rate, found by encodings that only count bytes. Where even the coarsest quantiser gives more,
// the file is that one (or the first, when it is within the slack of it), and Notice says so.
bool TFFEncoder::TImpl::KeepRate(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first) {
  const AVCodecContext& encoder = *task.Encoder;
  if (encoder.codec_id != AV_CODEC_ID_MPEG4 || encoder.bit_rate <= 0 || !adapter.OnRewind || first.Frames <= 0 ||
      first.Packets <= 0)
    return true;
  const double seconds = static_cast<double>(first.Frames) * task.Rate.den / task.Rate.num;
  const double asked = static_cast<double>(encoder.bit_rate) * seconds / 8;  // bytes
  const bool small = IsSmallClip(task, first.Frames);
  if (!small && (static_cast<double>(first.Bytes) <= kRateSlack * asked || seconds < kMinRateKeptSeconds))
    return true;
  // The first file is finished: its encoder's pictures need not stay beside the next encoder's.
  DetachEncoder(task, encoder);
  task.Encoder.reset();
  if (small) return KeepSmallClipRate(task, adapter, first, asked, seconds);

  std::map<int, TTried> tried;  // by quantiser
  int chosen = 0;
  if (!ChooseQuantiser(task, adapter, first, asked, seconds, false, true, tried, chosen)) return true;
  return chosen == 0 || Rewrite(task, adapter, chosen, tried[chosen]);
}

bool TFFEncoder::TImpl::ChooseQuantiser(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first,
                                        double asked, double seconds, bool keep, bool trellis,
                                        std::map<int, TTried>& tried, int& chosen) {
  chosen = 0;
  int fits = 0;
  // Stopped or cancelled: the first file stays.
  if (!SearchQuantiser(task, adapter, first, asked, keep, trellis, tried, fits)) return false;
  chosen = fits;
  // Else the finest quantiser tried that stays within the slack of the rate.
  for (const auto& [quantiser, pass] : tried)
    if (chosen == 0 && static_cast<double>(pass.Bytes) <= kRateSlack * asked) chosen = quantiser;
  if (chosen != 0) return true;
  if (!tried.count(kCoarsestQuantiser) &&
      !Measure(task, adapter, kCoarsestQuantiser, first.Frames, tried, keep, trellis))
    return false;
  const int64_t coarsest = tried[kCoarsestQuantiser].Bytes;
  chosen = kCoarsestQuantiser;
  if (static_cast<double>(coarsest) > kRateSlack * asked) {
    // The rate is out of reach: the coarsest quantiser's file, or the first when it is as small.
    // Under a second, a keyframe alone is often above the rate: that is no news.
    const bool keepFirst = static_cast<double>(first.Bytes) <= kRateSlack * static_cast<double>(coarsest);
    const double spent = static_cast<double>(keepFirst ? first.Bytes : coarsest) * 8 / seconds;
    if (seconds >= kMinRateKeptSeconds) Notice = RateOutOfReachNotice(spent, task.Options.VideoBitrate);
    if (keepFirst) chosen = 0;
  }
  return true;
}

// A small clip's quantiser is found by encodings without trellis, which takes most of an
// encoding's time; where trellis pays, the clip is then encoded with it at that quantiser and
// at the next finer one when its bytes promise to fit, or at the next coarser one when it did
// not fit. The best encoding that keeps the rate is written from the packets it kept.
bool TFFEncoder::TImpl::KeepSmallClipRate(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first,
                                          double asked, double seconds) {
  std::map<int, TTried> plain;  // by quantiser
  int chosen = 0;
  // Every frame at the finest quantiser within the rate (a high rate for the size): the first
  // encoding is that quantiser's already.
  const bool finestFirst = first.MaxQuantiser < kFinestQuantiser + 0.5 && static_cast<double>(first.Bytes) <= asked;
  if (finestFirst) {
    chosen = kFinestQuantiser;
  } else {
    if (!ChooseQuantiser(task, adapter, first, asked, seconds, true, false, plain, chosen)) return true;
    if (chosen == 0) return true;  // the first encoding is as small as any
  }
  // Where the first file is the chosen encoding, it stays.
  auto writePlain = [&] { return finestFirst || Rewrite(task, adapter, chosen, plain[chosen]); };
  if (!TrellisPays(task.Width, task.Height, first.Frames)) return writePlain();

  const double chosenBytes = static_cast<double>(finestFirst ? first.Bytes : plain[chosen].Bytes);
  // What the choice above allowed: the asked bytes, the slack over them, or the coarsest's.
  const double bound = std::max(chosenBytes <= asked ? asked : kRateSlack * asked, chosenBytes);
  std::map<int, TTried> trellised;
  auto fits = [&](int quantiser) {
    return Measure(task, adapter, quantiser, first.Frames, trellised, true, true) &&
           static_cast<double>(trellised[quantiser].Bytes) <= bound;
  };
  int best = 0;
  if (fits(chosen)) {
    best = chosen;
    const int finer = chosen - 1;
    const double gain = static_cast<double>(trellised[chosen].Bytes) / chosenBytes;
    // Not measured: texture bytes go about as the inverse of the quantiser.
    const double finerBytes = plain.count(finer) ? static_cast<double>(plain[finer].Bytes)
                                                 : chosenBytes * chosen / std::max(finer, 1);
    if (finer >= kFinestQuantiser && gain * finerBytes <= bound && fits(finer)) best = finer;
  } else if (StopRequested.load() || !trellised.count(chosen)) {
    return true;  // stopped: the first file stays
  } else if (chosen < kCoarsestQuantiser && fits(chosen + 1)) {
    best = chosen + 1;
  }
  if (best == 0) return writePlain();
  return Rewrite(task, adapter, best, trellised[best]);
}

bool TFFEncoder::TImpl::Measure(TTask& task, TFrameInputAdapter& adapter, int quantiser, int64_t frames,
                                std::map<int, TTried>& tried, bool keep, bool trellis) {
  if (!adapter.OnRewind()) return false;
  std::string error;
  TCodecContextPtr counter = OpenEncoder(task, quantiser, error, trellis);
  if (!counter) {
    Report(error);
    return false;
  }
  // Detached however the pass ends: a freed context's address may come back as another's.
  struct TDetach {
    TTask& Task;
    const AVCodecContext& Encoder;
    ~TDetach() { DetachEncoder(Task, Encoder); }
  };
  TPassResult pass;
  pass.Keep = keep;
  bool ok = false;
  {
    TDetach detach{task, *counter};
    ok = Pass(task, adapter, *counter, quantiser, false, nullptr, pass);
  }
  // A pass cut short (a cancel) says nothing about the clip.
  if (!ok || pass.Frames != frames) return false;
  TTried& entry = tried[quantiser];
  entry.Bytes = pass.Bytes;
  if (keep) entry.Packets = std::move(pass.Kept);
  return true;
}

bool TFFEncoder::TImpl::SearchQuantiser(TTask& task, TFrameInputAdapter& adapter, const TPassResult& first,
                                        double asked, bool keep, bool trellis, std::map<int, TTried>& tried,
                                        int& fits) {
  // Texture bytes go about as the inverse of the quantiser, each frame's from its own; headers
  // and motion do not, so the first guess is a little fine and the search moves up from it.
  const double weighted = first.QuantiserBytes > 0 ? first.QuantiserBytes
                                                   : first.QuantiserSum / static_cast<double>(first.Packets) *
                                                         static_cast<double>(first.Bytes);
  int next = std::clamp(static_cast<int>(std::lround(weighted / asked)), kFinestQuantiser, kCoarsestQuantiser);
  fits = 0;
  int over = kFinestQuantiser - 1;  // the coarsest quantiser known not to fit
  for (int step = 0; step < kMaxRateSearches && next > over && (fits == 0 || next < fits); ++step) {
    if (!Measure(task, adapter, next, first.Frames, tried, keep, trellis)) return false;
    const int64_t bytes = tried[next].Bytes;
    if (static_cast<double>(bytes) <= asked) {
      fits = next;
      // Close enough below the rate: a finer quantiser would hardly fit.
      if (static_cast<double>(bytes) >= 0.9 * asked || fits == over + 1) break;
    } else {
      over = next;
      if (over == kCoarsestQuantiser || (fits != 0 && fits == over + 1)) break;
    }
    next = NextQuantiser(next, static_cast<double>(bytes) / asked, fits, over);
  }
  return true;
}

bool TFFEncoder::TImpl::Rewrite(TTask& task, TFrameInputAdapter& adapter, int quantiser, TTried& tried) {
  const bool kept = !tried.Packets.empty();
  if (!kept && !adapter.OnRewind()) return true;
  // Opened for the stream's parameters alone when the packets are at hand: they are the same
  // for every quantiser.
  std::string error;
  TCodecContextPtr final = OpenEncoder(task, quantiser, error);
  if (!final) {
    Report(error);
    return false;
  }
  task.Encoder = std::move(final);
  if (!OpenMuxer(task, *task.Encoder, error)) {
    Report(error);
    return false;
  }
  if (!kept) {
    TPassResult pass;
    return Pass(task, adapter, *task.Encoder, quantiser, true, nullptr, pass);
  }
  if (!WriteHeader(task)) return false;
  for (TPacketPtr& packet : tried.Packets)
    if (!Mux(task, *task.Encoder, *packet)) return false;
  return WriteTrailer(task);
}

bool TFFEncoder::TImpl::Run(TTask& task, TFFEncoder& owner) {
  task.Started = true;
  Notice.clear();
  TFrameInputAdapter* adapter = FindFrameInputAdapter(task.AdapterId);
  if (!adapter) {
    Report("The frame input adapter " + std::to_string(task.AdapterId) + " no longer exists");
    CloseOutput(task, true);
    if (owner.OnTerminate) owner.OnTerminate();
    return false;
  }
  // Called once whichever way the encoding ends.
  auto finish = [&owner, adapter] {
    if (adapter->OnReadClose) adapter->OnReadClose();
    if (owner.OnTerminate) owner.OnTerminate();
  };
  bool ok = true;
  try {
    if (adapter->OnReadHeader) adapter->OnReadHeader();
    TPassResult first;
    ok = Pass(task, *adapter, *task.Encoder, 0, true, &owner, first);
    if (ok && !StopRequested.load()) ok = KeepRate(task, *adapter, first);
    // An unfinished file has no index: no player could use it.
    CloseOutput(task, !ok);
  } catch (...) {
    CloseOutput(task, true);
    try {
      finish();
    } catch (...) {
      // The first exception is the one the caller needs.
    }
    throw;
  }
  finish();
  return ok;
}

void TFFEncoder::Start(int /*flags*/) {
  FImpl->StopRequested.store(false);
  for (auto& task : FImpl->Tasks) {
    if (!task || task->Started || !task->Muxer) continue;
    if (!FImpl->Run(*task, *this)) return;
  }
}

void TFFEncoder::Stop() { FImpl->StopRequested.store(true); }

std::string TFFEncoder::LastErrorMessage() const { return FImpl->LastError; }

std::string TFFEncoder::Notice() const { return FImpl->Notice; }

void TFFEncoder::SetLogRoute(uint64_t route) { FImpl->LogRoute = route; }

}  // namespace framvex
