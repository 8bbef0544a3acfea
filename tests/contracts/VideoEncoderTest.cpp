// The encoder kit end to end: synthetic frames in, an AVI out, read back with libavformat and
// libavcodec and compared with what went in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

#include "framvex/util/FileUtils.h"
#include "framvex/video/VideoOutputInfo.h"
#include "TestSupport.h"
#include "video/EncoderThreads.h"
#include "video/FFEncoder.h"
#include "video/FFHandles.h"

using namespace framvex;

namespace {

// Both sides are even because the chroma planes have half the width and height, and AddTask
// refuses odd sizes. Thirty frames at 25 a second make a clip of 1.2 seconds.
constexpr int kWidth = 320, kHeight = 240, kFrames = 30, kFPS = 25;

// Owns the samples of one 4:2:0 picture, packed without padding: a row of plane 0 is Width bytes
// long, a row of the other two Width / 2.
struct TPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Planes[3];
};

// Clamping comes before the cast because a value such as 255.6 rounds to 256, which would wrap to
// 0 in eight bits.
uint8_t Clip(double value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0, 255.0))); }

// A smooth pattern in limited range that moves every frame: luma 6 px a frame to the left,
// chroma in other directions, so that a frame out of place shows as a large error.
void DrawGradient(uint8_t* const data[3], const int linesize[3], int width, int height, int64_t frame) {
  constexpr double kTwoPi = 6.283185307179586;
  // Luma stays between 48 and 208 and moves 16 pixels to the left a frame, a sixth of its 96-pixel
  // wave, and 2 pixels down. The neighbouring frame is therefore far off in value although the
  // picture itself is smooth.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      data[0][y * linesize[0] + x] =
          Clip(128 + 80 * std::sin(kTwoPi * (x + 16.0 * frame) / 96) * std::cos(kTwoPi * (y - 2.0 * frame) / 160));
  // One chroma plane varies only by row and the other only by column, so swapping the two, or
  // misreading a line size, shows up as a large error. Values stay between 78 and 178.
  for (int y = 0; y < height / 2; ++y)
    for (int x = 0; x < width / 2; ++x) {
      data[1][y * linesize[1] + x] = Clip(128 + 50 * std::sin(kTwoPi * (y + 3.0 * frame) / 64));
      data[2][y * linesize[2] + x] = Clip(128 + 50 * std::cos(kTwoPi * (x - 4.0 * frame) / 80));
    }
}

void DrawGradient(const TYUVPlanes& planes, int64_t frame) {
  DrawGradient(planes.Data, planes.Linesize, planes.Width, planes.Height, frame);
}

TPicture EmptyPicture(int width, int height) {
  TPicture picture;
  picture.Width = width;
  picture.Height = height;
  picture.Planes[0].assign(static_cast<size_t>(width) * height, 0);
  picture.Planes[1].assign(static_cast<size_t>(width / 2) * (height / 2), 0);
  picture.Planes[2].assign(static_cast<size_t>(width / 2) * (height / 2), 0);
  return picture;
}

// The result only points into the picture, so the picture must outlive it and its plane vectors
// must not be resized meanwhile. Rows are packed, which is why the line size equals the plane's
// width.
TYUVPlanes PlanesOf(TPicture& picture) {
  TYUVPlanes planes;
  for (int i = 0; i < 3; ++i) {
    planes.Data[i] = picture.Planes[i].data();
    planes.Linesize[i] = i == 0 ? picture.Width : picture.Width / 2;
  }
  planes.Width = picture.Width;
  planes.Height = picture.Height;
  return planes;
}

// Frames count from 0 here, while the encoder asks for them from 1. Frame i read back from a file
// is thus compared with ExpectedGradient(i), drawn for request i + 1.
TPicture ExpectedGradient(int64_t frame, int width = kWidth, int height = kHeight) {
  TPicture picture = EmptyPicture(width, height);
  DrawGradient(PlanesOf(picture), frame);
  return picture;
}

// Over all three planes, 8-bit peak.
double Psnr(const TPicture& a, const TPicture& b) {
  double squares = 0;
  size_t count = 0;
  for (int i = 0; i < 3; ++i) {
    // Both pictures must have the same size: the bounds come from a, and b is read at the same
    // positions. Errors are summed per sample, so luma, with four of every six samples, weighs
    // twice as much as both chroma planes together.
    for (size_t k = 0; k < a.Planes[i].size(); ++k) {
      const double d = double(a.Planes[i][k]) - double(b.Planes[i][k]);
      squares += d * d;
    }
    count += a.Planes[i].size();
  }
  // Equal pictures would divide by zero, so they get 99. That lies above every real score at
  // 320x240: a single sample off by one among 115200 gives about 98.7 dB.
  if (squares == 0) return 99;
  // A mean squared error of 1 gives 48.1 dB. The 35 dB bound used below allows a mean of about
  // 20.6, and 20 dB stands for about 650.
  return 10 * std::log10(255.0 * 255.0 / (squares / count));
}

