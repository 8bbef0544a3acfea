// The music merge: a video of ours plus music made in the test, read back with libavformat.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <mutex>

#include "TestSupport.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/Log.h"
#include "video/AudioVideoMerge.h"
#include "video/FFEncoder.h"
#include "video/FFHandles.h"
#include "video/VideoOutputInfo.h"

using namespace framvex;

namespace {

// Sets the frame count in MakeVideo and the one-frame tolerance of 0.04 s in ExpectSameLength. The
// frame input in MakeVideo spells out its rate of 25 separately, so the two must change together.
constexpr int kFPS = 25;
// At 25 frames per second this makes 75 frames, the packet count that the tests below expect as a
// literal.
constexpr double kVideoSeconds = 3.0;

// A video of Seconds at 25 frames per second, MPEG-4 in AVI, through the kit.
void MakeVideo(const std::string& fileName, double seconds = kVideoSeconds) {
  // Declared before the encoder and so destroyed after it; the task refers to the adapter by its
  // id.
  TFrameInputAdapter adapter;
  const int frames = static_cast<int>(std::lround(seconds * kFPS));
  adapter.OnReadFrameYUV = [frames](const TYUVPlanes& planes, const TInputFrameInfo& info) {
    // Returning -1 ends the input: for 3 seconds, frames up to number 75 are drawn and number 76
    // stops the run.
    if (info.FrameNumber > frames) return -1;
    // A diagonal ramp that moves by 4 per frame, with brightness kept between 16 and 215. Rows are
    // addressed through Linesize, since they may be wider than the picture.
    for (int y = 0; y < planes.Height; ++y)
      for (int x = 0; x < planes.Width; ++x)
        planes.Data[0][y * planes.Linesize[0] + x] = static_cast<uint8_t>(16 + (x + y + info.FrameNumber * 4) % 200);
    // Both colour planes have half the width and height; 128 is neutral, so the video is grey.
    for (int plane = 1; plane < 3; ++plane)
      for (int y = 0; y < planes.Height / 2; ++y)
        for (int x = 0; x < planes.Width / 2; ++x) planes.Data[plane][y * planes.Linesize[plane] + x] = 128;
    return 0;
  };
  TFFEncoder encoder;
  const int task = encoder.AddTask(TFrameInput{adapter.Id(), 25, 1, 160, 120}, TInputOptions{"frameinput"});
  // A failed ASSERT returns from this function alone, not from the test that called it, which is
  // why SetUp looks for the file afterwards.
  ASSERT_GE(task, 0) << encoder.LastErrorMessage();
  TOutputOptions options;
  options.FileFormat = "avi";
  options.FrameSize = "160x120";
  options.VideoCodec = "mpeg4";
  options.VideoBitrate = 400000;
  ASSERT_TRUE(encoder.SetOutputFile(task, fileName, options)) << encoder.LastErrorMessage();
  encoder.Start(0);
  ASSERT_EQ(encoder.LastErrorMessage(), "");
}

// 16-bit PCM WAV of a sine.
struct TStreamFacts {
  // Stays at NONE if the file has no stream of this kind.
  AVCodecID Codec = AV_CODEC_ID_NONE;
  uint32_t Tag = 0;
  int SampleRate = 0, Channels = 0;
  int Packets = 0;
  double EndSeconds = 0;          // end of the last packet
  // Feeds the tolerance in ExpectSameLength, because an encoder can overshoot by up to a packet.
  double LongestPacketSeconds = 0;
};

// One slot for each kind of stream. With two streams of a kind, the later one overwrites the codec
// details and the packets are added together, so the stream counts have to be checked as well.
struct TFileFacts {
  std::string Container;
  TStreamFacts Video, Audio;
  int AudioStreams = 0, VideoStreams = 0;
};

// Hands its result back through a parameter because the ASSERT macros need a function returning
// void. Pass a fresh TFileFacts: the counters are added to, not reset.
void Probe(const std::string& fileName, TFileFacts& facts) {
  AVFormatContext* raw = nullptr;
  ASSERT_EQ(avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr), 0) << fileName;
  // Takes ownership once opening has succeeded; a failed avformat_open_input leaves nothing to
  // free.
  ff::TInputContextPtr input(raw);
  ASSERT_GE(avformat_find_stream_info(input.get(), nullptr), 0);
  facts.Container = input->iformat->name;
  for (unsigned i = 0; i < input->nb_streams; ++i) {
    const AVCodecParameters* parameters = input->streams[i]->codecpar;
    // Whatever is not video is counted as audio, which suits the files made here.
    TStreamFacts& s = parameters->codec_type == AVMEDIA_TYPE_VIDEO ? facts.Video : facts.Audio;
    (parameters->codec_type == AVMEDIA_TYPE_VIDEO ? facts.VideoStreams : facts.AudioStreams)++;
    s.Codec = parameters->codec_id;
    s.Tag = parameters->codec_tag;
    s.SampleRate = parameters->sample_rate;
    s.Channels = parameters->ch_layout.nb_channels;
  }
  ff::TPacketPtr packet(av_packet_alloc());
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    const AVStream* stream = input->streams[packet->stream_index];
    TStreamFacts& s = stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? facts.Video : facts.Audio;
    ++s.Packets;
    // Falls back to the decoding time for packets that carry no presentation time.
    const int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
    // Timestamps count in units of the stream's time base: with 1/25, a packet at 74 lasting 1
    // starts at 2.96 s and ends at 3.0 s.
    const double start = ts * av_q2d(stream->time_base);
    const double length = packet->duration * av_q2d(stream->time_base);
    // The maximum, not the last value, since packets may be stored in another order than they are
    // shown.
    s.EndSeconds = std::max(s.EndSeconds, start + length);
    s.LongestPacketSeconds = std::max(s.LongestPacketSeconds, length);
    // Releases the data of this packet before the next read reuses the structure.
    av_packet_unref(packet.get());
  }
}

