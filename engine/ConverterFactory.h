#pragma once
#include <memory>

#include "BaseImage2Video.h"

namespace framvex {

// The converter for a task's input, chosen by the file's content: GIFs get the GIF converter,
// everything else the still-picture converter.
std::unique_ptr<TBaseImage2Video> CreateConverter(const TConvertFlagV& flag, const TConfigFlagV& config);

}  // namespace framvex
