/*
 * Copies the video stream of one file into a new file without re-encoding and adds the first music
 * file as an encoded audio stream. Music packets pass through decoder, resampler and FIFO to the
 * encoder, video packets go straight to the muxer, and Run interleaves both by time. TMergeRun
 * holds all state of one merge. Expected failures travel as TMergeFailure, which StartMerge turns
 * into a log line and OnError; other exceptions pass through. An output file that was created but
 * not finished is deleted.
 */
#include "AudioVideoMerge.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
}

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "FFHandles.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"
#include "util/Log.h"

namespace framvex {

using namespace ff;

namespace {

// A failure the merge reports through OnError; anything else passes through StartMerge.
struct TMergeFailure {
  std::string Text;
};

[[noreturn]] void Failure(std::string text) { throw TMergeFailure{std::move(text)}; }

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

// The music file's demuxer and decoder; made again at each repetition of the music.
struct TAudioSource {
  TInputContextPtr Input;
  int StreamIndex = -1;
  TCodecContextPtr Decoder;
};

// The music file's demuxer and its audio decoder, open.
TAudioSource OpenMusic(const std::string& MusicFile) {
  TAudioSource source;
  AVFormatContext* raw = nullptr;
  // Opened by us first and handed over by descriptor: FFmpeg's own open would wait forever on
  // a named pipe put in the file's place, deaf to the cancel.
  std::unique_ptr<TInputFile> file;
  try {
    file = std::make_unique<TInputFile>(MusicFile);
  } catch (const std::exception& e) {
    // Rewords the refusal for the user: from Cannot read "a.mp3": it is a named pipe, not a file,
    // the part after the last quote, colon and space is kept as the reason.
    const std::string refusal = e.what();
    const size_t reason = refusal.rfind("\": ");
    if (refusal.rfind("Cannot read ", 0) == 0 && reason != std::string::npos)
      Failure("The music file " + Quoted(MusicFile) + " cannot be opened: " + refusal.substr(reason + 3));
    // Without a quote find gives npos, and substr would throw for it; min turns that into an empty
    // rest.
    Failure("The music file " + refusal.substr(std::min(refusal.find('"'), refusal.size())));
  }
  // Opening this path reaches the file already held open, whatever its name leads to by now.
  // FFmpeg gets a descriptor of its own, so ours may close on return. Where /proc cannot be used,
  // the plain name has to do.
  const std::string byDescriptor = "/proc/self/fd/" + std::to_string(file->Fd());
  const std::string url = ::access(byDescriptor.c_str(), R_OK) == 0 ? "file:" + byDescriptor : MusicFile;
  int result = avformat_open_input(&raw, url.c_str(), nullptr, nullptr);
  if (result < 0) Failure("The music file " + Quoted(MusicFile) + " cannot be opened: " + AvErrorText(result));
  // Owned only after success: a failed avformat_open_input frees the context itself.
  source.Input.reset(raw);
  result = avformat_find_stream_info(source.Input.get(), nullptr);
  if (result < 0) Failure("The music file " + Quoted(MusicFile) + " cannot be read: " + AvErrorText(result));
  const AVCodec* decoder = nullptr;
  result = av_find_best_stream(source.Input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
  // Because a decoder was asked for, a stream without one is reported apart from a file without
  // audio.
  if (result == AVERROR_DECODER_NOT_FOUND)
    Failure("The music file " + Quoted(MusicFile) + " has audio that FFmpeg cannot decode");
  if (result < 0) Failure("The music file " + Quoted(MusicFile) + " has no audio stream");
  source.StreamIndex = result;
  // Spares the demuxer the packets of other streams, such as a cover picture; DecodeMore still
  // checks the index.
  for (unsigned i = 0; i < source.Input->nb_streams; ++i)
    if (static_cast<int>(i) != result) source.Input->streams[i]->discard = AVDISCARD_ALL;
  const AVStream* stream = source.Input->streams[result];
  source.Decoder.reset(CheckAlloc(avcodec_alloc_context3(decoder)));
  result = avcodec_parameters_to_context(source.Decoder.get(), stream->codecpar);
  if (result >= 0) {
    // Tells the decoder the unit of the packets' timestamps.
    source.Decoder->pkt_timebase = stream->time_base;
    result = avcodec_open2(source.Decoder.get(), decoder, nullptr);
  }
  if (result < 0)
    Failure("The music file " + Quoted(MusicFile) + " cannot be decoded: " + AvErrorText(result));
  return source;
}


// The resampler's input side, to notice a stream that changes its layout midway.
struct TResampleInput {
  int SampleRate = 0;
  int Format = -1;
  AVChannelLayout Layout{};
};

// One merge, used once. O is a reference, so the options must outlive the run; StartMerge passes
// its own copy.
class TMergeRun {
public:
  explicit TMergeRun(const TAVMergeOption& option) : O(option) {}
  ~TMergeRun() {
    // A plain C struct that may own a channel map, so it has to be released by hand.
    av_channel_layout_uninit(&SwrInput.Layout);
    RemoveOutput();
  }

  void Run();
  // Closes and deletes a started output; nothing when it was finished.
  void RemoveOutput() noexcept {
    Out.reset();
    // Set only where IsRegularFile agreed, so an output such as a device is not unlinked.
    if (OutputCreated) DeleteFileIfExists(O.OutputFile);
    // Makes a second call harmless: after a failure StartMerge calls this, and then the destructor
    // does.
    OutputCreated = false;
  }

private:
  void Log(const std::string& text) const {
    if (O.Log) O.Log->LogTimeMsg("Video : " + text);
  }
  void OpenVideo();
  TAudioSource OpenAudio() const;
  void OpenEncoder();
  void OpenOutput();
  void Progress(int percent);

  bool ReadVideoPacket();
  void WriteVideoPacket();
  bool ProduceAudioFrame(int64_t limit);
  void DecodeMore();
  void Resample(const AVFrame* frame);
  void FlushResampler();
  void EnsureResampleBuffer(int capacity);
  void EncodeAudio(const AVFrame* frame);

  const TAVMergeOption& O;
  std::string MusicFile;

  TInputContextPtr VideoIn;
  AVStream* VideoInStream = nullptr;
  TPacketPtr VideoPacket;
  bool VideoPending = false;
  int64_t VideoStart = AV_NOPTS_VALUE;  // in VideoInStream's time base
  int64_t VideoEnd = 0;                 // end of the last frame written, same base
  int64_t VideoDuration = 0;            // from the container; 0 when unknown

  TAudioSource Audio;
  TPacketPtr AudioPacket;
  TFramePtr DecodedFrame;
  bool AudioInputDone = false;
  // Samples decoded since the music was last opened; zero at its end forbids another pass.
  int64_t SamplesThisPass = 0;
  int Passes = 1;

  TCodecContextPtr Encoder;
  int FrameSize = 0;
  TSwrPtr Swr;
  TResampleInput SwrInput;
  TFramePtr ResampleBuffer;
  TAudioFifoPtr Fifo;
  TFramePtr EncoderFrame;
  TPacketPtr EncodedPacket;
  int64_t SamplesSent = 0;  // in the encoder's time base, 1/sample rate
  int64_t AudioShift = 0;   // the encoder's priming, same base

  TOutputContextPtr Out;
  AVStream* VideoOut = nullptr;
  AVStream* AudioOut = nullptr;
  bool OutputCreated = false;
  // Below 0, so that the first report of 0 percent gets through.
  int LastPercent = -1;
};

// Opens the demuxer only: the packets are copied as they are, so no video decoder is needed.
void TMergeRun::OpenVideo() {
  AVFormatContext* raw = nullptr;
  int result = avformat_open_input(&raw, O.VideoFile.c_str(), nullptr, nullptr);
  if (result < 0) Failure("The video file " + Quoted(O.VideoFile) + " cannot be opened: " + AvErrorText(result));
  VideoIn.reset(raw);
  result = avformat_find_stream_info(VideoIn.get(), nullptr);
  if (result < 0) Failure("The video file " + Quoted(O.VideoFile) + " cannot be read: " + AvErrorText(result));
  result = av_find_best_stream(VideoIn.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (result < 0) Failure("The video file " + Quoted(O.VideoFile) + " has no video stream");
  VideoInStream = VideoIn->streams[result];
  for (unsigned i = 0; i < VideoIn->nb_streams; ++i)
    if (static_cast<int>(i) != result) VideoIn->streams[i]->discard = AVDISCARD_ALL;
  if (VideoInStream->duration > 0) {
    VideoDuration = VideoInStream->duration;
  } else if (VideoIn->duration > 0) {
    // The container counts in microseconds: 2,000,000 becomes 50 in a stream with time base 1/25.
    VideoDuration = av_rescale_q(VideoIn->duration, AV_TIME_BASE_Q, VideoInStream->time_base);
  }
  // When the header gives no start, ReadVideoPacket takes the time of the first packet.
  if (VideoInStream->start_time != AV_NOPTS_VALUE) VideoStart = VideoInStream->start_time;
}

TAudioSource TMergeRun::OpenAudio() const { return OpenMusic(MusicFile); }

// Needs Audio and Out to be set: the music's decoder supplies what the options leave open, and the
// output format decides about global headers.
void TMergeRun::OpenEncoder() {
  const TVideoOutputConfig& config = O.VideoConfig;
  const AVCodec* codec = nullptr;
  std::string name = config.AudioCodec;
  if (name.empty()) {
    // No choice made: the output format's own default.
    const char* muxer = ALL_VFS[config.VideoFormat].Muxer;
    // An empty muxer name leaves the guess to the extension of the output file.
    const AVOutputFormat* format = av_guess_format(*muxer ? muxer : nullptr, O.OutputFile.c_str(), nullptr);
    if (format) codec = avcodec_find_encoder(format->audio_codec);
    if (codec) name = codec->name;
  } else {
    codec = avcodec_find_encoder_by_name(name.c_str());
  }
  // The type check also refuses the name of an encoder that is not for audio.
  if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) Failure("Audio encoder '" + name + "' is not available");

  Encoder.reset(CheckAlloc(avcodec_alloc_context3(codec)));
  const AVCodecContext& decoder = *Audio.Decoder;

  int sampleRate = config.AudioSampleRate > 0 ? config.AudioSampleRate : decoder.sample_rate;
  if (sampleRate <= 0) sampleRate = 44100;
  // The list ends with 0. For 22050 and a list of 48000, 44100 and 32000, the distances are 25950,
  // 22050 and 9950, so 32000 is taken; on a tie the earlier entry stays.
  if (codec->supported_samplerates) {
    // The nearest rate the encoder takes (AC-3 has no 22050, for example).
    int best = codec->supported_samplerates[0];
    for (const int* rate = codec->supported_samplerates; *rate; ++rate)
      if (std::abs(*rate - sampleRate) < std::abs(best - sampleRate)) best = *rate;
    sampleRate = best;
  }
  Encoder->sample_rate = sampleRate;

  const int channels = config.AudioChannels > 0 ? config.AudioChannels : decoder.ch_layout.nb_channels;
  // Two channels when neither the options nor the music give a count.
  av_channel_layout_default(&Encoder->ch_layout, channels > 0 ? channels : 2);
  if (codec->ch_layouts) {
    // Prefers the exact layout, then the first one with as many channels, then the encoder's
    // first. The list ends with an entry of zero channels.
    bool supported = false;
    const AVChannelLayout* sameCount = nullptr;
    for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels; ++layout) {
      if (!av_channel_layout_compare(layout, &Encoder->ch_layout)) supported = true;
      if (!sameCount && layout->nb_channels == Encoder->ch_layout.nb_channels) sameCount = layout;
    }
    if (!supported) {
      const AVChannelLayout* chosen = sameCount ? sameCount : codec->ch_layouts;
      av_channel_layout_uninit(&Encoder->ch_layout);
      av_channel_layout_copy(&Encoder->ch_layout, chosen);
    }
  }

  // The encoder's first format is the fallback; the loop replaces it when the music's own format
  // is on the list.
  Encoder->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : decoder.sample_fmt;
  for (const AVSampleFormat* format = codec->sample_fmts; format && *format != AV_SAMPLE_FMT_NONE; ++format)
    if (*format == decoder.sample_fmt) Encoder->sample_fmt = *format;  // saves a conversion

  if (config.AudioBitrate > 0) Encoder->bit_rate = config.AudioBitrate;
  // One tick per sample, so timestamps can be plain sample counts, as in ProduceAudioFrame.
  Encoder->time_base = AVRational{1, sampleRate};
  // Such formats keep the codec's setup data in the file header instead of the packets; the flag
  // has to be set before the encoder is opened.
  if (Out->oformat->flags & AVFMT_GLOBALHEADER) Encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int result = avcodec_open2(Encoder.get(), codec, nullptr);
  if (result < 0) Failure("Cannot open audio encoder '" + name + "': " + AvErrorText(result));

  // Known only once the encoder is open.
  AudioShift = std::max(0, Encoder->initial_padding);
  // Encoders of any frame length (PCM) take our chunks as they come.
  FrameSize = (codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || Encoder->frame_size <= 0 ? 1024
                                                                                                  : Encoder->frame_size;
  // Four frames is just the starting size; av_audio_fifo_write enlarges the FIFO when needed.
  Fifo.reset(CheckAlloc(av_audio_fifo_alloc(Encoder->sample_fmt, Encoder->ch_layout.nb_channels, FrameSize * 4)));
  EncoderFrame.reset(CheckAlloc(av_frame_alloc()));
  EncoderFrame->format = Encoder->sample_fmt;
  EncoderFrame->sample_rate = Encoder->sample_rate;
  // The buffer is allocated for a full frame; ProduceAudioFrame sets a count that is never above
  // this.
  EncoderFrame->nb_samples = FrameSize;
  av_channel_layout_copy(&EncoderFrame->ch_layout, &Encoder->ch_layout);
  if (av_frame_get_buffer(EncoderFrame.get(), 0) < 0) throw std::bad_alloc();
  Log("Audio: " + std::string(avcodec_get_name(decoder.codec_id)) + " " + std::to_string(decoder.sample_rate) +
      " Hz to " + name + " " + std::to_string(Encoder->sample_rate) + " Hz, " +
      std::to_string(Encoder->ch_layout.nb_channels) + " channels, " + std::to_string(Encoder->bit_rate) + " bit/s");
}

// Prepares the container in memory only. Run opens the file itself after the encoder is ready, so
// a failure before that leaves an existing output untouched.
void TMergeRun::OpenOutput() {
  const char* muxer = ALL_VFS[O.VideoConfig.VideoFormat].Muxer;
  AVFormatContext* raw = nullptr;
  int result = avformat_alloc_output_context2(&raw, nullptr, *muxer ? muxer : nullptr, O.OutputFile.c_str());
  if (result < 0 || !raw)
    Failure("No output format for " + Quoted(O.OutputFile) + (*muxer ? std::string(" ('") + muxer + "')" : "") +
            ": " + AvErrorText(result));
  Out.reset(raw);

  VideoOut = CheckAlloc(avformat_new_stream(Out.get(), nullptr));
  result = avcodec_parameters_copy(VideoOut->codecpar, VideoInStream->codecpar);
  if (result < 0) Failure("Cannot copy the video stream: " + AvErrorText(result));
  // Keep the FourCC (XVID) when the output format knows it for this codec; else the muxer
  // picks its own.
  const uint32_t tag = VideoOut->codecpar->codec_tag;
  if (tag && Out->oformat->codec_tag && av_codec_get_id(Out->oformat->codec_tag, tag) != VideoOut->codecpar->codec_id)
    VideoOut->codecpar->codec_tag = 0;
  // A request only: avformat_write_header may choose another time base, which is why packets are
  // rescaled before writing.
  VideoOut->time_base = VideoInStream->time_base;
  VideoOut->avg_frame_rate = VideoInStream->avg_frame_rate;
  VideoOut->r_frame_rate = VideoInStream->r_frame_rate;
  VideoOut->sample_aspect_ratio = VideoInStream->sample_aspect_ratio;
}

void TMergeRun::Progress(int percent) {
  percent = std::clamp(percent, 0, 100);
  if (percent <= LastPercent) return;  // never backwards, never twice
  LastPercent = percent;
  if (O.OnProgress) O.OnProgress(static_cast<uint8_t>(percent));
}

// Loads the next packet of the chosen stream into VideoPacket and makes sure it has a time; false
// at the end of the file.
bool TMergeRun::ReadVideoPacket() {
  for (;;) {
    // av_read_frame does not release what the packet held before.
    av_packet_unref(VideoPacket.get());
    const int result = av_read_frame(VideoIn.get(), VideoPacket.get());
    if (result == AVERROR_EOF) return false;
    if (result < 0) Failure("Cannot read the video file " + Quoted(O.VideoFile) + ": " + AvErrorText(result));
    if (VideoPacket->stream_index != VideoInStream->index) continue;
    // A reference, so that the fallback time is stored in the packet. With both times missing it
    // lands in dts, where Run and WriteVideoPacket look when there is no pts.
    int64_t& ts = VideoPacket->pts != AV_NOPTS_VALUE ? VideoPacket->pts : VideoPacket->dts;
    if (ts == AV_NOPTS_VALUE) ts = VideoEnd;  // a frame without a time follows the previous one
    if (VideoStart == AV_NOPTS_VALUE) VideoStart = ts;
    return true;
  }
}

void TMergeRun::WriteVideoPacket() {
  AVPacket& packet = *VideoPacket;
  // Read before rescaling and writing: VideoEnd is kept in the input's time base, and the write
  // takes over the packet's contents.
  const int64_t ts = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
  int64_t duration = packet.duration;
  // A missing duration is taken from the frame rate: at 25 frames per second and time base 1/12800
  // one frame lasts 512 ticks.
  if (duration <= 0 && VideoInStream->avg_frame_rate.num > 0)
    duration = av_rescale_q(1, av_inv_q(VideoInStream->avg_frame_rate), VideoInStream->time_base);
  // Packets come in decoding order, so with B-frames a later packet may have an earlier time; max
  // keeps the end from moving back.
  VideoEnd = std::max(VideoEnd, ts + std::max<int64_t>(duration, 0));
  packet.stream_index = VideoOut->index;
  // The byte position belonged to the input file.
  packet.pos = -1;
  av_packet_rescale_ts(&packet, VideoInStream->time_base, VideoOut->time_base);
  int result = av_interleaved_write_frame(Out.get(), &packet);
  // The I/O context keeps an error that the write call itself need not return.
  if (result >= 0 && Out->pb && Out->pb->error < 0) result = Out->pb->error;  // a full disk
  if (result < 0) Failure("Cannot write to the output file " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
  // Held at 99 while writing; Run reports 100 once the file is complete.
  if (VideoDuration > 0) Progress(static_cast<int>(std::min<int64_t>(99, (VideoEnd - VideoStart) * 100 / VideoDuration)));
}

// Converts one decoded frame to the encoder's rate, layout and format and appends it to the FIFO.
// The resampler is made at the first frame and again whenever the input side changes.
void TMergeRun::Resample(const AVFrame* frame) {
  AVChannelLayout layout{};
  // A frame that gives only a channel count gets the default layout for it, so that there is a
  // definite one to compare and convert from.
  if (frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&layout, frame->ch_layout.nb_channels);
  else
    av_channel_layout_copy(&layout, &frame->ch_layout);
  if (!Swr || SwrInput.SampleRate != frame->sample_rate || SwrInput.Format != frame->format ||
      av_channel_layout_compare(&SwrInput.Layout, &layout)) {
    // The old resampler may still hold earlier music, which has to enter the FIFO before anything
    // from the new one.
    if (Swr) FlushResampler();
    SwrContext* raw = nullptr;
    int result = swr_alloc_set_opts2(&raw, &Encoder->ch_layout, Encoder->sample_fmt, Encoder->sample_rate, &layout,
                                     static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr);
    Swr.reset(raw);
    if (result >= 0) result = swr_init(Swr.get());
    if (result < 0) {
      // Nothing owns the layout yet, and Failure throws.
      av_channel_layout_uninit(&layout);
      Failure("Cannot convert the music of " + Quoted(MusicFile) + ": " + AvErrorText(result));
    }
    SwrInput.SampleRate = frame->sample_rate;
    SwrInput.Format = frame->format;
    av_channel_layout_uninit(&SwrInput.Layout);
    SwrInput.Layout = layout;  // takes over the layout's storage
  } else {
    av_channel_layout_uninit(&layout);
  }

  // An upper bound that includes samples the resampler still holds; swr_convert returns how many
  // really came out.
  const int capacity = swr_get_out_samples(Swr.get(), frame->nb_samples);
  if (capacity <= 0) return;
  EnsureResampleBuffer(capacity);
  const int converted = swr_convert(Swr.get(), ResampleBuffer->data, ResampleBuffer->nb_samples,
                                    const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
  if (converted < 0) Failure("Cannot convert the music of " + Quoted(MusicFile) + ": " + AvErrorText(converted));
  if (converted > 0 && av_audio_fifo_write(Fifo.get(), reinterpret_cast<void**>(ResampleBuffer->data), converted) < converted)
    throw std::bad_alloc();
}

void TMergeRun::EnsureResampleBuffer(int capacity) {
  // nb_samples serves as the capacity here, not as the number of samples held. A larger buffer is
  // reused, and old contents are not kept when it grows.
  if (ResampleBuffer && ResampleBuffer->nb_samples >= capacity) return;
  ResampleBuffer.reset(CheckAlloc(av_frame_alloc()));
  ResampleBuffer->format = Encoder->sample_fmt;
  ResampleBuffer->nb_samples = capacity;
  av_channel_layout_copy(&ResampleBuffer->ch_layout, &Encoder->ch_layout);
  if (av_frame_get_buffer(ResampleBuffer.get(), 0) < 0) throw std::bad_alloc();
}

// Moves what the resampler holds back into the FIFO, needed before it is replaced and at the end
// of the music.
void TMergeRun::FlushResampler() {
  if (!Swr) return;
  for (;;) {
    const int capacity = std::max(swr_get_out_samples(Swr.get(), 0), 0);
    if (capacity == 0) return;
    EnsureResampleBuffer(capacity);
    // No input means: give out what is left. A result of 0 ends the loop.
    const int converted = swr_convert(Swr.get(), ResampleBuffer->data, ResampleBuffer->nb_samples, nullptr, 0);
    if (converted <= 0) return;
    if (av_audio_fifo_write(Fifo.get(), reinterpret_cast<void**>(ResampleBuffer->data), converted) < converted)
      throw std::bad_alloc();
  }
}

// Handles one packet per call and may add nothing to the FIFO, for example for another stream's
// packet, so ProduceAudioFrame calls it until there is enough or AudioInputDone is set.
void TMergeRun::DecodeMore() {
  AVPacket& packet = *AudioPacket;
  av_packet_unref(&packet);
  int result = av_read_frame(Audio.Input.get(), &packet);
  const bool endOfInput = result < 0;  // a read error ends the music as its end would
  if (!endOfInput && packet.stream_index != Audio.StreamIndex) return;
  // A damaged packet is refused by the decoder and skipped: the music plays on.
  if (avcodec_send_packet(Audio.Decoder.get(), endOfInput ? nullptr : &packet) < 0 && !endOfInput) return;
  for (;;) {
    result = avcodec_receive_frame(Audio.Decoder.get(), DecodedFrame.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) break;
    if (result < 0) {
      // While draining there is no new input to get past an error, so going on could loop without
      // end.
      if (endOfInput) break;
      continue;  // a frame that does not decode is dropped
    }
    SamplesThisPass += DecodedFrame->nb_samples;
    Resample(DecodedFrame.get());
    av_frame_unref(DecodedFrame.get());
  }
  if (!endOfInput) return;
  // A pass that gave no sound would repeat for ever.
  if (O.LoopAudio && SamplesThisPass > 0) {
    // A drained decoder takes no more packets, so demuxer and decoder are made afresh. The
    // resampler is kept and not flushed, which lets one pass run straight into the next.
    Audio = OpenAudio();
    SamplesThisPass = 0;
    ++Passes;
    return;
  }
  // Only at the real end: this puts the last held samples into the FIFO before AudioInputDone
  // stops further decoding.
  FlushResampler();
  AudioInputDone = true;
}

// Sends one frame, or null to drain the encoder, and writes every packet that is ready. A frame
// may yield no packet yet, or several.
void TMergeRun::EncodeAudio(const AVFrame* frame) {
  int result = avcodec_send_frame(Encoder.get(), frame);
  if (result < 0) Failure("Cannot encode the music: " + AvErrorText(result));
  for (;;) {
    result = avcodec_receive_packet(Encoder.get(), EncodedPacket.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return;
    if (result < 0) Failure("Cannot encode the music: " + AvErrorText(result));
    EncodedPacket->stream_index = AudioOut->index;
    // The encoder's priming samples come before the first input sample, at negative times.
    // Formats such as AVI cannot start a stream before zero, and the muxer would shift every
    // stream, the video too, to make up; the music starts with its priming instead.
    if (EncodedPacket->pts != AV_NOPTS_VALUE) EncodedPacket->pts += AudioShift;
    // With 1024 priming samples a first packet at -1024 lands on 0. Both times move alike, so
    // their distance is unchanged.
    if (EncodedPacket->dts != AV_NOPTS_VALUE) EncodedPacket->dts += AudioShift;
    // From sample counts to the time base the muxer settled on.
    av_packet_rescale_ts(EncodedPacket.get(), Encoder->time_base, AudioOut->time_base);
    result = av_interleaved_write_frame(Out.get(), EncodedPacket.get());
    if (result >= 0 && Out->pb && Out->pb->error < 0) result = Out->pb->error;
    if (result < 0) Failure("Cannot write to the output file " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
  }
}

// One encoder frame from the FIFO, at most Limit samples (negative: no limit). False when
// there is no more music.
bool TMergeRun::ProduceAudioFrame(int64_t limit) {
  while (av_audio_fifo_size(Fifo.get()) < FrameSize && !AudioInputDone) DecodeMore();
  // Less than a full frame only at the end of the music or under the limit: with FrameSize 1024,
  // 3000 samples waiting and limit 200, count is 200. An encoder with a fixed frame size takes a
  // short frame only as its last.
  int64_t count = std::min<int64_t>(FrameSize, av_audio_fifo_size(Fifo.get()));
  if (limit >= 0) count = std::min(count, limit);
  if (count <= 0) return false;
  // The encoder may still refer to the buffer of the frame sent before; this gives the frame a
  // buffer of its own when it does.
  if (av_frame_make_writable(EncoderFrame.get()) < 0) throw std::bad_alloc();
  EncoderFrame->nb_samples = static_cast<int>(count);
  if (av_audio_fifo_read(Fifo.get(), reinterpret_cast<void**>(EncoderFrame->data), static_cast<int>(count)) < count)
    Failure("Cannot read the converted music");
  // The music starts with the video.
  const int64_t start = VideoStart == AV_NOPTS_VALUE
                            ? 0
                            : av_rescale_q(VideoStart, VideoInStream->time_base, Encoder->time_base);
  // Counted from the samples sent, not from the music's own timestamps, so repeated passes and
  // dropped frames leave no gap or jump.
  EncoderFrame->pts = start + SamplesSent;
  SamplesSent += count;
  EncodeAudio(EncoderFrame.get());
  return true;
}

void TMergeRun::Run() {
  if (O.AudioFiles.empty() || O.AudioFiles[0].empty()) Failure("No music file is given");
  MusicFile = O.AudioFiles[0];
  Log("Merge " + Quoted(O.VideoFile) + " with " + Quoted(MusicFile) + " into " + Quoted(O.OutputFile) +
      (O.LoopAudio ? ", music repeated" : ""));
  VideoPacket.reset(CheckAlloc(av_packet_alloc()));
  AudioPacket.reset(CheckAlloc(av_packet_alloc()));
  EncodedPacket.reset(CheckAlloc(av_packet_alloc()));
  DecodedFrame.reset(CheckAlloc(av_frame_alloc()));

  // The order matters: OpenOutput copies the parameters of the video stream, OpenEncoder reads the
  // music's decoder and the flags of Out, and the audio stream is described from the opened
  // encoder.
  OpenVideo();
  Audio = OpenAudio();
  OpenOutput();
  OpenEncoder();
  AudioOut = CheckAlloc(avformat_new_stream(Out.get(), nullptr));
  int result = avcodec_parameters_from_context(AudioOut->codecpar, Encoder.get());
  if (result < 0) Failure("Cannot set up the audio stream: " + AvErrorText(result));
  AudioOut->time_base = Encoder->time_base;

  // Formats with this flag do their own output and take no file handle.
  if (!(Out->oformat->flags & AVFMT_NOFILE)) {
    result = avio_open(&Out->pb, O.OutputFile.c_str(), AVIO_FLAG_WRITE);
    if (result < 0) Failure("Cannot write the output file " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
    // Set as soon as the file is open, so that any later failure or cancel removes it.
    OutputCreated = IsRegularFile(O.OutputFile);
  }
  result = avformat_write_header(Out.get(), nullptr);
  if (result < 0) Failure("Cannot write the header of " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
  Progress(0);

  // Interleave by time: the music is encoded up to each video frame before it is written, so
  // the muxer never has to hold more than a frame of either.
  const AVRational audioBase = Encoder->time_base;
  bool audioFinished = false;
  VideoPending = ReadVideoPacket();
  while (VideoPending) {
    const int64_t ts = VideoPacket->pts != AV_NOPTS_VALUE ? VideoPacket->pts : VideoPacket->dts;
    // Compares where the music has got to with this frame's time. At 48000 Hz with 1024 priming
    // samples the music starts at 21.3 ms: a frame at 0 is written at once, one at 40 ms waits for
    // one audio frame of 1024 samples, which brings the music to 42.7 ms.
    if (!audioFinished &&
        av_compare_ts(SamplesSent + AudioShift, audioBase, ts - VideoStart, VideoInStream->time_base) < 0) {
      audioFinished = !ProduceAudioFrame(-1);
      // The same video packet is tested again; once the music has run out, the video goes on
      // alone.
      continue;
    }
    WriteVideoPacket();
    VideoPending = ReadVideoPacket();
  }
  // The video has ended: the music is cut there.
  const int64_t videoStart = VideoStart == AV_NOPTS_VALUE ? 0 : VideoStart;
  // The priming takes its place at the start, so the music ends that much sooner.
  const int64_t targetSamples = av_rescale_q_rnd(VideoEnd - videoStart, VideoInStream->time_base, audioBase,
                                                 static_cast<AVRounding>(AV_ROUND_NEAR_INF)) - AudioShift;
  while (!audioFinished && SamplesSent < targetSamples) audioFinished = !ProduceAudioFrame(targetSamples - SamplesSent);
  // Null drains the encoder: the packets it holds back must be written before the trailer.
  EncodeAudio(nullptr);

  result = av_write_trailer(Out.get());
  if (result < 0) Failure("Cannot finish the output file " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
  if (Out->pb && !(Out->oformat->flags & AVFMT_NOFILE)) {
    // Closing writes out the last buffered bytes, so a write error may show only here.
    result = avio_closep(&Out->pb);
    if (result < 0) Failure("Cannot finish the output file " + Quoted(O.OutputFile) + ": " + AvErrorText(result));
  }
  Log("Merged " + std::to_string(SamplesSent) + " samples of music (" + std::to_string(Passes) +
      (Passes == 1 ? " pass" : " passes") + ")");
  // The callback may still throw here; OutputCreated is still set, so a cancel at 100 removes the
  // file too.
  Progress(100);
  Out.reset();
  OutputCreated = false;  // finished: kept
}

}  // namespace

TAudioVideoMerge::TAudioVideoMerge() = default;
TAudioVideoMerge::~TAudioVideoMerge() = default;

void TAudioVideoMerge::CopyAVMOption(const TAVMergeOption& option) { FOption = option; }

void TAudioVideoMerge::StartMerge() {
  // Declared outside the try block, so that the handler can still reach it.
  TMergeRun run(FOption);
  try {
    run.Run();
  } catch (const TMergeFailure& failure) {
    // Done before OnError, so that the callback does not meet a half-written file.
    run.RemoveOutput();
    if (FOption.Log) FOption.Log->LogTimeMsg("Video : Merge failed: " + failure.Text);
    if (FOption.OnError) FOption.OnError(failure.Text);
  }
  // Anything else (the caller's "User Cancel" from OnProgress) passes through; the run's
  // destructor removes the unfinished output.
}

// Opens the music just as a merge would and drops it again. An empty text means that demuxer and
// decoder opened; exceptions other than TMergeFailure pass through to the caller.
std::string MusicSourceProblem(const std::string& musicFile) {
  try {
    OpenMusic(musicFile);
  } catch (const TMergeFailure& failure) {
    return failure.Text;
  }
  return {};
}

}  // namespace framvex