// What ReadBack found in a file. Frames and Ranges grow together, so the same index means the same
// decoded frame. StreamFrames, Packets and Frames.size() are three separate counts, and a frame
// lost at one stage makes them differ.
struct TReadBack {
  std::string Container;
  AVCodecID Codec = AV_CODEC_ID_NONE;
  uint32_t Tag = 0;
  int Width = 0, Height = 0;
  AVRational FrameRate{0, 1};
  int64_t StreamFrames = 0;  // from the container's header
  int Packets = 0;
  std::vector<TPicture> Frames;  // in display order
  std::vector<AVColorRange> Ranges;
};

// Independent of the kit: FFmpeg's own demuxer and decoder.
void ReadBack(const std::string& fileName, TReadBack& result) {
  // ASSERT macros return from the function they stand in, so a failure here ends ReadBack but not
  // the test that called it. Tests that index Frames afterwards therefore ASSERT its size first.
  AVFormatContext* raw = nullptr;
  ASSERT_EQ(avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr), 0) << fileName;
  // The handle takes over the context at once, so an ASSERT that returns early further down still
  // closes the file.
  ff::TInputContextPtr input(raw);
  ASSERT_GE(avformat_find_stream_info(input.get(), nullptr), 0);
  const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  ASSERT_GE(index, 0);
  const AVStream* stream = input->streams[index];
  result.Container = input->iformat->name;
  result.Codec = stream->codecpar->codec_id;
  result.Tag = stream->codecpar->codec_tag;
  result.Width = stream->codecpar->width;
  result.Height = stream->codecpar->height;
  result.FrameRate = stream->avg_frame_rate;
  result.StreamFrames = stream->nb_frames;

  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  ASSERT_NE(codec, nullptr);
  ff::TCodecContextPtr decoder(avcodec_alloc_context3(codec));
  ASSERT_GE(avcodec_parameters_to_context(decoder.get(), stream->codecpar), 0);
  decoder->thread_count = 1;
  ASSERT_EQ(avcodec_open2(decoder.get(), codec, nullptr), 0);
  ff::TPacketPtr packet(av_packet_alloc());
  ff::TFramePtr frame(av_frame_alloc());
  auto drain = [&] {
    // A packet may yield no frame, one or several, so everything that is ready is taken. The loop
    // ends both when the decoder wants more input and when it has reached its end.
    while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
      ASSERT_TRUE(frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P) << frame->format;
      TPicture picture = EmptyPicture(frame->width, frame->height);
      for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane == 0 ? frame->height : frame->height / 2;
        const int columns = plane == 0 ? frame->width : frame->width / 2;
        // Copied row by row because the decoder's line size may include padding, while the
        // picture's rows are packed.
        for (int y = 0; y < rows; ++y)
          std::copy_n(frame->data[plane] + y * frame->linesize[plane], columns,
                      picture.Planes[plane].data() + static_cast<size_t>(y) * columns);
      }
      result.Frames.push_back(std::move(picture));
      result.Ranges.push_back(frame->color_range);
      av_frame_unref(frame.get());
    }
  };
  while (av_read_frame(input.get(), packet.get()) >= 0) {
    if (packet->stream_index == index) {
      ++result.Packets;
      ASSERT_GE(avcodec_send_packet(decoder.get(), packet.get()), 0);
      drain();
    }
    // Every packet is released before the next read, including those of streams that are skipped.
    av_packet_unref(packet.get());
  }
  // A null packet tells the decoder that the input has ended. Frames it still holds back for
  // reordering come out only then, and without this step the last ones could be missing from the
  // count.
  ASSERT_GE(avcodec_send_packet(decoder.get(), nullptr), 0);
  drain();
}

// The rate is passed as a fraction, fps over 1.
TFrameInput FrameInput(int adapterId, int width = kWidth, int height = kHeight, int fps = kFPS) {
  return TFrameInput{adapterId, fps, 1, width, height};
}

// One encoding set up the way the engine does it, with its events recorded.
struct TEncodeRun {
  // Members are destroyed in reverse order, so the encoder goes before the adapter that its tasks
  // refer to by id. The callbacks set in the constructor capture this, so a run must stay where it
  // was built and must not be copied.
  TFrameInputAdapter Adapter;
  TFFEncoder Encoder;
  // Read when a frame is requested, not when the run is built, so a test may change it, or Draw,
  // up to the call of Start. Width and Height also go into SetUp and have to be changed before
  // that.
  int FrameCount = kFrames;
  int Width = kWidth, Height = kHeight;
  std::function<void(const TYUVPlanes&, int64_t)> Draw = [](const TYUVPlanes& planes, int64_t n) {
    DrawGradient(planes, n - 1);
  };
  std::vector<int64_t> Requested, Progress;
  int Headers = 0, Closes = 0, Terminates = 0;
  std::set<std::thread::id> Threads;

  TEncodeRun() {
    // EXPECT and not ASSERT, because an ASSERT returns from its function and cannot be used in a
    // constructor.
    EXPECT_TRUE(LoadAVLib(""));
    Adapter.OnReadHeader = [this] { ++Headers; };
    Adapter.OnReadClose = [this] { ++Closes; };
    Adapter.OnReadFrameYUV = [this](const TYUVPlanes& planes, const TInputFrameInfo& info) {
      Threads.insert(std::this_thread::get_id());
      // Recorded before the end check, so the request that is answered with -1 is listed too: 30
      // frames leave 31 entries.
      Requested.push_back(info.FrameNumber);
      if (info.FrameNumber > FrameCount) return -1;
      EXPECT_EQ(planes.Width, Width);
      EXPECT_EQ(planes.Height, Height);
      Draw(planes, info.FrameNumber);
      return 0;
    };
    Encoder.OnProgress = [this](const TProgressInfo& info) { Progress.push_back(info.FrameNumber); };
    Encoder.OnTerminate = [this] { ++Terminates; };
  }