// A file records the codec, not the encoder that wrote it, so a name such as libmp3lame is turned
// into its codec id for comparison. An unknown name gives NONE.
AVCodecID CodecOfEncoder(const std::string& name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
  return codec ? codec->id : AV_CODEC_ID_NONE;
}

// One merge with its reports collected. Tests adjust Option between construction and Run. The
// callbacks hold the address of this object, so a copied or moved one would still report into the
// original.
struct TMergeRun {
  TAVMergeOption Option;
  std::vector<int> Progress;
  std::vector<std::string> Errors;

  TMergeRun(const std::string& video, const std::string& music, const std::string& output, bool loop) {
    Option.VideoFile = video;
    Option.AudioFiles = {music};
    Option.OutputFile = output;
    Option.LoopAudio = loop;
    // The audio settings start from the defaults for AVI; a test that wants another container or
    // encoder overrides them.
    TVideoOutputInfo info(vfAVI);
    Option.VideoConfig.VideoFormat = vfAVI;
    Option.VideoConfig.AudioCodec = info.DefAudioEncoder();
    Option.VideoConfig.AudioBitrate = info.DefAudioBitrate();
    Option.VideoConfig.AudioSampleRate = info.DefAudioSampleRate();
    Option.VideoConfig.AudioChannels = info.DefChannelCount();
    Option.OnProgress = [this](uint8_t percent) { Progress.push_back(percent); };
    Option.OnError = [this](const std::string& text) { Errors.push_back(text); };
  }
  void Run() {
    TAudioVideoMerge merge;
    // Options are handed over here and not in the constructor, so changes made in between take
    // effect.
    merge.CopyAVMOption(Option);
    merge.StartMerge();
  }
};

// The audio must last as long as the video, within one video frame or one audio packet
// (encoders pad their last frame), whichever is longer.
void ExpectSameLength(const TFileFacts& facts) {
  // For MP3 at 44100 Hz a packet of 1152 samples lasts about 0.026 s, so the video frame of 0.04 s
  // decides. The small extra absorbs rounding.
  const double tolerance = std::max(1.0 / kFPS, facts.Audio.LongestPacketSeconds) + 1e-6;
  // The video is copied, so its length must match exactly, without the audio's tolerance.
  EXPECT_NEAR(facts.Video.EndSeconds, kVideoSeconds, 1e-6);
  EXPECT_NEAR(facts.Audio.EndSeconds, facts.Video.EndSeconds, tolerance);
}

