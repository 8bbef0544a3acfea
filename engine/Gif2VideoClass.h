#pragma once
// Public interface of the conversion engine Framvex.

namespace framvex {

const char* FramvexVersion();

}  // namespace framvex