  // AddTask and SetOutputFile under the kit lock, as the engine does; false with the reason
  // in Error.
  bool SetUp(const std::string& fileName, TOutputOptions options, std::string* error = nullptr, int fps = kFPS) {
    FF_Lock_FFVCL();
    // Leaves the run with at most one task, so Start works on the one added here, even when SetUp
    // is called again.
    Encoder.ClearTasks();
    TInputOptions input = Encoder.InitInputOptions();
    input.FileFormat = "frameinput";
    const int task = Encoder.AddTask(FrameInput(Adapter.Id(), Width, Height, fps), input);
    bool ok = task >= 0;
    if (ok) {
      // Only an empty size is filled in. A size given by the test passes through unchanged, which
      // lets it provoke the mismatch and format errors.
      if (options.FrameSize.empty()) options.FrameSize = std::to_string(Width) + "x" + std::to_string(Height);
      ok = Encoder.SetOutputFile(task, fileName, options);
      // A task without an output is of no use to Start, so it is taken out again. No path returns
      // between lock and unlock, so the kit lock is released on failure as well.
      if (!ok) Encoder.RemoveTask(task);
    }
    FF_Unlock_FFVCL();
    // Copied on success too, when a test prints it only if one of its own checks fails.
    if (error) *error = Encoder.LastErrorMessage();
    return ok;
  }
};

TOutputOptions AviOptions(const std::string& encoder, int64_t bitrate) {
  TOutputOptions options;
  options.FileFormat = "avi";
  options.VideoCodec = encoder;
  options.VideoBitrate = bitrate;
  // Compares the encoder's own name, so the codec name h264 gets no preset even where libx264 ends
  // up doing the work.
  if (encoder == "libx264") options.VideoPreset = "libx264-default";
  return options;
}

std::vector<std::string> AviEncoders() {
  std::vector<std::string> names;
  const std::string list = TVideoOutputInfo(vfAVI).AvailableVideoEncoder();
  size_t start = 0;
  // Splits at semicolons. In "a;b" the last name has no semicolon after it and ends the loop by
  // the break. After a trailing one, as in "a;b;", start equals the length and no empty name is
  // added. An empty list gives an empty vector.
  while (start < list.size()) {
    const auto end = list.find(';', start);
    names.push_back(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

// Follows links, and answers false for a path that does not exist.
bool IsCharacterDevice(const char* path) {
  struct stat info {};
  return stat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Frames of every encoder must come back this close to what went in. The smooth gradient at
// 1.5 Mbit/s (0.78 bit a pixel) comes back at 44 dB (libxvid) to 51 dB (libx264) with FFmpeg
// 5.1; 35 dB leaves room for other library versions and is still a picture without visible
// faults, while a frame out of order, a shifted or swapped plane or a buffer that lost its
// content scores below 20 dB (the neighbour check below measures that).
constexpr double kMinPsnr = 35.0;
// Bits a second: 1500000 / (320 * 240 * 25) gives the 0.78 bit a pixel named above.
constexpr int64_t kTableBitrate = 1500000;

}  // namespace

TEST(FFEncoder, Mpeg4AviReadsBackAsXvidWithEveryFrame) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("out.avi");
  TEncodeRun run;
  std::string error;
  ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 2000000), &error)) << error;
  run.Encoder.Start(0);
  EXPECT_EQ(run.Encoder.LastErrorMessage(), "");
  EXPECT_EQ(run.Headers, 1);
  EXPECT_EQ(run.Closes, 1);
  EXPECT_EQ(run.Terminates, 1);
  ASSERT_EQ(run.Requested.size(), size_t(kFrames + 1));  // the last request answers -1
  for (int i = 0; i <= kFrames; ++i) EXPECT_EQ(run.Requested[i], i + 1);
  // One progress call for each frame encoded, in order, and none for the request that found the
  // end.
  ASSERT_EQ(run.Progress.size(), size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_EQ(run.Progress[i], i + 1);
  // Every frame was requested on the thread that called Start, so a frame source that belongs to
  // that thread needs no locking of its own.
  EXPECT_EQ(run.Threads, std::set<std::thread::id>{std::this_thread::get_id()});

  TReadBack back;
  ReadBack(file, back);
  EXPECT_EQ(back.Container, "avi");
  EXPECT_EQ(back.Codec, AV_CODEC_ID_MPEG4);
  EXPECT_EQ(back.Tag, MKTAG('X', 'V', 'I', 'D'));
  EXPECT_EQ(back.Width, kWidth);
  EXPECT_EQ(back.Height, kHeight);
  // Compared as values, so a rate stored as 50/2 would equal 25/1.
  EXPECT_EQ(av_cmp_q(back.FrameRate, AVRational{kFPS, 1}), 0) << back.FrameRate.num << "/" << back.FrameRate.den;
  // The header's count, the packets in the file and the decoded frames must all agree. A wrong
  // header, a dropped packet and a frame stuck in the decoder each break a different one of these
  // checks.
  EXPECT_EQ(back.StreamFrames, kFrames);
  EXPECT_EQ(back.Packets, kFrames);
  ASSERT_EQ(back.Frames.size(), size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    const double psnr = Psnr(back.Frames[i], ExpectedGradient(i));
    EXPECT_GT(psnr, kMinPsnr) << "frame " << i;
    // The bound tells frames apart: the neighbour frame scores far lower.
    if (i + 1 < kFrames) {
      EXPECT_LT(Psnr(back.Frames[i], ExpectedGradient(i + 1)), 20.0) << "frame " << i;
    }
  }
}

