#include "GifImage.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "GifLzw.h"
#include "graphics/ImageLimits.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"

namespace framvex {

namespace {

// The file is held in memory while converting.
constexpr int64_t kMaxFileBytes = int64_t{2} << 30;

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

// giflib reads through this: an optional made-up prefix, then a span of the file's bytes,
// then an optional suffix.
struct TMemoryReader {
  const uint8_t* Prefix = nullptr;
  size_t PrefixSize = 0;
  const uint8_t* Data = nullptr;
  size_t DataSize = 0;
  const uint8_t* Suffix = nullptr;
  size_t SuffixSize = 0;
  size_t Pos = 0;  // over prefix + data + suffix

  size_t DataPos() const { return Pos < PrefixSize ? 0 : Pos - PrefixSize; }
};

int ReadMemory(GifFileType* gif, GifByteType* buffer, int length) {
  auto* r = static_cast<TMemoryReader*>(gif->UserData);
  int done = 0;
  while (done < length) {
    const uint8_t* src = nullptr;
    size_t available = 0;
    if (r->Pos < r->PrefixSize) {
      src = r->Prefix + r->Pos;
      available = r->PrefixSize - r->Pos;
    } else if (r->Pos < r->PrefixSize + r->DataSize) {
      src = r->Data + (r->Pos - r->PrefixSize);
      available = r->PrefixSize + r->DataSize - r->Pos;
    } else if (r->Pos < r->PrefixSize + r->DataSize + r->SuffixSize) {
      src = r->Suffix + (r->Pos - r->PrefixSize - r->DataSize);
      available = r->PrefixSize + r->DataSize + r->SuffixSize - r->Pos;
    } else {
      break;
    }
    const size_t n = std::min(available, static_cast<size_t>(length - done));
    std::memcpy(buffer + done, src, n);
    done += static_cast<int>(n);
    r->Pos += n;
  }
  return done;
}

std::string GifErrorText(int code) {
  const char* text = GifErrorString(code);
  return text ? text : "unknown giflib error";
}

std::shared_ptr<TGifPalette> MakePalette(const ColorMapObject* map) {
  auto palette = std::make_shared<TGifPalette>();
  palette->fill(0);
  if (map == nullptr) return palette;
  const int count = std::min(map->ColorCount, 256);
  for (int i = 0; i < count; ++i) {
    (*palette)[i * 4 + 0] = map->Colors[i].Blue;
    (*palette)[i * 4 + 1] = map->Colors[i].Green;
    (*palette)[i * 4 + 2] = map->Colors[i].Red;
  }
  return palette;
}

TGifRect Intersect(const TGifRect& r, int width, int height) {
  TGifRect v;
  v.Left = std::clamp(r.Left, 0, width);
  v.Top = std::clamp(r.Top, 0, height);
  const int right = std::clamp(r.Right(), 0, width);
  const int bottom = std::clamp(r.Bottom(), 0, height);
  v.Width = std::max(0, right - v.Left);
  v.Height = std::max(0, bottom - v.Top);
  return v;
}

// Reads the compressed data of the image just described, without decoding it.
bool SkipImageData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

// How one call for the next indices of a frame ended.
enum class TLineResult { Ok, DataEnded, Damaged };

// Decodes a frame's rows into the visible rectangle's indices, readLine filling the next
// indices of the frame in file order. False when the data ended before the last row.
template <typename TReadLine>
bool ReadRows(const TGifRect& desc, bool interlaced, const TGifRect& vis, std::vector<uint8_t>& pixels,
              bool knownWhole, TReadLine&& readLine) {
  pixels.assign(static_cast<size_t>(vis.Width) * vis.Height, 0);
  // A plain frame inside the screen decodes in one call, straight into place; what the data
  // reaches of a damaged one stays.
  if (knownWhole && !interlaced && vis.Left == desc.Left && vis.Top == desc.Top && vis.Width == desc.Width &&
      vis.Height == desc.Height) {
    return readLine(std::span<uint8_t>(pixels)) == TLineResult::Ok;
  }
  std::vector<uint8_t> line(static_cast<size_t>(std::max(desc.Width, 1)));
  const std::span<uint8_t> row = std::span<uint8_t>(line).first(static_cast<size_t>(desc.Width));
  // Rows arrive in file order; interlaced files store them in four passes.
  static const int kStart[] = {0, 4, 2, 1};
  static const int kStep[] = {8, 8, 4, 2};
  const int passes = interlaced ? 4 : 1;
  int rowsRead = 0;
  for (int pass = 0; pass < passes; ++pass) {
    const int start = interlaced ? kStart[pass] : 0;
    const int step = interlaced ? kStep[pass] : 1;
    for (int y = start; y < desc.Height; y += step) {
      std::fill(line.begin(), line.end(), 0);
      const TLineResult result = readLine(row);
      if (result != TLineResult::Ok) {
        // giflib reads past the last row's data to its block terminator and fails when a file
        // lacks it; a cut in the last row itself keeps what arrived of it.
        const bool lastRow = rowsRead == desc.Height - 1;
        if (!lastRow || result != TLineResult::DataEnded) return false;
      }
      ++rowsRead;
      const int screenY = desc.Top + y;
      if (screenY < vis.Top || screenY >= vis.Bottom() || vis.Width == 0) continue;
      std::copy_n(line.begin() + (vis.Left - desc.Left), vis.Width,
                  pixels.begin() + static_cast<ptrdiff_t>(screenY - vis.Top) * vis.Width);
    }
  }
  return true;
}

// Decodes one frame from its stored bytes with giflib, as a GIF of its own. False when it is
// not whole. KnownWhole: the frame's data was checked complete when loading.
bool DecodeStoredGiflib(const std::vector<uint8_t>& file, const TGIFSubImage& frame, size_t begin, size_t end,
                        std::vector<uint8_t>& pixels, bool knownWhole) {
  const TGifRect& b = frame.Bounds();
  const int screenW = std::clamp(b.Right(), 1, 65535);
  const int screenH = std::clamp(b.Bottom(), 1, 65535);
  const std::array<uint8_t, 13> prefix = {'G', 'I', 'F', '8', '9', 'a',
                                          static_cast<uint8_t>(screenW & 0xFF), static_cast<uint8_t>(screenW >> 8),
                                          static_cast<uint8_t>(screenH & 0xFF), static_cast<uint8_t>(screenH >> 8),
                                          0, 0, 0};
  // No trailer after the data: giflib would take it for image data where the file was cut.
  TMemoryReader reader;
  reader.Prefix = prefix.data();
  reader.PrefixSize = prefix.size();
  reader.Data = file.data() + begin;
  reader.DataSize = end - begin;
  int error = 0;
  TGifHandle gif(DGifOpen(&reader, ReadMemory, &error));
  if (!gif) return false;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR || record != IMAGE_DESC_RECORD_TYPE) return false;
  if (DGifGetImageDesc(gif.get()) == GIF_ERROR) return false;
  const GifImageDesc& desc = gif->Image;
  GifFileType* g = gif.get();
  return ReadRows(TGifRect{desc.Left, desc.Top, desc.Width, desc.Height}, desc.Interlace, frame.Visible(), pixels,
                  knownWhole, [g](std::span<uint8_t> out) {
                    if (DGifGetLine(g, out.data(), static_cast<int>(out.size())) != GIF_ERROR) return TLineResult::Ok;
                    return g->Error == D_GIF_ERR_READ_FAILED ? TLineResult::DataEnded : TLineResult::Damaged;
                  });
}

// The same with our own LZW decoder over the stored bytes.
bool DecodeStoredOwn(const std::vector<uint8_t>& file, const TGIFSubImage& frame, size_t codeBegin, size_t end,
                     std::vector<uint8_t>& pixels, bool knownWhole) {
  TGifLzwDecoder lzw(std::span<const uint8_t>(file).subspan(codeBegin, end - codeBegin));
  return ReadRows(frame.Bounds(), frame.Interlaced(), frame.Visible(), pixels, knownWhole,
                  [&lzw](std::span<uint8_t> out) {
                    if (lzw.Decode(out) == out.size()) return TLineResult::Ok;
                    return lzw.Status() == TGifLzwStatus::DataEnded ? TLineResult::DataEnded : TLineResult::Damaged;
                  });
}

}  // namespace

