#include "GifImage.h"

#include <gif_lib.h>

#include <algorithm>

#include "util/Errors.h"

namespace framvex {

namespace {

// Logical screens beyond this many pixels are refused instead of allocating gigabytes.
constexpr int64_t kMaxScreenPixels = int64_t{1} << 28;

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifHandle = std::unique_ptr<GifFileType, TGifCloser>;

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

// Skips an image's compressed data without decoding it (frames of zero size).
bool SkipImageData(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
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

void TGIFImage::LoadFromFile(const std::string& fileName) {
  FFrames.clear();
  FTruncated = false;
  int error = 0;
  TGifHandle gif(DGifOpenFileName(fileName.c_str(), &error));
  if (!gif) RaiseError("Cannot open GIF \"" + fileName + "\": " + GifErrorText(error));

  FWidth = gif->SWidth;
  FHeight = gif->SHeight;
  if (FWidth <= 0 || FHeight <= 0 || int64_t{FWidth} * FHeight > kMaxScreenPixels) {
    RaiseError("\"" + fileName + "\" is not a usable GIF: its picture size " + std::to_string(FWidth) + " x " +
               std::to_string(FHeight) + " is out of range");
  }
  const std::shared_ptr<const TGifPalette> globalPalette = MakePalette(gif->SColorMap);
  FBackgroundColor = 0;
  if (gif->SColorMap != nullptr && gif->SBackGroundColor < gif->SColorMap->ColorCount) {
    const GifColorType c = gif->SColorMap->Colors[gif->SBackGroundColor];
    FBackgroundColor = RGBColor(c.Red, c.Green, c.Blue);
  }

  GraphicsControlBlock pendingGcb{};
  bool havePendingGcb = false;
  std::vector<GifPixelType> line;
  std::string failure;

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
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
          failure = GifErrorText(gif->Error);
          break;
        }
        TGIFSubImage frame;
        const GifImageDesc& desc = gif->Image;
        frame.FBounds = TGifRect{desc.Left, desc.Top, desc.Width, desc.Height};
        frame.FVisible = Intersect(frame.FBounds, FWidth, FHeight);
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

        if (desc.Width <= 0 || desc.Height <= 0) {
          if (!SkipImageData(gif.get())) {
            failure = GifErrorText(gif->Error);
            break;
          }
          FFrames.push_back(std::move(frame));
          break;
        }
        const TGifRect& vis = frame.FVisible;
        frame.FPixels.assign(static_cast<size_t>(vis.Width) * vis.Height, 0);
        line.resize(static_cast<size_t>(desc.Width));
        // Rows arrive in file order; interlaced files store them in four passes.
        static const int kStart[] = {0, 4, 2, 1};
        static const int kStep[] = {8, 8, 4, 2};
        const int passes = desc.Interlace ? 4 : 1;
        bool whole = true;
        bool lastRowUnterminated = false;
        for (int pass = 0; pass < passes && whole; ++pass) {
          const int start = desc.Interlace ? kStart[pass] : 0;
          const int step = desc.Interlace ? kStep[pass] : 1;
          for (int y = start; y < desc.Height; y += step) {
            if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
              // giflib reads past the last row's data to its block terminator and fails when a
              // file lacks it; the row itself was decoded, so the frame is whole.
              const bool lastRow = (pass == passes - 1) && y + step >= desc.Height;
              if (!lastRow || gif->Error != D_GIF_ERR_READ_FAILED) {
                whole = false;
                break;
              }
              lastRowUnterminated = true;
            }
            const int screenY = desc.Top + y;
            if (screenY < vis.Top || screenY >= vis.Bottom() || vis.Width == 0) continue;
            std::copy_n(line.begin() + (vis.Left - desc.Left), vis.Width,
                        frame.FPixels.begin() + static_cast<ptrdiff_t>(screenY - vis.Top) * vis.Width);
          }
        }
        if (!whole) {
          failure = GifErrorText(gif->Error);
          break;
        }
        FFrames.push_back(std::move(frame));
        if (lastRowUnterminated) failure = "the last frame's data is not terminated";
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
}

}  // namespace framvex

namespace framvex {

bool GifScreenSize(const std::string& fileName, int& width, int& height) {
  int error = 0;
  TGifHandle gif(DGifOpenFileName(fileName.c_str(), &error));
  if (!gif) return false;
  width = gif->SWidth;
  height = gif->SHeight;
  return true;
}

}  // namespace framvex
