#include "EncoderThreads.h"

#include <algorithm>
#include <cstdint>

namespace framvex {

namespace {

constexpr int kMaxSlices = 8;
// A slice of fewer macroblock rows than this costs more in prediction across its edge than
// its thread saves.
constexpr int kMinRowsPerSlice = 4;
// Below this many macroblocks a frame (320x240 is 300) encodes on one thread in well under a
// millisecond: a second slice saves less than it costs in quality.
constexpr int kMacroblocksPerSlice = 256;

// libavcodec 59 (FFmpeg 5.1) sizes an mpegvideo packet as MAX_MB_BYTES + 100 bytes a
// macroblock plus 10000, and gives each slice the share of it of its rows. Its bit writer
// counts the room left in an int of bits, so after the first slice's share reaches 2^31 bits
// (256 MiB) copying the next slice's bits behind it fails an assertion and aborts the process
// (measured: 8188 pixels wide, 2 slices from 5400 rows, 3 slices at 8188). One slice is never
// copied. The first slice is kept well below that.
constexpr int64_t kPacketBytesPerMacroblock = 3100;
constexpr int64_t kPacketExtraBytes = 10000;
constexpr int64_t kMaxFirstSliceBytes = int64_t{200} << 20;

int MacroblockSpan(int pixels) { return (std::max(pixels, 0) + 15) / 16; }

}  // namespace

int64_t FirstSliceBufferBytes(int width, int height, int slices) {
  const int64_t columns = MacroblockSpan(width), rows = MacroblockSpan(height);
  if (rows == 0 || slices <= 0) return 0;
  const int64_t packet = columns * rows * kPacketBytesPerMacroblock + kPacketExtraBytes;
  // FFmpeg's split of the rows: slice I starts at (rows * I + slices / 2) / slices.
  const int64_t firstEnd = (rows + slices / 2) / slices;
  return packet * firstEnd / rows;
}

int SliceThreads(int width, int height) {
  const int columns = MacroblockSpan(width), rows = MacroblockSpan(height);
  const int64_t macroblocks = int64_t{columns} * rows;
  const int byRows = std::max(rows / kMinRowsPerSlice, 1);
  const int bySize = static_cast<int>(std::clamp<int64_t>(macroblocks / kMacroblocksPerSlice, 1, kMaxSlices));
  int slices = std::min(bySize, byRows);
  if (slices == 1) return 1;
  // More slices make the first one smaller; the rows-a-slice rule gives way to safety.
  for (; slices <= std::min(kMaxSlices, rows); ++slices)
    if (FirstSliceBufferBytes(width, height, slices) <= kMaxFirstSliceBytes) return slices;
  return 1;
}

}  // namespace framvex