int TGIFSubImage::GetBounds(int index) const {
  switch (index) {
    case 1: return FBounds.Left;
    case 2: return FBounds.Top;
    case 3: return FBounds.Width;
    case 4: return FBounds.Height;
    default: return 0;
  }
}

bool TGIFImage::DecodeFrame(int index, std::vector<uint8_t>& pixels) const {
  const TGIFSubImage& frame = GetImage(index);
  if (frame.Visible().Empty() || frame.FDataEnd <= frame.FDataBegin) {
    pixels.assign(static_cast<size_t>(frame.Visible().Width) * frame.Visible().Height, 0);
    return true;
  }
  // Frames were checked when loading; damage inside the compressed data leaves the rows it
  // does not reach at index 0, as a browser shows them.
  return DecodeStoredOwn(FData, frame, frame.FCodeBegin, frame.FDataEnd, pixels, !frame.FLastDataUnterminated);
}

bool TGIFImage::DecodeFrameWithGiflib(int index, std::vector<uint8_t>& pixels) const {
  const TGIFSubImage& frame = GetImage(index);
  if (frame.Visible().Empty() || frame.FDataEnd <= frame.FDataBegin) {
    pixels.assign(static_cast<size_t>(frame.Visible().Width) * frame.Visible().Height, 0);
    return true;
  }
  return DecodeStoredGiflib(FData, frame, frame.FDataBegin, frame.FDataEnd, pixels, !frame.FLastDataUnterminated);
}

