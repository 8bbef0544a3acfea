#pragma once
// The LZW decoder of GIF image data, table-driven. It gives the very indices giflib's decoder
// gives, damaged data included (giflib stays the reference the tests and the fuzzer compare it
// with), but writes each string straight into place instead of through a stack one index at a
// time, or copies it from where the same string was written earlier in the same call. Reads only
// through the span it is given.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace framvex {

enum class TGifLzwStatus {
  Ok,         // every index asked for so far was decoded
  DataEnded,  // the bytes ran out (a file cut short)
  Damaged,    // an empty sub-block, the end code or a code that cannot be decoded came first
};

class TGifLzwDecoder {
public:
  // Data: the minimum code size byte, then the sub-blocks of the image data.
  explicit TGifLzwDecoder(std::span<const uint8_t> data);
  ~TGifLzwDecoder();
  TGifLzwDecoder(const TGifLzwDecoder&) = delete;
  TGifLzwDecoder& operator=(const TGifLzwDecoder&) = delete;

  // Decodes the next out.size() indices, continuing where the last call stopped. Returns how
  // many were written: fewer only when the data failed, after which Status() says why and
  // nothing more is decoded.
  size_t Decode(std::span<uint8_t> out);
  TGifLzwStatus Status() const { return FStatus; }

private:
  struct TTables;

  bool FetchCode(int& code);
  bool Refill();
  void Reset();
  int FirstOf(int code) const;
  void AddEntry(int code, int suffix);
  bool DecodeOddCode(int code, size_t& pos, std::span<uint8_t> out);
  void Emit(int code, int length, int extra, size_t& pos, std::span<uint8_t> out);
  size_t WrittenAt(int code) const;
  uint32_t Absolute(size_t pos) const;

  std::span<const uint8_t> FData;
  size_t FPos = 0;         // next byte of FData
  size_t FBlockLeft = 0;   // bytes of the current sub-block not yet taken
  uint64_t FBits = 0;      // taken bytes not yet used, lowest bit first
  int FBitCount = 0;
  TGifLzwStatus FInputEnd = TGifLzwStatus::Ok;  // why no more bytes can be taken
  TGifLzwStatus FStatus = TGifLzwStatus::Ok;

  int FMinCodeSize = 0;
  int FClearCode = 0;
  int FEndCode = 0;
  int FCodeBits = 0;
  int FRunningCode = 0;  // one past the entry the next code defines, plus one (as giflib counts)
  int FMaxCode = 0;      // the code width grows when FRunningCode passes this
  int FLastCode = 0;
  // Where the last code's string starts in this call's output, when it was written there whole:
  // the entry it defines next is that string plus one index, already in place beside it.
  size_t FLastAt = 0;
  bool FLastInOut = false;
  uint64_t FWritten = 0;    // indices given by all calls before this one
  uint64_t FCallStart = 0;  // FWritten when this call began
  std::unique_ptr<TTables> FTables;
};

}  // namespace framvex