TEST(FFEncoder, EveryOfferedAviEncoderRoundTrips) {
  const auto encoders = AviEncoders();
  ASSERT_FALSE(encoders.empty());
  for (const auto& name : encoders) {
    SCOPED_TRACE(name);
    testsupport::TTempDir dir;
    const std::string file = dir.File(name + ".avi");
    TEncodeRun run;
    std::string error;
    ASSERT_TRUE(run.SetUp(file, AviOptions(name, kTableBitrate), &error)) << error;
    run.Encoder.Start(0);
    EXPECT_EQ(run.Encoder.LastErrorMessage(), "");
    TReadBack back;
    ReadBack(file, back);
    // The offered list holds encoder names such as libx264, while a file records only the codec.
    // VideoEncoderCode leads from one to the other, and the descriptor gives the id to compare
    // with.
    const AVCodecDescriptor* descriptor =
        avcodec_descriptor_get_by_name(TVideoOutputInfo::VideoEncoderCode(name).c_str());
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(back.Container, "avi");
    EXPECT_EQ(back.Codec, descriptor->id);
    if (descriptor->id == AV_CODEC_ID_MPEG4) {
      EXPECT_EQ(back.Tag, MKTAG('X', 'V', 'I', 'D'));
    }
    EXPECT_EQ(back.Width, kWidth);
    EXPECT_EQ(back.Height, kHeight);
    EXPECT_EQ(av_cmp_q(back.FrameRate, AVRational{kFPS, 1}), 0);
    EXPECT_EQ(back.StreamFrames, kFrames);
    ASSERT_EQ(back.Frames.size(), size_t(kFrames));
    // Starts at the score of equal pictures, so the first frame with any loss lowers it. Only the
    // worst frame is judged, since an average would hide a single broken one.
    double worst = 99;
    for (int i = 0; i < kFrames; ++i) worst = std::min(worst, Psnr(back.Frames[i], ExpectedGradient(i)));
    EXPECT_GT(worst, kMinPsnr);
    // Limited range comes back as limited range (MJPEG carries it as its ITU601 mark).
    for (const AVColorRange range : back.Ranges) EXPECT_NE(range, AVCOL_RANGE_JPEG);
    // Goes into the test report, so the distance to the bound can be read even when the test
    // passes.
    RecordProperty(name + "_worst_psnr", std::to_string(worst));
  }
}

TEST(FFEncoder, BufferKeepsItsContentBetweenRequests) {
  // The source draws frame 1 whole, then only one moving 16x16 block a frame, as the GIF
  // converter updates only what changed.
  testsupport::TTempDir dir;
  const std::string file = dir.File("partial.avi");
  TEncodeRun run;
  TPicture expected = ExpectedGradient(0);
  std::vector<TPicture> shown;
  // From the second request on only the block is written into the encoder's buffer. If that buffer
  // were cleared or exchanged between requests, the rest of the picture would no longer match the
  // copy kept in expected.
  run.Draw = [&](const TYUVPlanes& planes, int64_t n) {
    if (n == 1) {
      DrawGradient(planes, 0);
    } else {
      // The remainders keep the block inside the picture: left is at most 303 and top at most 223,
      // so its last pixel is at 318, 238. Request 2 puts it at 32, 16, and request 19 is back at
      // the left edge.
      const int left = static_cast<int>((n * 16) % (kWidth - 16)), top = static_cast<int>((n * 8) % (kHeight - 16));
      TYUVPlanes block = PlanesOf(expected);
      for (int y = top; y < top + 16; ++y)
        for (int x = left; x < left + 16; ++x) {
          // The same value goes into the encoder's buffer and into the expected picture. Blocks
          // are not erased again, so the differences from frame 1 pile up, and the chroma planes
          // stay as frame 1 drew them.
          planes.Data[0][y * planes.Linesize[0] + x] = 235;
          block.Data[0][y * block.Linesize[0] + x] = 235;
        }
    }
    // Stores a copy of the whole picture as it stands after this request, so shown[i] belongs to
    // request i + 1.
    shown.push_back(expected);
  };
  ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 2000000)));
  run.Encoder.Start(0);
  TReadBack back;
  ReadBack(file, back);
  ASSERT_EQ(back.Frames.size(), size_t(kFrames));
  for (int i = 0; i < kFrames; ++i) EXPECT_GT(Psnr(back.Frames[i], shown[i]), kMinPsnr) << "frame " << i;
}

