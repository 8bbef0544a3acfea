/*
 * Reads the size of a JPEG from its markers, decodes whole pictures to 32-bit and encodes bitmaps,
 * the last two through TurboJPEG. Handles and library buffers sit in unique_ptrs, because the
 * error paths leave by exception. The pixel limit is checked before a picture is allocated.
 * Decoding sends CMYK pictures through a buffer of their own, and tells harmless library warnings
 * from those that mean missing data.
 */
#include "JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "framvex/graphics/ImageIO.h"
#include "framvex/util/Errors.h"
#include "ImageLimits.h"

namespace framvex {

namespace {

struct TTurboJpegFree {
  void operator()(void* handle) const { tjDestroy(handle); }
};
using TTurboJpegPtr = std::unique_ptr<void, TTurboJpegFree>;

// The compressor allocates its output with the library's own allocator, so tjFree has to release
// it, not delete.
struct TTurboJpegBufferFree {
  void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

[[noreturn]] void RaiseBroken(const std::string& label, const std::string& what) {
  RaiseError(label + " is not a whole JPEG picture: " + what);
}

// A null handle asks for the library's general error, which is where a failed tjInit call leaves
// its reason.
std::string TurboJpegError(void* handle) { return tjGetErrorStr2(handle); }

bool IsFrameHeader(int marker) {
  // SOF0..SOF15 except DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// libjpeg leaves Adobe CMYK as stored (inverted: 255 = no ink), so each channel is the
// product of its own value and K.
void CmykToBgra(const uint8_t* cmyk, size_t pixelCount, uint8_t* bgra) {
  // Adding 127 before dividing by 255 rounds to the nearest level. Stored C 255, M 128, Y 0 with K
  // 200 becomes R 200, G 100, B 0.
  for (size_t i = 0; i < pixelCount; ++i, cmyk += 4, bgra += 4) {
    const unsigned k = cmyk[3];
    bgra[0] = static_cast<uint8_t>((cmyk[2] * k + 127) / 255);
    bgra[1] = static_cast<uint8_t>((cmyk[1] * k + 127) / 255);
    bgra[2] = static_cast<uint8_t>((cmyk[0] * k + 127) / 255);
    bgra[3] = 255;
  }
}

}  // namespace

// The stream must stand at the picture's first byte. The walk hops from segment to segment by
// their lengths until a frame header turns up, and ends in an error if the data runs out first.
TImageSize ReadJpegSize(std::istream& in, const std::string& label) {
  auto next = [&]() -> int {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) RaiseBroken(label, "the header ends early");
    return c;
  };
  // Two statements fix the reading order, high byte first; within one expression the order of the
  // two calls would be open.
  auto next16 = [&]() -> int {
    const int high = next();
    const int low = next();
    return (high << 8) | low;
  };
  if (next() != 0xFF) RaiseBroken(label, "the start marker is missing");
  if (next() != 0xD8) RaiseBroken(label, "the start marker is missing");
  for (;;) {
    if (next() != 0xFF) RaiseBroken(label, "a marker is damaged");
    int marker = next();
    while (marker == 0xFF) marker = next();  // fill bytes
    // These markers stand alone; taking the next two bytes as a length would swallow the following
    // marker.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
    // The end of the picture or the start of its scan data: a frame header has to come before
    // either.
    if (marker == 0xD9 || marker == 0xDA) RaiseBroken(label, "the frame header is missing");
    const int length = next16();
    // The length counts its own two bytes, so anything below 2 would make the seek below go
    // backwards.
    if (length < 2) RaiseBroken(label, "a marker is damaged");
    if (IsFrameHeader(marker)) {
      // 7 covers the fields read here: 2 bytes of length, 1 of precision, 2 of height and 2 of
      // width.
      if (length < 7) RaiseBroken(label, "the frame header is damaged");
      next();  // sample precision
      // The file stores height before width.
      const int height = next16();
      const int width = next16();
      if (width == 0 || height == 0) RaiseBroken(label, "its size " + SizeText(width, height) + " is not valid");
      if (!ImageSizeFits(width, height)) RaiseError(TooLargeText(label, width, height));
      return {width, height};
    }
    // A seek beyond the end of a file can succeed; the next read then reports the early end.
    in.seekg(length - 2, std::ios::cur);
    if (!in) RaiseBroken(label, "the header ends early");
  }
}

TBitmap DecodeJpeg(const uint8_t* data, size_t size, const std::string& label) {
  TTurboJpegPtr tj(tjInitDecompress());
  if (!tj) RaiseError(label + " cannot be read: " + TurboJpegError(nullptr));
  int width = 0, height = 0, subsampling = 0, colorspace = 0;
  if (tjDecompressHeader3(tj.get(), data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                          &colorspace) != 0)
    RaiseBroken(label, TurboJpegError(tj.get()));
  // A cut header can pass as a picture of no size: the library substitutes an end marker.
  if (width <= 0 || height <= 0) RaiseBroken(label, "the frame header is missing");
  if (!ImageSizeFits(width, height)) RaiseError(TooLargeText(label, width, height));

  // Makes the library give up on progressive pictures with an excessive number of scans, which
  // cost much time for few bytes.
  constexpr int kFlags = TJFLAG_LIMITSCANS;
  // A file that ends early decodes with made-up grey rows: refuse it. Other warnings (stray
  // bytes between markers, common in camera files) leave the picture whole.
  auto failed = [&](int result) {
    if (result == 0) return false;
    // Errors that are not warnings always fail. A warning fails just when its text tells of an
    // early end, so this depends on the library's wording.
    if (tjGetErrorCode(tj.get()) != TJERR_WARNING) return true;
    const std::string text = TurboJpegError(tj.get());
    return text.find("Premature end") != std::string::npos || text.find("ends prematurely") != std::string::npos;
  };
  TBitmap image(width, height, TPixelFormat::pf32bit);
  if (colorspace == TJCS_CMYK || colorspace == TJCS_YCCK) {
    // TurboJPEG does not convert CMYK pictures to BGRA itself, so they are unpacked here first and
    // converted afterwards.
    std::vector<uint8_t> cmyk(static_cast<size_t>(width) * height * 4, 0);
    if (failed(tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), cmyk.data(), width, width * 4, height,
                             TJPF_CMYK, kFlags)))
      RaiseBroken(label, TurboJpegError(tj.get()));
    CmykToBgra(cmyk.data(), static_cast<size_t>(width) * height, image.Data());
  } else if (failed(tjDecompress2(tj.get(), data, static_cast<unsigned long>(size), image.Data(), width,
                                  image.Stride(), height, TJPF_BGRA, kFlags))) {
    RaiseBroken(label, TurboJpegError(tj.get()));
  }
  return image;
}

