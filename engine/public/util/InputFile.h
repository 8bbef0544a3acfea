#pragma once
// The engine hands this type or helper to its callers; the rest of contracts/ stays inside.
#include "../../../contracts/util/InputFile.h"
