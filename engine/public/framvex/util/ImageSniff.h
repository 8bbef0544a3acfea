#pragma once
#include <cstddef>
#include <cstdint>

namespace framvex {

// Picture kinds by content, as ImageType reports them.
enum TImageKind : int { ikUnknown = 0, ikBMP = 1, ikJPEG = 2, ikPNG = 5, ikGIF = 6 };

// How many leading bytes ImageKindOfBytes needs to tell every kind apart.
constexpr size_t kImageSignatureBytes = 8;

// The kind named by the signature at the start of Data; the one place that knows the signatures,
// so a file and the same bytes in memory are always judged alike.
int ImageKindOfBytes(const uint8_t* data, size_t size);

}  // namespace framvex
