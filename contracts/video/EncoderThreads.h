#pragma once
// How many slice threads an encoder that can only split frames into slices (FFmpeg's mpeg4,
// msmpeg4v2, mjpeg) gets: the cores of the process, shared between the encoders open at once (a
// batch converts side by side). The frame source's threads run at background priority, so the
// slices take the cores first and the source the time they leave while they wait for frames.

namespace framvex {

// Slice threads for a picture Height rows tall, when Cores are usable by the process and
// Encoders (this one included) are open. Measured in bench/: past eight slices the gain is
// small while each slice costs a little quality (0.25 dB at eight on a 640x480 clip).
int SliceThreads(int height, int cores, int encoders);

// Holds one place among the encoders open in this process while it lives.
class TOpenEncoder {
public:
  TOpenEncoder();
  ~TOpenEncoder();
  TOpenEncoder(const TOpenEncoder&) = delete;
  TOpenEncoder& operator=(const TOpenEncoder&) = delete;

  // The encoders open now, this one included.
  static int Count();
};

}  // namespace framvex
