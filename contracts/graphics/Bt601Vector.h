#pragma once
// The vector form of the exact BT.601 converter for B, G, R rows, where the processor has one
// (x86 with SSE4.1); the same arithmetic as the portable code, 16 pixels at a time.
#include <cstdint>

namespace framvex {

bool HasBt601Vector();

// Converts the leading whole blocks of 16 pixels of a row pair (Bottom may be Top, and
// LumaBottom null, for the last row of an odd height); returns how many pixels it did, a
// multiple of 16. Only call when HasBt601Vector().
int ConvertPairBgr24Vector(const uint8_t* top, const uint8_t* bottom, uint8_t* lumaTop, uint8_t* lumaBottom,
                           uint8_t* u, uint8_t* v, int width);

}  // namespace framvex