// Reports must start at 0, end at 100 and rise strictly, so a repeated percentage fails too.
void ExpectProgressComplete(const std::vector<int>& progress) {
  // Leaves early on an empty list, where front and back would be undefined.
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0);
  EXPECT_EQ(progress.back(), 100);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GT(progress[i], progress[i - 1]);
}

class MergeTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Runs before each test, so every one has its own folder and a fresh video.
    MakeVideo(Video);
    ASSERT_TRUE(FileExists(Video));
  }
  testsupport::TTempDir Dir;
  // Built from Dir, which must therefore stay declared above it.
  std::string Video = Dir.File("video.avi");
};

}  // namespace

TEST_F(MergeTest, LoopedMusicFillsTheVideoForEveryAviAudioEncoder) {
  const std::string music = Dir.File("short.wav");
  // One second of music against three of video, so it has to be repeated to reach the end.
  testsupport::MakeWav(music, 1.0, 44100, 2);
  // The encoders come from the product's own list, so one added there is covered here without a
  // change.
  const std::string list = TVideoOutputInfo(vfAVI).AvailableAudioEncoder();
  ASSERT_FALSE(list.empty());
  size_t start = 0;
  while (start < list.size()) {
    // Cuts the list at semicolons: "a;b" gives "a" with start moved to 2, then "b" with start
    // moved to the size, which ends the loop. A trailing semicolon adds no empty name.
    const auto end = list.find(';', start);
    const std::string encoder = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? list.size() : end + 1;
    SCOPED_TRACE(encoder);
    const std::string output = Dir.File("out-" + encoder + ".avi");
    TMergeRun run(Video, music, output, true);
    // Replaces just the encoder; bitrate, sample rate and channels remain the AVI defaults.
    run.Option.VideoConfig.AudioCodec = encoder;
    run.Run();
    ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
    TFileFacts facts;
    Probe(output, facts);
    EXPECT_EQ(facts.Container, "avi");
    EXPECT_EQ(facts.VideoStreams, 1);
    EXPECT_EQ(facts.AudioStreams, 1);
    EXPECT_EQ(facts.Video.Codec, AV_CODEC_ID_MPEG4);
    EXPECT_EQ(facts.Video.Tag, MKTAG('X', 'V', 'I', 'D'));  // copied with the stream
    // All 75 frames must arrive, so none was dropped or doubled in copying.
    EXPECT_EQ(facts.Video.Packets, 75);
    EXPECT_EQ(facts.Audio.Codec, CodecOfEncoder(encoder));
    EXPECT_EQ(facts.Audio.SampleRate, 44100);
    EXPECT_EQ(facts.Audio.Channels, 2);
    ExpectSameLength(facts);
    ExpectProgressComplete(run.Progress);
  }
}

TEST_F(MergeTest, LongerMusicIsCutAtTheVideoEndAndResampled) {
  // Mono 22050 Hz in, stereo 44100 Hz out.
  const std::string music = Dir.File("long.wav");
  // Two seconds longer than the video, and with looping off, so the end must come from cutting.
  testsupport::MakeWav(music, 5.0, 22050, 1);
  const std::string output = Dir.File("cut.avi");
  TMergeRun run(Video, music, output, false);
  run.Run();
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  TFileFacts facts;
  Probe(output, facts);
  // The default AVI encoder was left in place, so this also fixes that default to one producing
  // MP3.
  EXPECT_EQ(facts.Audio.Codec, AV_CODEC_ID_MP3);
  EXPECT_EQ(facts.Audio.SampleRate, 44100);
  EXPECT_EQ(facts.Audio.Channels, 2);
  ExpectSameLength(facts);
  ExpectProgressComplete(run.Progress);
}

