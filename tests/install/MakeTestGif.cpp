// Writes a small animated GIF for the installation test: make_test_gif FILE.
#include <cstdio>
#include <exception>

#include "TestSupport.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_gif FILE\n");
    return 2;
  }
  try {
    testsupport::MakeGif(argv[1], testsupport::SolidAnimation(48, 32, 6, 8, 1));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
