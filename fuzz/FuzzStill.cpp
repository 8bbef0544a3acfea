// The still-picture loaders (BMP, JPEG, PNG, and a GIF's first frame) from a file and from
// memory, the size probe the task list uses, and the logo loader (those and TIFF).
#include <cstdint>
#include <vector>

#include "FuzzInput.h"
#include "LogoPicture.h"
#include "graphics/ImageIO.h"
#include "util/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const std::vector<uint8_t> bytes(data, data + size);
    framvex::LoadGPImageFromMemory(bytes);
  } catch (const framvex::EFramvexError&) {
  }
  const std::string& file = fuzzing::InputAsFile(data, size, ".pic");
  try {
    int width = 0;
    int height = 0;
    framvex::GPImageSize(file, width, height);
  } catch (const framvex::EFramvexError&) {
  }
  try {
    framvex::LoadGPImage(file);
  } catch (const framvex::EFramvexError&) {
  }
  try {
    framvex::LoadLogoPicture(file);
  } catch (const framvex::EFramvexError&) {
  }
  return 0;
}
