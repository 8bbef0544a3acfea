#pragma once
// How many slices (and slice threads) an encoder that can only split frames into slices
// (FFmpeg's mpeg4, msmpeg4v2, mjpeg) gets; the other encoders get as many threads. Slices and
// threads change the bytes, so they follow from the frame size alone: the same input and
// settings give the same file whatever the load, the cores, or the conversions running beside
// it. The frame source's threads run at background priority, so the slices take the cores
// first and the source the time they leave.
#include <cstdint>

namespace framvex {

// Slices for Width x Height frames: one per kMacroblocksPerSlice macroblocks, at least four
// macroblock rows each, at most eight (past eight the gain is small while each slice costs a
// little quality; bench/README.md has the figures), and never a first slice whose share of
// FFmpeg's packet buffer its bit writer cannot count (see FirstSliceBufferBytes): where more
// slices cannot make it small enough, one slice, which is never copied.
int SliceThreads(int width, int height);

// The bytes of FFmpeg's packet buffer (libavcodec's mpegvideo encoder) that the first of Slices
// slices of Width x Height frames writes into; the other slices' bits are copied after it.
int64_t FirstSliceBufferBytes(int width, int height, int slices);

}  // namespace framvex
