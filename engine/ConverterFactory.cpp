/*
 * Gives the caller a new converter to own; whatever ImageType does not report as ikGIF falls
 * through to TImage2Video.
 */
#include "ConverterFactory.h"

#include "framvex/util/FileUtils.h"
#include "Gif2Video.h"
#include "Image2Video.h"

namespace framvex {

std::unique_ptr<TBaseImage2Video> CreateConverter(const TConvertFlagV& flag, const TConfigFlagV& config) {
  if (ImageType(flag.InputFile) == ikGIF) return std::make_unique<TGif2Video>(flag, config);
  return std::make_unique<TImage2Video>(flag, config);
}

}  // namespace framvex