TEST_F(MergeTest, ShorterMusicWithoutLoopEndsWithTheMusic) {
  const std::string music = Dir.File("short.wav");
  testsupport::MakeWav(music, 1.0, 44100, 2);
  const std::string output = Dir.File("short.avi");
  TMergeRun run(Video, music, output, false);
  run.Option.VideoConfig.AudioCodec = "pcm_s16le";  // no encoder delay: the length is exact
  run.Run();
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  TFileFacts facts;
  Probe(output, facts);
  // Measured against the music's one second, not the video's three; the video itself must keep its
  // full length.
  EXPECT_NEAR(facts.Audio.EndSeconds, 1.0, facts.Audio.LongestPacketSeconds + 1e-6);
  EXPECT_NEAR(facts.Video.EndSeconds, kVideoSeconds, 1e-6);
  ExpectProgressComplete(run.Progress);
}

TEST_F(MergeTest, Mp3MusicMadeByFFmpegIsDecoded) {
  const std::string wav = Dir.File("tone.wav");
  // 1.3 s does not divide 3 s evenly: two full passes reach 2.6 s and the third is cut short.
  testsupport::MakeWav(wav, 1.3, 48000, 2, 660);
  const std::string mp3 = Dir.File("tone.mp3");
  if (testsupport::RunCommand("ffmpeg -nostdin -v error -y -i '" + wav + "' -c:a libmp3lame -b:a 96k '" + mp3 + "'") != 0)
    GTEST_SKIP() << "the ffmpeg tool could not make an mp3";
  const std::string output = Dir.File("mp3.avi");
  TMergeRun run(Video, mp3, output, true);
  run.Run();
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  TFileFacts facts;
  Probe(output, facts);
  EXPECT_EQ(facts.Audio.Codec, AV_CODEC_ID_MP3);
  EXPECT_EQ(facts.Audio.SampleRate, 44100);  // resampled from 48000
  ExpectSameLength(facts);
}

TEST_F(MergeTest, MusicThatIsNotAudioIsAnErrorAndLeavesNoOutput) {
  const std::string text = Dir.File("notes.txt");
  testsupport::WriteFileBytes(text, std::vector<uint8_t>(4000, 'a'));
  // A fragment of the expected message. For the text file it names just the file, leaving open at
  // which stage the merge gives up.
  struct Case {
    std::string music;
    std::string part;
  } cases[] = {
      {text, "The music file \"" + text + "\""},
      {Dir.File("missing.mp3"), "The music file \"" + Dir.File("missing.mp3") + "\" cannot be opened"},
      {Video, "The music file \"" + Video + "\" has no audio stream"},  // a video without sound
  };
  for (const auto& c : cases) {
    const std::string output = Dir.File("never.avi");
    TMergeRun run(Video, c.music, output, true);
    run.Run();
    // Exactly one report: a failure must not be followed by further errors from the cleanup.
    ASSERT_EQ(run.Errors.size(), 1u) << c.music;
    EXPECT_NE(run.Errors[0].find(c.part), std::string::npos) << run.Errors[0];
    EXPECT_FALSE(FileExists(output));
  }
}

TEST_F(MergeTest, UnknownAudioEncoderAndUnwritableOutputAreErrors) {
  const std::string music = Dir.File("short.wav");
  testsupport::MakeWav(music, 1.0, 44100, 2);
  {
    // The bad encoder name must be reported without leaving an output behind.
    const std::string output = Dir.File("never.avi");
    TMergeRun run(Video, music, output, true);
    run.Option.VideoConfig.AudioCodec = "foo";
    run.Run();
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_EQ(run.Errors[0], "Audio encoder 'foo' is not available");
    EXPECT_FALSE(FileExists(output));
  }
  {
    // The folder is missing, so the message has to carry both the output path and the system's
    // reason.
    const std::string output = Dir.File("missing/out.avi");
    TMergeRun run(Video, music, output, true);
    run.Run();
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_NE(run.Errors[0].find("\"" + output + "\""), std::string::npos) << run.Errors[0];
    EXPECT_NE(run.Errors[0].find("No such file or directory"), std::string::npos) << run.Errors[0];
  }
  {
    // Here the music is fine and the video is missing, so the message must blame the video.
    TMergeRun run(Dir.File("novideo.avi"), music, Dir.File("never.avi"), true);
    run.Run();
    ASSERT_EQ(run.Errors.size(), 1u);
    EXPECT_NE(run.Errors[0].find("The video file"), std::string::npos) << run.Errors[0];
  }
  // Checks the whole folder, so a leftover under any other name is caught as well.
  EXPECT_EQ(Dir.List(), (std::vector<std::string>{"short.wav", "video.avi"}));
}

