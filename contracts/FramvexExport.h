#pragma once
// The engine's library is built with hidden symbols: what its callers may use carries this mark.
#define FRAMVEX_API __attribute__((visibility("default")))
