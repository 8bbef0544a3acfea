#include "framvex/Gif2VideoClass.h"

namespace framvex {

// The project's version, handed over by the build.
const char* FramvexVersion() { return FRAMVEX_VERSION; }

}  // namespace framvex