TEST_F(MergeTest, CancelFromProgressPassesThroughAndRemovesTheOutput) {
  const std::string music = Dir.File("short.wav");
  testsupport::MakeWav(music, 1.0, 44100, 2);
  // Cancels at the first report, partway, and at the last report, when the output is nearly or
  // wholly written; it must be removed in each case.
  for (const int cancelAt : {0, 50, 100}) {
    const std::string output = Dir.File("cancelled.avi");
    TMergeRun run(Video, music, output, true);
    run.Option.OnProgress = [cancelAt](uint8_t percent) {
      // Compares with >= because progress may jump over 50 without reporting it.
      if (percent >= cancelAt) RaiseError("User Cancel");
    };
    try {
      run.Run();
      ADD_FAILURE() << "no exception";
    } catch (const EFramvexError& error) {
      EXPECT_STREQ(error.what(), "User Cancel");
    }
    // A cancel leaves as the exception itself and must not also be reported through OnError.
    EXPECT_TRUE(run.Errors.empty());
    EXPECT_FALSE(FileExists(output)) << cancelAt;
  }
}

TEST_F(MergeTest, LogsThroughTheLogObjectAndNoLevelZeroMessages) {
  const std::string music = Dir.File("short.wav");
  testsupport::MakeWav(music, 1.0, 44100, 2);
  auto log = std::make_shared<TLog>(Dir.File("log.txt"), "MX_Test");
  // Called before FF_Logger is used to install the handler.
  FFLoggerNeeded();
  std::mutex lock;
  std::vector<std::string> errors;
  // The handler may be called from FFmpeg's worker threads, hence the lock around the shared list.
  FF_Logger().SetOnLog([&](int, int level, const std::string& message) {
    std::lock_guard<std::mutex> guard(lock);
    if (level == 0) errors.push_back(message);
  });
  TMergeRun run(Video, music, Dir.File("logged.avi"), true);
  run.Option.Log = log;
  run.Run();
  // The handler refers to local variables, so it must be removed before they go out of scope;
  // after that the list can be read without the lock.
  FF_Logger().ClearOnLog();
  EXPECT_TRUE(run.Errors.empty());
  EXPECT_TRUE(errors.empty()) << errors.front();
  const auto bytes = testsupport::ReadFileBytes(Dir.File("log.txt"));
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("Video : Merge"), std::string::npos) << text;
  // Shows both ends of the conversion: the WAV's own format and rate, then the default AVI
  // encoder.
  EXPECT_NE(text.find("Video : Audio: pcm_s16le 44100 Hz to libmp3lame"), std::string::npos) << text;
}