TEST(FFEncoder, CodecNameTakesThePreferredEncoder) {
  // VideoEncoderCode answers codec names; SetOutputFile takes them too.
  if (!avcodec_find_encoder_by_name("libx264")) GTEST_SKIP() << "no libx264";
  testsupport::TTempDir dir;
  TEncodeRun run;
  run.FrameCount = 5;
  std::string error;
  ASSERT_TRUE(run.SetUp(dir.File("h264.avi"), AviOptions("h264", 500000), &error)) << error;
  run.Encoder.Start(0);
  TReadBack back;
  ReadBack(dir.File("h264.avi"), back);
  EXPECT_EQ(back.Codec, AV_CODEC_ID_H264);
  EXPECT_EQ(back.Frames.size(), 5u);
}

// SetOutputFile already creates the file, long before Start. Both ways of giving up the task,
// destroying the encoder and calling ClearTasks, therefore have to remove it.
TEST(FFEncoder, TaskDroppedBeforeStartLeavesNoFile) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("unused.avi");
  {
    TEncodeRun run;
    ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 500000)));
    EXPECT_TRUE(FileExists(file));
  }
  EXPECT_FALSE(FileExists(file));
  TEncodeRun run;
  ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 500000)));
  run.Encoder.ClearTasks();
  EXPECT_FALSE(FileExists(file));
}

TEST(FFEncoder, UnknownEncoderFailsWithClearTextAndNoFile) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("foo.avi");
  TEncodeRun run;
  std::string error;
  EXPECT_FALSE(run.SetUp(file, AviOptions("foo", 500000), &error));
  EXPECT_TRUE(Contains(error, "Video encoder 'foo' is not available")) << error;
  EXPECT_FALSE(FileExists(file));
  // Looks at the whole folder, so a leftover under another name would be noticed as well.
  EXPECT_TRUE(dir.List().empty());
}

TEST(FFEncoder, OutputThatCannotBeWrittenFailsNamingFileAndReason) {
  testsupport::TTempDir dir;
  // An ordinary file in the place of a folder makes the system report a reason other than a
  // missing folder, which shows that the message carries the real cause.
  testsupport::WriteFileBytes(dir.File("plain"), {'x'});
  struct Case {
    std::string file;
    std::string reason;
  } cases[] = {
      {dir.File("missing/out.avi"), "No such file or directory"},
      {dir.File("plain/out.avi"), "Not a directory"},
  };
  for (const auto& c : cases) {
    TEncodeRun run;
    std::string error;
    EXPECT_FALSE(run.SetUp(c.file, AviOptions("mpeg4", 500000), &error));
    EXPECT_TRUE(Contains(error, "\"" + c.file + "\"")) << error;
    EXPECT_TRUE(Contains(error, c.reason)) << error;
    EXPECT_FALSE(FileExists(c.file));
  }
  if (geteuid() != 0) {  // root writes into read-only folders
    ASSERT_EQ(mkdir(dir.File("locked").c_str(), 0555), 0);
    TEncodeRun run;
    std::string error;
    const std::string file = dir.File("locked/out.avi");
    EXPECT_FALSE(run.SetUp(file, AviOptions("mpeg4", 500000), &error));
    EXPECT_TRUE(Contains(error, "\"" + file + "\"") && Contains(error, "Permission denied")) << error;
    EXPECT_FALSE(FileExists(file));
  }
}

TEST(FFEncoder, OtherOutputOptionFailures) {
  testsupport::TTempDir dir;
  // An empty format leaves the choice to the file's extension, hence the unknown extension in the
  // second row. FFmpeg's pcm_s16le is a real encoder but for audio, so finding an encoder by its
  // name is not enough to accept it.
  struct Case {
    std::string file;
    TOutputOptions options;
    std::string text;
  } cases[] = {
      {dir.File("a.avi"), {"nonsense", "", 0, "mpeg4", ""}, "Output format 'nonsense' is not available"},
      {dir.File("a.unknownext"), {"", "", 0, "mpeg4", ""}, "No output format is known"},
      {dir.File("a.avi"), {"avi", "640x480", 0, "mpeg4", ""}, "differs from the input's 320x240"},
      {dir.File("a.avi"), {"avi", "big", 0, "mpeg4", ""}, "is not <width>x<height>"},
      {dir.File("a.avi"), {"avi", "", 0, "pcm_s16le", ""}, "Video encoder 'pcm_s16le' is not available"},
  };
  for (auto& c : cases) {
    TEncodeRun run;
    std::string error;
    EXPECT_FALSE(run.SetUp(c.file, c.options, &error)) << c.text;
    EXPECT_TRUE(Contains(error, c.text)) << error;
  }
  if (avcodec_find_encoder_by_name("libx264")) {
    TEncodeRun run;
    std::string error;
    TOutputOptions options = AviOptions("libx264", 500000);
    options.VideoPreset = "libx264-nosuchpreset";
    EXPECT_FALSE(run.SetUp(dir.File("p.avi"), options, &error));
    EXPECT_TRUE(Contains(error, "preset 'libx264-nosuchpreset'")) << error;
  }
  EXPECT_TRUE(dir.List().empty());
}

