#pragma once
// Reads a video back with FFmpeg's demuxer and decoder, independently of the encoder kit.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct TVideoStreamInfo {
  std::string CodecName;  // decoder's codec name, e.g. "mpeg4"
  uint32_t CodecTag = 0;  // FourCC as stored
  int Width = 0;
  int Height = 0;
  int FpsNum = 0, FpsDen = 1;
};

struct TAudioStreamInfo {
  bool Present = false;
  std::string CodecName;
  int SampleRate = 0;
  int Channels = 0;
  double DurationSeconds = 0;  // from the decoded samples
};

struct TProbedVideo {
  std::string FormatName;  // demuxer name, e.g. "avi"
  TVideoStreamInfo Video;
  TAudioStreamInfo Audio;
  double VideoDurationSeconds = 0;
  // Decoded frames as packed RGB24, Width * Height * 3 bytes each (only when asked for).
  std::vector<std::vector<uint8_t>> Frames;
  int64_t FrameCount = 0;
  int64_t VideoBytes = 0;                 // sum of the video packets' sizes
  std::vector<int64_t> KeyPacketIndices;  // video packets marked as keyframes, from 0
  // The finest and coarsest macroblock quantiser of each decoded frame, in the decoder's units
  // (FFmpeg's MPEG-4 Visual decoder gives twice the quantiser), where the decoder tells them;
  // empty otherwise.
  std::vector<std::pair<int, int>> FrameQuantisers;
};

// Throws std::runtime_error when the file cannot be read as a video.
TProbedVideo ProbeVideo(const std::string& fileName, bool keepFrames);

// PSNR in dB over two RGB24 buffers of the same size; 99 for identical ones.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace testsupport

namespace testsupport {
// PSNR of the BT.601 luma of two RGB24 buffers: what 4:2:0 video keeps at full resolution.
double PsnrLuma(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
}  // namespace testsupport