TEST_F(MergeTest, DamagedMusicFramesAreSkippedWithoutFailing) {
  const std::string wav = Dir.File("tone.wav");
  testsupport::MakeWav(wav, 2.0, 44100, 2, 330);
  const std::string mp3 = Dir.File("damaged.mp3");
  if (testsupport::RunCommand("ffmpeg -nostdin -v error -y -i '" + wav + "' -c:a libmp3lame -b:a 128k '" + mp3 + "'") != 0)
    GTEST_SKIP() << "the ffmpeg tool could not make an mp3";
  // Garbage over a stretch in the middle: the decoder complains and drops those frames.
  auto bytes = testsupport::ReadFileBytes(mp3);
  // Makes sure the 3000 damaged bytes fit after the midpoint and leave intact music on both sides.
  ASSERT_GT(bytes.size(), 20000u);
  // The remainder stays below 251, so the garbage holds no byte 255, with which an MP3 frame
  // header begins; the decoder cannot take it for new frames.
  for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 3000; ++i) bytes[i] = static_cast<uint8_t>(i * 7919 % 251);
  testsupport::WriteFileBytes(mp3, bytes);

  FFLoggerNeeded();
  std::mutex lock;
  std::vector<std::string> errors, warnings;
  FF_Logger().SetOnLog([&](int, int level, const std::string& message) {
    std::lock_guard<std::mutex> guard(lock);
    (level == 0 ? errors : warnings).push_back(message);
  });
  const std::string output = Dir.File("damaged.avi");
  TMergeRun run(Video, mp3, output, true);
  run.Run();
  FF_Logger().ClearOnLog();
  EXPECT_TRUE(run.Errors.empty()) << run.Errors.front();
  EXPECT_TRUE(errors.empty()) << errors.front();
  // FFmpeg did complain about the damage, as warnings.
  EXPECT_FALSE(warnings.empty());
  TFileFacts facts;
  Probe(output, facts);
  EXPECT_EQ(facts.AudioStreams, 1);
  // The dropped frames must not shorten the result; looping still has to fill the three seconds.
  ExpectSameLength(facts);
}

TEST_F(MergeTest, OtherFormatsUseTheirMuxer) {
  const std::string music = Dir.File("short.wav");
  testsupport::MakeWav(music, 1.0, 44100, 2);
  TVideoOutputInfo info(vfMKV);
  // What MKV can use depends on the encoders available, so without one there is nothing to test.
  if (info.DefAudioEncoder().empty()) GTEST_SKIP() << "no audio encoder for MKV";
  const std::string output = Dir.File("out.mkv");
  TMergeRun run(Video, music, output, true);
  // Container and encoder change together; the other audio settings keep the AVI defaults from the
  // constructor.
  run.Option.VideoConfig.VideoFormat = vfMKV;
  run.Option.VideoConfig.AudioCodec = info.DefAudioEncoder();
  run.Run();
  ASSERT_TRUE(run.Errors.empty()) << run.Errors.front();
  TFileFacts facts;
  Probe(output, facts);
  // FFmpeg reads Matroska and WebM with one demuxer, whose name lists both.
  EXPECT_EQ(facts.Container, "matroska,webm");
  EXPECT_EQ(facts.Video.Codec, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(facts.Audio.Codec, CodecOfEncoder(info.DefAudioEncoder()));
  EXPECT_EQ(facts.Video.Packets, 75);
  // A fixed margin of 0.1 s on either side replaces the packet-based tolerance of
  // ExpectSameLength.
  EXPECT_GT(facts.Audio.EndSeconds, kVideoSeconds - 0.1);
  EXPECT_LT(facts.Audio.EndSeconds, kVideoSeconds + 0.1);
}

// The merge opens the music itself and hands FFmpeg the open file: FFmpeg's own open of a named
// pipe waited for a writer, deaf to the cancel, after the whole video was encoded.
TEST_F(MergeTest, MusicThatIsANamedPipeIsRefusedUnopened) {
  const std::string pipe = Dir.File("music.wav");
  testsupport::MakeWav(Dir.File("tone.wav"), 0.1);
  // The pipe offers a complete, valid WAV, so a merge that did open it would find usable music;
  // the refusal has to come from the kind of file.
  const testsupport::TFifoFeeder feeder(pipe, testsupport::ReadFileBytes(Dir.File("tone.wav")));
  const std::string output = Dir.File("never.avi");
  TMergeRun run(Video, pipe, output, true);
  run.Run();
  ASSERT_EQ(run.Errors.size(), 1u);
  EXPECT_EQ(run.Errors[0], "The music file \"" + pipe + "\" cannot be opened: it is a named pipe, not a file");
  // The message alone would not prove it: this shows that the pipe was turned down without being
  // opened.
  EXPECT_FALSE(feeder.WasOpened());
  EXPECT_FALSE(FileExists(output));
}