TEST(FFEncoder, AddTaskRefusesBadFrameInputs) {
  TEncodeRun run;
  const int id = run.Adapter.Id();
  TInputOptions input;
  input.FileFormat = "frameinput";
  // Each row has one bad value and is otherwise valid, so the message can come from that value
  // alone. The rate and size rows use the id of a live adapter, because an unknown id is an error
  // of its own.
  struct Case {
    TFrameInput frames;
    std::string text;
  } cases[] = {
      {{999999999, 25, 1, 320, 240}, "no frame input adapter has id 999999999"},
      {{0, 25, 1, 320, 240}, "no frame input adapter has id 0"},
      {{-3, 25, 1, 320, 240}, "no frame input adapter has id -3"},
      {{id, 0, 1, 320, 240}, "frame rate 0/1 is not positive"},
      {{id, 25, 0, 320, 240}, "frame rate 25/0 is not positive"},
      {{id, -25, 1, 320, 240}, "frame rate -25/1 is not positive"},
      {{id, 25, 1, 0, 240}, "frame size 0x240 is not positive"},
      {{id, 25, 1, 320, -2}, "frame size 320x-2 is not positive"},
      {{id, 25, 1, 321, 240}, "frame size 321x240 must be even"},
      {{id, 25, 1, 320, 241}, "frame size 320x241 must be even"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run.Encoder.AddTask(c.frames, input), -1) << c.text;
    EXPECT_TRUE(Contains(run.Encoder.LastErrorMessage(), c.text)) << run.Encoder.LastErrorMessage();
  }
  TInputOptions other;
  other.FileFormat = "rawvideo";
  EXPECT_EQ(run.Encoder.AddTask(FrameInput(id), other), -1);
  EXPECT_TRUE(Contains(run.Encoder.LastErrorMessage(), "input format 'rawvideo' is not available"));

  // Index 0 shows that the refused calls above used up none.
  EXPECT_EQ(run.Encoder.AddTask(FrameInput(id), input), 0);
  // A fractional rate of 30000/1001, about 29.97 frames a second, and a size other than the first
  // task's are both accepted.
  EXPECT_EQ(run.Encoder.AddTask(TFrameInput{id, 30000, 1001, 64, 48}, input), 1);
  run.Encoder.RemoveTask(0);
  EXPECT_EQ(run.Encoder.AddTask(FrameInput(id), input), 2);  // indices are not reused
  // Task 0 was removed above, so the call is refused by its index and not by the options.
  EXPECT_FALSE(run.Encoder.SetOutputFile(0, "/tmp/x.avi", AviOptions("mpeg4", 0)));
  EXPECT_TRUE(Contains(run.Encoder.LastErrorMessage(), "no encoding task 0"));
}

TEST(FrameInputAdapter, RegistryFindsLiveAdaptersAndNeverReusesIds) {
  int oldId = 0;
  {
    TFrameInputAdapter adapter;
    oldId = adapter.Id();
    EXPECT_EQ(FindFrameInputAdapter(oldId), &adapter);
  }
  // A lookup after the adapter's end must give null and not the old address. Since ids are not
  // handed out twice, an old id cannot lead to a newer adapter either.
  EXPECT_EQ(FindFrameInputAdapter(oldId), nullptr);
  TFrameInputAdapter next;
  EXPECT_GT(next.Id(), oldId);

  // From several threads at once: every id distinct and found.
  std::mutex lock;
  std::set<int> ids;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // The lock guards only the set. Construction and lookup happen before it is taken, and the
      // adapter is destroyed after it is released, so the registry itself is used by four threads
      // at once. Four times 200 distinct ids make 800.
      for (int i = 0; i < 200; ++i) {
        TFrameInputAdapter adapter;
        EXPECT_EQ(FindFrameInputAdapter(adapter.Id()), &adapter);
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(ids.insert(adapter.Id()).second);
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(ids.size(), 800u);

  // A task that names a freed adapter is refused.
  TFFEncoder encoder;
  EXPECT_EQ(encoder.AddTask(FrameInput(oldId), TInputOptions{"frameinput"}), -1);
}

TEST(FFEncoder, ExceptionFromTheFrameSourcePropagatesAndClosesTheOutput) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("broken.avi");
  TEncodeRun run;
  run.Draw = [](const TYUVPlanes& planes, int64_t n) {
    // The fifth request fails after four frames went through, which is why exactly four progress
    // calls are expected below.
    if (n == 5) throw std::runtime_error("frame source broke");
    DrawGradient(planes, n - 1);
  };
  ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 500000)));
  try {
    run.Encoder.Start(0);
    // Reached only if Start swallowed the exception, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "Start returned";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "frame source broke");
  }
  EXPECT_EQ(run.Progress.size(), 4u);
  // The frame source is closed and the end reported exactly once, although Start is left by an
  // exception.
  EXPECT_EQ(run.Closes, 1);
  EXPECT_EQ(run.Terminates, 1);
  EXPECT_FALSE(FileExists(file));  // an AVI without its index is of no use
}

TEST(FFEncoder, ExceptionFromProgressPropagates) {
  testsupport::TTempDir dir;
  TEncodeRun run;
  // Takes the place of the recording handler, so run.Progress stays empty here. An exception is
  // how a user's cancel leaves Start, and it must not leave a partial file behind.
  run.Encoder.OnProgress = [](const TProgressInfo& info) {
    if (info.FrameNumber == 3) throw std::runtime_error("User Cancel");
  };
  ASSERT_TRUE(run.SetUp(dir.File("c.avi"), AviOptions("mpeg4", 500000)));
  EXPECT_THROW(run.Encoder.Start(0), std::runtime_error);
  EXPECT_TRUE(dir.List().empty());
}