void TGIFImage::LoadFromFile(const std::string& fileName) {
  FFrames.clear();
  FTruncated = false;
  try {
    FData = ReadWholeFile(fileName, kMaxFileBytes);
  } catch (const EFramvexError& e) {
    RaiseError("Cannot open GIF: " + std::string(e.what()));
  }

  TMemoryReader reader;
  reader.Data = FData.data();
  reader.DataSize = FData.size();
  int error = 0;
  TGifHandle gif(DGifOpen(&reader, ReadMemory, &error));
  if (!gif) RaiseError("Cannot open GIF \"" + fileName + "\": " + GifErrorText(error));

  FWidth = gif->SWidth;
  FHeight = gif->SHeight;
  // Some writers leave the logical screen 0 x 0; browsers then take it from the frames.
  const bool screenFromFrames = FWidth <= 0 || FHeight <= 0;
  if (screenFromFrames) FWidth = FHeight = 0;
  int extentWidth = 0, extentHeight = 0;
  // Refused before any picture of that size exists.
  if (!screenFromFrames && !ImageSizeFits(FWidth, FHeight))
    RaiseError(TooLargeText("\"" + fileName + "\"", FWidth, FHeight, "screen"));
  const std::shared_ptr<const TGifPalette> globalPalette = MakePalette(gif->SColorMap);
  FBackgroundColor = 0;
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType c = gif->SColorMap->Colors[gif->SBackGroundColor];
    FBackgroundColor = RGBColor(c.Red, c.Green, c.Blue);
  }

  GraphicsControlBlock pendingGcb{};
  bool havePendingGcb = false;
  std::string failure;
  std::vector<uint8_t> scratch;

  for (bool done = false; !done && failure.empty();) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
      failure = GifErrorText(gif->Error);
      break;
    }
    switch (record) {
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
          failure = GifErrorText(gif->Error);
          break;
        }
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4) {
          if (DGifExtensionToGCB(block[0], block + 1, &pendingGcb) == GIF_OK) havePendingGcb = true;
        }
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
            failure = GifErrorText(gif->Error);
            break;
          }
        }
        break;
      }
      case IMAGE_DESC_RECORD_TYPE: {
        const size_t begin = reader.DataPos() - 1;  // the descriptor's separator byte
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
          failure = GifErrorText(gif->Error);
          break;
        }
        // giflib keeps a growing array of every descriptor read, copied on each frame: with a
        // million frames that is quadratic. Nothing here reads it.
        // It has read the minimum code size byte that starts the compressed data.
        const size_t codeBegin = reader.DataPos() - 1;
        GifFreeSavedImages(gif.get());
        gif->ImageCount = 0;  // the call leaves it, and the next descriptor would be stored past the end
        TGIFSubImage frame;
        const GifImageDesc& desc = gif->Image;
        frame.FBounds = TGifRect{desc.Left, desc.Top, desc.Width, desc.Height};
        if (screenFromFrames) {
          if (!frame.FBounds.Empty()) {
            extentWidth = std::max(extentWidth, frame.FBounds.Right());
            extentHeight = std::max(extentHeight, frame.FBounds.Bottom());
            if (!ImageSizeFits(extentWidth, extentHeight))
              RaiseError(TooLargeText("\"" + fileName + "\"", extentWidth, extentHeight, "screen"));
          }
          // Clipped once the extent of every frame is known.
          frame.FVisible = frame.FBounds;
        } else {
          frame.FVisible = Intersect(frame.FBounds, FWidth, FHeight);
        }
        frame.FInterlaced = desc.Interlace;
        frame.FLocalPalette = desc.ColorMap != nullptr;
        frame.FPalette = desc.ColorMap != nullptr ? MakePalette(desc.ColorMap) : globalPalette;
        if (havePendingGcb) {
          frame.FDelayCs = pendingGcb.DelayTime;
          frame.FDisposal = pendingGcb.DisposalMode;
          frame.FTransparentIndex = pendingGcb.TransparentColor;
        }
        havePendingGcb = false;
        pendingGcb = GraphicsControlBlock{};
        const bool chainWhole = SkipImageData(gif.get());
        frame.FDataBegin = begin;
        frame.FCodeBegin = codeBegin;
        frame.FDataEnd = reader.DataPos();
        if (!chainWhole) {
          // The data ran out: keep the frame only if its rows are all there.
          failure = GifErrorText(gif->Error);
          if (!frame.FBounds.Empty() && DecodeStoredGiflib(FData, frame, frame.FDataBegin, frame.FDataEnd, scratch, false)) {
            frame.FLastDataUnterminated = true;
            FFrames.push_back(std::move(frame));
          }
          break;
        }
        if (frame.FBounds.Empty()) frame.FDataEnd = frame.FDataBegin;  // nothing to decode
        if (static_cast<int64_t>(FFrames.size()) >= kMaxGifFrames) {
          RaiseError("\"" + fileName + "\" has more than " + std::to_string(kMaxGifFrames) +
                     " frames, more than can be converted");
        }
        FFrames.push_back(std::move(frame));
        break;
      }
      case TERMINATE_RECORD_TYPE:
        done = true;
        break;
      default:
        break;
    }
  }

  if (!failure.empty()) {
    if (FFrames.empty()) RaiseError("\"" + fileName + "\" is not a whole GIF: " + failure);
    FTruncated = true;  // keep the frames that arrived whole, as browsers show them
  }
  if (FFrames.empty()) RaiseError("\"" + fileName + "\" contains no picture");
  if (screenFromFrames) {
    FWidth = extentWidth;
    FHeight = extentHeight;
    if (FWidth <= 0 || FHeight <= 0) {
      RaiseError("\"" + fileName + "\" is not a usable GIF: its picture size " + std::to_string(FWidth) + " x " +
                 std::to_string(FHeight) + " is out of range");
    }
    for (TGIFSubImage& frame : FFrames) frame.FVisible = Intersect(frame.FBounds, FWidth, FHeight);
  }
}

bool GifScreenSize(const std::string& fileName, int& width, int& height) {
  int error = 0;
  int fd = -1;
  try {
    fd = TInputFile(fileName).Release();
  } catch (const std::exception&) {
    return false;
  }
  TGifHandle gif(DGifOpenFileHandle(fd, &error));  // closes Fd, even when it fails
  if (!gif) return false;
  width = gif->SWidth;
  height = gif->SHeight;
  if (width > 0 && height > 0) return true;
  gif.reset();
  // No screen in the header: the frames' extent, which only a whole read gives.
  try {
    TGIFImage whole;
    whole.LoadFromFile(fileName);
    width = whole.Width();
    height = whole.Height();
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace framvex
