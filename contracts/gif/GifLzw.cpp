#include "GifLzw.h"

#include <algorithm>
#include <cstring>

namespace framvex {

namespace {

constexpr int kMaxCode = 4095;       // codes are at most 12 bits
constexpr int kMaxCodeBits = 12;
constexpr int kRunningLimit = 4097;  // the running count stops here: a full table stays as it is
constexpr int kNoCode = 4098;        // an entry not defined (yet)
constexpr int kMaxStack = 4095;      // giflib's limit on one string of a damaged table
constexpr uint32_t kNotWritten = UINT32_MAX;
constexpr size_t kNowhere = SIZE_MAX;

}  // namespace

struct TGifLzwDecoder::TTables {
  struct TEntry {
    uint16_t Prefix;
    uint8_t Suffix;
    uint8_t First;  // the first index of the string, valid where Length is
  };
  std::array<TEntry, kMaxCode + 1> Entry;
  // The string's length; 0 where the entry is not defined or its chain of prefixes was not
  // wholly defined when it was made (only damaged data does that: such codes take the slow way).
  std::array<uint16_t, kMaxCode + 1> Length;
  // Where the string of a code (one whose Length is known) was last written whole, counted in
  // indices from the first Decode call; kNotWritten when unknown.
  std::array<uint32_t, kMaxCode + 1> At;
  // The end of a string that did not fit into the caller's buffer, given on the next call.
  std::array<uint8_t, kMaxCode + 1> Spill;
  size_t SpillPos = 0;
  size_t SpillEnd = 0;
  std::array<uint8_t, kMaxCode + 1> Stack;
};

TGifLzwDecoder::TGifLzwDecoder(std::span<const uint8_t> data) : FData(data), FTables(std::make_unique<TTables>()) {
  if (FData.empty()) {
    FStatus = TGifLzwStatus::DataEnded;
    return;
  }
  const int minCodeSize = FData[0];
  FPos = 1;
  if (minCodeSize > 8) {
    FStatus = TGifLzwStatus::Damaged;
    return;
  }
  FMinCodeSize = minCodeSize;
  FClearCode = 1 << minCodeSize;
  FEndCode = FClearCode + 1;
  // Undefined entries must read as such before any clear code; suffixes of undefined entries are
  // only ever read on the way to an error.
  for (auto& e : FTables->Entry) e = {static_cast<uint16_t>(kNoCode), 0, 0};
  Reset();
}

TGifLzwDecoder::~TGifLzwDecoder() = default;

void TGifLzwDecoder::Reset() {
  for (auto& e : FTables->Entry) e.Prefix = kNoCode;
  FTables->Length.fill(0);
  FTables->At.fill(kNotWritten);
  FRunningCode = FEndCode + 1;
  FCodeBits = FMinCodeSize + 1;
  FMaxCode = 1 << FCodeBits;
  FLastCode = kNoCode;
}

// Takes whole sub-blocks only: a block the data does not hold to its end gives nothing, and why
// the bytes stopped is told only when a code needs them.
bool TGifLzwDecoder::Refill() {
  while (FBitCount <= 56) {
    if (FBlockLeft == 0) {
      if (FInputEnd != TGifLzwStatus::Ok) break;
      if (FPos >= FData.size()) {
        FInputEnd = TGifLzwStatus::DataEnded;
        break;
      }
      const size_t count = FData[FPos];
      if (count == 0) {
        FInputEnd = TGifLzwStatus::Damaged;  // the terminator before the end code
        break;
      }
      if (FData.size() - FPos - 1 < count) {
        FInputEnd = TGifLzwStatus::DataEnded;
        break;
      }
      ++FPos;
      FBlockLeft = count;
    }
    // Within the block checked above.
    const size_t take = std::min(FBlockLeft, static_cast<size_t>((64 - FBitCount) / 8));
    for (const uint8_t byte : FData.subspan(FPos, take)) {
      FBits |= uint64_t{byte} << FBitCount;
      FBitCount += 8;
    }
    FPos += take;
    FBlockLeft -= take;
  }
  return FBitCount >= FCodeBits;
}

bool TGifLzwDecoder::FetchCode(int& code) {
  if (FBitCount < FCodeBits && !Refill()) {
    FStatus = FInputEnd;
    return false;
  }
  code = static_cast<int>(FBits & ((uint64_t{1} << FCodeBits) - 1));
  FBits >>= FCodeBits;
  FBitCount -= FCodeBits;
  // The width grows one code late, as every GIF encoder expects.
  if (FRunningCode < kRunningLimit && ++FRunningCode > FMaxCode && FCodeBits < kMaxCodeBits) {
    FMaxCode <<= 1;
    ++FCodeBits;
  }
  return true;
}

// The first index of a code's string, walked as giflib walks it: with a limit, because a
// damaged table can hold loops, and NoCode where the chain meets an undefined entry.
int TGifLzwDecoder::FirstOf(int code) const {
  for (int steps = 0; code > FClearCode && steps <= kMaxCode; ++steps) {
    if (code > kMaxCode) return kNoCode;
    code = FTables->Entry[static_cast<size_t>(code)].Prefix;
  }
  return code;
}

// Defines the next entry as the last code's string plus one index.
void TGifLzwDecoder::AddEntry(int code, int suffix) {
  const int next = FRunningCode - 2;
  if (FLastCode == kNoCode || next > kMaxCode) return;
  TTables& t = *FTables;
  auto& e = t.Entry[static_cast<size_t>(next)];
  if (e.Prefix != kNoCode) return;  // a full table
  e.Prefix = static_cast<uint16_t>(FLastCode);
  // The suffix depends on the chain only for damaged data, where it may pass through this entry.
  if (suffix < 0) suffix = FirstOf(code == next ? FLastCode : code);
  e.Suffix = static_cast<uint8_t>(suffix);
  const auto last = static_cast<size_t>(FLastCode);
  if (FLastCode < FClearCode) {
    t.Length[static_cast<size_t>(next)] = 2;
    e.First = static_cast<uint8_t>(FLastCode);
  } else if (t.Length[last] != 0) {
    t.Length[static_cast<size_t>(next)] = static_cast<uint16_t>(t.Length[last] + 1);
    e.First = t.Entry[last].First;
  } else {
    t.Length[static_cast<size_t>(next)] = 0;
    return;
  }
  // The last string followed by the first index of this code's: both lie side by side in the
  // output when the last one was written there whole.
  t.At[static_cast<size_t>(next)] = FLastInOut ? Absolute(FLastAt) : kNotWritten;
}

uint32_t TGifLzwDecoder::Absolute(size_t pos) const {
  const uint64_t at = FCallStart + pos;
  return at < kNotWritten ? static_cast<uint32_t>(at) : kNotWritten;
}

// Where in this call's output the string of a code lies whole, or kNowhere.
size_t TGifLzwDecoder::WrittenAt(int code) const {
  const uint32_t at = FTables->At[static_cast<size_t>(code)];
  if (at == kNotWritten || at < FCallStart) return kNowhere;
  return static_cast<size_t>(at - FCallStart);
}

// Writes the string of a code whose chain is wholly defined (length indices, a literal when 1),
// then extra when it is an index.
void TGifLzwDecoder::Emit(int code, int length, int extra, size_t& pos, std::span<uint8_t> out) {
  TTables& t = *FTables;
  const size_t n = static_cast<size_t>(length) + (extra >= 0 ? 1 : 0);
  const bool fits = out.size() - pos >= n;
  const size_t from = fits ? WrittenAt(code) : kNowhere;
  if (from != kNowhere) {
    // Written earlier, so it ends at or before pos: the two do not overlap.
    std::memcpy(out.data() + pos, out.data() + from, static_cast<size_t>(length));
    if (extra >= 0) out[pos + static_cast<size_t>(length)] = static_cast<uint8_t>(extra);
    t.At[static_cast<size_t>(code)] = Absolute(pos);
    pos += n;
    return;
  }
  const std::span<uint8_t> dst = fits ? out.subspan(pos, n) : std::span<uint8_t>(t.Spill).first(n);
  size_t i = n;
  if (extra >= 0) dst[--i] = static_cast<uint8_t>(extra);
  int c = code;
  while (i > 1) {
    const auto& e = t.Entry[static_cast<size_t>(c)];
    dst[--i] = e.Suffix;
    c = e.Prefix;
  }
  dst[0] = static_cast<uint8_t>(c);
  if (fits) {
    if (code > FClearCode) t.At[static_cast<size_t>(code)] = Absolute(pos);
    pos += n;
    return;
  }
  const size_t room = out.size() - pos;
  std::copy_n(t.Spill.begin(), room, out.begin() + static_cast<ptrdiff_t>(pos));
  pos = out.size();
  t.SpillPos = room;
  t.SpillEnd = n;
}

// A code of damaged data (beyond the next entry, or over a chain that is not wholly defined),
// decoded step by step as giflib does, so that both give the same indices. False when giflib
// gives up on it.
bool TGifLzwDecoder::DecodeOddCode(int code, size_t& pos, std::span<uint8_t> out) {
  TTables& t = *FTables;
  const int next = FRunningCode - 2;
  // The entry made here need not be the last string plus what follows it in the output.
  FLastInOut = false;
  size_t sp = 0;
  int prefix = code;
  if (t.Entry[static_cast<size_t>(code)].Prefix == kNoCode) {
    prefix = FLastCode;
    const auto suffix = static_cast<uint8_t>(FirstOf(code == next ? FLastCode : code));
    t.Entry[static_cast<size_t>(next)].Suffix = suffix;
    t.Stack[sp++] = suffix;
  }
  while (sp < kMaxStack && prefix > FClearCode && prefix <= kMaxCode) {
    const auto& e = t.Entry[static_cast<size_t>(prefix)];
    t.Stack[sp++] = e.Suffix;
    prefix = e.Prefix;
  }
  if (sp >= kMaxStack || prefix > kMaxCode) return false;
  t.Stack[sp++] = static_cast<uint8_t>(prefix);
  size_t done = 0;
  while (done < sp && pos < out.size()) out[pos++] = t.Stack[sp - 1 - done++];
  if (done < sp) {
    for (size_t k = 0; done + k < sp; ++k) t.Spill[k] = t.Stack[sp - 1 - done - k];
    t.SpillPos = 0;
    t.SpillEnd = sp - done;
  }
  AddEntry(code, -1);
  return true;
}

size_t TGifLzwDecoder::Decode(std::span<uint8_t> out) {
  if (FStatus != TGifLzwStatus::Ok) return 0;
  TTables& t = *FTables;
  size_t pos = 0;
  // Places written by earlier calls are in the caller's earlier buffers, out of reach.
  FCallStart = FWritten;
  FLastInOut = false;
  while (t.SpillPos < t.SpillEnd && pos < out.size()) out[pos++] = t.Spill[t.SpillPos++];
  while (pos < out.size()) {
    const size_t start = pos;
    bool whole = true;
    int code = 0;
    if (!FetchCode(code)) break;
    if (code == FEndCode) {
      FStatus = TGifLzwStatus::Damaged;  // the end code before the last index
      break;
    }
    if (code == FClearCode) {
      Reset();
      continue;
    }
    const auto index = static_cast<size_t>(code);
    if (code < FClearCode) {
      out[pos++] = static_cast<uint8_t>(code);
      AddEntry(code, code);
    } else if (t.Length[index] != 0) {
      Emit(code, t.Length[index], -1, pos, out);
      AddEntry(code, t.Entry[index].First);
    } else if (code == FRunningCode - 2 && t.Entry[index].Prefix == kNoCode && FLastCode != kNoCode &&
               (FLastCode < FClearCode || t.Length[static_cast<size_t>(FLastCode)] != 0)) {
      // The entry this very code defines: the last string plus its own first index.
      const auto last = static_cast<size_t>(FLastCode);
      const int first = FLastCode < FClearCode ? FLastCode : t.Entry[last].First;
      t.Entry[index].Suffix = static_cast<uint8_t>(first);
      Emit(FLastCode, FLastCode < FClearCode ? 1 : t.Length[last], first, pos, out);
      AddEntry(code, first);
    } else if (!DecodeOddCode(code, pos, out)) {
      FStatus = TGifLzwStatus::Damaged;
      break;
    } else {
      whole = false;  // damaged data: its strings are not worth finding again
    }
    FLastCode = code;
    FLastAt = start;
    FLastInOut = whole && t.SpillPos >= t.SpillEnd;
  }
  FWritten += pos;
  return pos;
}

}  // namespace framvex
