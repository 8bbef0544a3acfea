#pragma once
// The engine's library is built with hidden symbols: what its callers may use carries this mark.
#define FRAMVEX_API __attribute__((visibility("default")))
// For the private members of a class clients derive from (the class itself is exported).
#define FRAMVEX_HIDDEN __attribute__((visibility("hidden")))