TEST(FFEncoder, StopEndsWithAFinishedShorterFile) {
  testsupport::TTempDir dir;
  const std::string file = dir.File("stopped.avi");
  TEncodeRun run;
  run.Encoder.OnProgress = [&run](const TProgressInfo& info) {
    // Called from inside the encoder's own callback. Frame 10 is already encoded and is kept and
    // no further one follows. Unlike an exception, this finishes the file, so its header counts 10
    // frames.
    if (info.FrameNumber == 10) run.Encoder.Stop();
  };
  ASSERT_TRUE(run.SetUp(file, AviOptions("mpeg4", 1000000)));
  run.Encoder.Start(0);
  EXPECT_EQ(run.Terminates, 1);
  TReadBack back;
  ReadBack(file, back);
  ASSERT_EQ(back.Frames.size(), 10u);
  EXPECT_EQ(back.StreamFrames, 10);
  for (int i = 0; i < 10; ++i) EXPECT_GT(Psnr(back.Frames[i], ExpectedGradient(i)), kMinPsnr);
}

TEST(FFEncoder, WriteFailureDuringStartIsALevelZeroMessage) {
  if (!IsCharacterDevice("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FFLoggerNeeded();
  std::mutex lock;
  std::vector<std::pair<int, std::string>> messages;
  // The handler refers to locals of this test, so it has to be taken off before they go out of
  // scope. The lock keeps the vector intact if messages arrive from more than one thread.
  FF_Logger().SetOnLog([&](int, int level, const std::string& message) {
    std::lock_guard<std::mutex> guard(lock);
    messages.emplace_back(level, message);
  });
  TEncodeRun run;
  run.FrameCount = 300;  // well past the 32 KiB that FFmpeg buffers before its first write
  // The device can be opened but refuses every write for lack of space, so setting up succeeds and
  // the failure appears only in Start.
  ASSERT_TRUE(run.SetUp("/dev/full", AviOptions("mpeg4", 2000000)));
  run.Encoder.Start(0);  // returns: no exception
  FF_Logger().ClearOnLog();
  EXPECT_TRUE(Contains(run.Encoder.LastErrorMessage(), "No space left on device")) << run.Encoder.LastErrorMessage();
  EXPECT_EQ(run.Terminates, 1);
  // Fewer progress calls than frames show that encoding stopped at the failed write and did not
  // run through all 300 frames first.
  EXPECT_LT(run.Progress.size(), size_t(run.FrameCount)) << run.Encoder.LastErrorMessage();  // found at once
  bool reported = false;
  // The logged text has to equal LastErrorMessage, so whoever listens to the log and whoever asks
  // the encoder learn the same reason.
  for (const auto& [level, text] : messages) reported = reported || (level == 0 && text == run.Encoder.LastErrorMessage());
  EXPECT_TRUE(reported);
  EXPECT_TRUE(IsCharacterDevice("/dev/full"));  // never removed: not a file of ours
}

TEST(FFEncoder, SuccessfulEncodingsLogNoLevelZeroMessage) {
  // The engine takes any level-0 message as the task's error.
  FFLoggerNeeded();
  std::mutex lock;
  std::vector<std::string> errors;
  FF_Logger().SetOnLog([&](int, int level, const std::string& message) {
    std::lock_guard<std::mutex> guard(lock);
    if (level == 0) errors.push_back(message);
  });
  for (const auto& name : AviEncoders()) {
    testsupport::TTempDir dir;
    TEncodeRun run;
    run.FrameCount = 8;
    ASSERT_TRUE(run.SetUp(dir.File("q.avi"), AviOptions(name, 800000))) << name;
    run.Encoder.Start(0);
  }
  FF_Logger().ClearOnLog();
  // The message after the check is built only when the check fails, so front() is not called on an
  // empty vector.
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// A detailed first frame and little change after it: one pass of the rate control spends the
// keyframe before it knows the clip, and a short clip ends far over a low rate.
TEST(FFEncoder, AClipFarOverItsRateIsMadeAgainWithTheSameFramesAndKeepsIt) {
  constexpr int kClipFrames = 30;  // 1.2 s
  // At this rate the 1.2 seconds may take 120000 bits, or 15000 bytes, for all 30 frames together.
  constexpr int64_t kRate = 100000;
  const auto noiseThenStill = [](const TYUVPlanes& planes, int64_t n) {
    // The same start value for every frame gives the same noise each time, so after the first
    // frame there is almost nothing left to encode.
    uint32_t state = 12345;
    for (int y = 0; y < planes.Height; ++y)
      for (int x = 0; x < planes.Width; ++x) {
        state = state * 1664525u + 1013904223u;
        // Only the upper left quarter is noisy, with values from 16 to 215, and the rest is a flat
        // 120. The generator advances for flat pixels as well, and its unsigned arithmetic wraps
        // by definition.
        const bool detailed = x < planes.Width / 2 && y < planes.Height / 2;
        planes.Data[0][y * planes.Linesize[0] + x] = static_cast<uint8_t>(detailed ? 16 + (state >> 24) % 200 : 120);
      }
    planes.Data[0][0] = static_cast<uint8_t>(16 + n);  // each frame differs a little
  };
  for (bool rewinds : {false, true}) {
    SCOPED_TRACE(rewinds ? "frames can be read again" : "frames are read once");
    testsupport::TTempDir dir;
    TEncodeRun run;
    run.FrameCount = kClipFrames;
    run.Draw = noiseThenStill;
    int rewound = 0;
    // The comma counts the call and then answers true, meaning that the frames can be read from
    // the start again. Without this callback the encoder has only the one pass.
    if (rewinds) run.Adapter.OnRewind = [&] { return ++rewound, true; };
    ASSERT_TRUE(run.SetUp(dir.File("clip.avi"), AviOptions("mpeg4", kRate)));
    run.Encoder.Start(0);
    EXPECT_EQ(run.Encoder.LastErrorMessage(), "");
    EXPECT_EQ(run.Closes, 1);
    // Progress is the first encoding's alone.
    ASSERT_EQ(run.Progress.size(), size_t(kClipFrames));
    TReadBack back;
    ReadBack(dir.File("clip.avi"), back);
    ASSERT_EQ(back.Frames.size(), size_t(kClipFrames));
    int64_t bytes = 0;
    {
      // Opened a second time to add up packet sizes, since ReadBack keeps only their number. The
      // container's own headers and index are left out, so the sum is what the rate control spent.
      AVFormatContext* raw = nullptr;
      ASSERT_EQ(avformat_open_input(&raw, dir.File("clip.avi").c_str(), nullptr, nullptr), 0);
      ff::TInputContextPtr input(raw);
      ff::TPacketPtr packet(av_packet_alloc());
      while (av_read_frame(input.get(), packet.get()) >= 0) {
        bytes += packet->size;
        av_packet_unref(packet.get());
      }
    }
    // Bytes to bits over seconds: 16500 bytes * 8 / 1.2 is 110000, just the tenth above the rate
    // that is allowed.
    const double spent = static_cast<double>(bytes) * 8 / (kClipFrames / double(kFPS));
    if (!rewinds) {
      // Without a rewind the clip must miss its rate. If one pass met it, the other half of the
      // test would pass without showing that repeating the encoding helps.
      EXPECT_GT(spent, 1.1 * kRate) << "the clip no longer tests the second encoding";
      EXPECT_EQ(run.Requested.size(), size_t(kClipFrames + 1));
      continue;
    }
    EXPECT_GE(rewound, 2);  // at least one encoding that counts, and the file's
    EXPECT_LE(spent, 1.1 * kRate);
    EXPECT_EQ(run.Encoder.Notice(), "");
    // Every encoding read the frames from 1 to the end.
    EXPECT_EQ(std::count(run.Requested.begin(), run.Requested.end(), 1), rewound + 1);
    EXPECT_EQ(std::count(run.Requested.begin(), run.Requested.end(), kClipFrames + 1), rewound + 1);
  }
}

TEST(EncoderThreads, SlicesFollowFromTheFrameSizeAlone) {
  // The smallest of three limits counts. 640x480 has 40 * 30 = 1200 macroblocks, and 1200 / 256
  // gives 4. 4096x128 has 2048 macroblocks, enough for eight slices, but only 8 rows, which allow
  // 2. Sizes of zero or less still give 1, so the result can be used as a thread count.
  struct Case {
    int Width, Height, Slices;
  } cases[] = {
      {16, 16, 1},     {320, 240, 1},  {480, 360, 2},   {640, 480, 4},  // one a 256 macroblocks
      {1280, 720, 8},  {8188, 8188, 8},                                  // at most eight
      {8188, 64, 1},   {2048, 96, 1},  {4096, 128, 2},                   // at least 4 rows a slice
      {0, 0, 1},       {-4, 480, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SliceThreads(c.Width, c.Height), c.Slices) << c.Width << "x" << c.Height;
}

// FFmpeg's mpeg4 aborts when the first slice's share of its packet buffer reaches 2^31 bits:
// no size the encoder takes may get such a plan.
TEST(EncoderThreads, NoPlanGivesTheFirstSliceMoreBufferThanFFmpegsBitWriterCounts) {
  // Each pair sets a size that aborted against a smaller one that encoded, with the same number of
  // slices. The estimate must rank them the same way to be of use as a limit in the loop below.
  EXPECT_GT(FirstSliceBufferBytes(8188, 5400, 2), FirstSliceBufferBytes(8188, 5376, 2));  // aborted, encoded
  EXPECT_GT(FirstSliceBufferBytes(8188, 8188, 3), FirstSliceBufferBytes(8188, 6600, 3));  // aborted, encoded
  constexpr int64_t kAborted = 268241800;  // 8188x5400 in 2 slices by this count
  for (int width : {8188, 6144, 4096, 2048})
    for (int height = 4; height <= 8188; height += 4) {
      const int slices = SliceThreads(width, height);
      ASSERT_GE(slices, 1);
      if (slices > 1) {
        // Plans with several slices must stay a fifth below the count that aborted, under
        // 214593440 bytes. The margin covers differences between this estimate and the buffer
        // FFmpeg really allots.
        ASSERT_LT(FirstSliceBufferBytes(width, height, slices), kAborted * 4 / 5) << width << "x" << height;
      }
    }
}
