#include "Gif2VideoClass.h"

namespace framvex {

const char* FramvexVersion() { return "1.0.0"; }

}  // namespace framvex
