/*
 * Loads, measures and saves pictures by handing the work to the BMP, JPEG and PNG codecs. Loading
 * chooses the codec from the bytes themselves, never from the file name, while saving goes by the
 * requested kind. Files and memory blocks share one decoding path and differ in the label put into
 * error texts. Asking for a size decodes no pixels.
 */
#include "ImageIO.h"


#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <istream>

#include "BmpCodec.h"
#include "ImageLimits.h"
#include "JpegCodec.h"
#include "PngCodec.h"
#include "util/SystemErrorText.h"
#include "util/Errors.h"
#include "util/FileUtils.h"
#include "util/InputFile.h"

namespace framvex {

namespace {

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

[[noreturn]] void RaiseNotAPicture(const std::string& label, size_t size, int kind) {
  if (size == 0) RaiseError(label + " is empty, not a picture");
  if (kind == ikGIF) RaiseError(label + " is a GIF picture; only BMP, JPEG and PNG pictures load here");
  RaiseError(label + " is not a BMP, JPEG or PNG picture");
}

TBitmap DecodeAny(const uint8_t* data, size_t size, const std::string& label) {
  const int kind = ImageKindOfBytes(data, size);
  // Each case returns and the default raises, so control never runs off the end.
  switch (kind) {
    case ikBMP: return DecodeBmp(data, size, label);
    case ikJPEG: return DecodeJpeg(data, size, label);
    case ikPNG: return DecodePng(data, size, label);
    default: RaiseNotAPicture(label, size, kind);
  }
}

}  // namespace

TBitmap LoadGPImage(const std::string& fileName) {
  const std::vector<uint8_t> data = ReadWholeFile(fileName, kMaxImageFileBytes);
  return DecodeAny(data.data(), data.size(), Quoted(fileName));
}

TBitmap LoadGPImageFromMemory(const std::vector<uint8_t>& data) {
  return DecodeAny(data.data(), data.size(), "The picture data");
}

void GPImageSize(const std::string& fileName, int& width, int& height) {
  // The system's reason when it cannot be read.
  TInputFile file(fileName);
  __gnu_cxx::stdio_filebuf<char> buffer(file.Release(), std::ios::in | std::ios::binary);
  std::istream in(&buffer);
  const std::string label = Quoted(fileName);
  // 154 bytes: enough for BMP headers, while a JPEG's frame header may lie far behind other
  // segments and is searched for in the stream.
  uint8_t head[kBmpLongestHeaderBytes] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  const size_t got = static_cast<size_t>(in.gcount());
  const int kind = ImageKindOfBytes(head, got);
  TImageSize size;
  switch (kind) {
    case ikBMP: size = ReadBmpSize(head, got, label); break;
    case ikPNG: size = ReadPngSize(head, got, label); break;
    case ikJPEG:
      // A file shorter than the buffer leaves the stream failed, and seekg would then do nothing;
      // clear must come first.
      in.clear();
      in.seekg(0);
      size = ReadJpegSize(in, label);
      break;
    default: RaiseNotAPicture(label, got, kind);
  }
  // Assigned last, so the caller's variables keep their values when anything above raises.
  width = size.Width;
  height = size.Height;
}

void SaveGPImage(const TBitmap& image, const std::string& fileName, TGPImageType kind, int quality) {
  switch (kind) {
    case gitBMP: WriteFileBytes(fileName, EncodeBmp(image)); break;
    case gitPNG: WriteFileBytes(fileName, EncodePng(image)); break;
    // Callers pass the task's image format straight through, and any value other than BMP
    // and PNG names a ".jpg" file.
    default: WriteFileBytes(fileName, EncodeJpeg(image, quality)); break;
  }
}

}  // namespace framvex