std::vector<uint8_t> EncodeJpeg(const TBitmap& image, int quality) {
  if (image.Empty()) RaiseError("An empty picture cannot be saved as JPEG");
  TTurboJpegPtr tj(tjInitCompress());
  if (!tj) RaiseError("Cannot encode JPEG: " + TurboJpegError(nullptr));
  // JPEG has no transparency: the fourth byte of a 32-bit picture is skipped and its alpha is
  // lost.
  const int pixelFormat = image.Format() == TPixelFormat::pf24bit ? TJPF_BGR : TJPF_BGRA;
  const int clampedQuality = std::clamp(quality, 1, 100);  // TurboJPEG knows no quality 0
  // A null buffer lets the library allocate one of the size it needs.
  unsigned char* buffer = nullptr;
  unsigned long byteCount = 0;
  const int result = tjCompress2(tj.get(), image.Data(), image.Width(), image.Stride(), image.Height(),
                                 pixelFormat, &buffer, &byteCount, TJSAMP_420, clampedQuality, 0);
  // Takes ownership before the result is checked, so the buffer is released on failure too, and
  // when the copy below throws.
  const std::unique_ptr<unsigned char, TTurboJpegBufferFree> owned(buffer);
  if (result != 0) RaiseError("Cannot encode JPEG: " + TurboJpegError(tj.get()));
  return std::vector<uint8_t>(buffer, buffer + byteCount);
}

}  // namespace framvex
