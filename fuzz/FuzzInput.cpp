/*
 * Gives a fuzz harness its raw bytes either as a scratch file, one per extension and process, or
 * as a bounded word list.
 */
#include "FuzzInput.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <unistd.h>

namespace fuzzing {

const std::string& InputAsFile(const uint8_t* data, size_t size, const std::string& extension) {
  // Map nodes stay put, so a returned name remains valid when a later call adds another extension.
  static std::map<std::string, std::string> names;
  std::string& name = names[extension];
  if (name.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    name = std::string(tmp && *tmp ? tmp : "/tmp") + "/tolbex-fuzz-" + std::to_string(::getpid()) + extension;
  }
  std::FILE* file = std::fopen(name.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot write the scratch file " + name);
  if (size > 0 && std::fwrite(data, 1, size, file) != size) {
    std::fclose(file);
    throw std::runtime_error("cannot write the scratch file " + name);
  }
  std::fclose(file);
  return name;
}

std::vector<std::string> InputAsWords(const uint8_t* data, size_t size) {
  // Starting with one word means empty input yields a single empty word, not an empty list.
  std::vector<std::string> words(1);
  for (size_t i = 0; i < size && words.size() <= 64; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  // The 64th NUL opens a 65th word, which ends the loop and is dropped here.
  if (words.size() > 64) words.resize(64);
  return words;
}

}  // namespace fuzzing
