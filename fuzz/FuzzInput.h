#pragma once
// What the harnesses share: the input as a file (the readers under test open files by name)
// and as command-line words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzzing {

// Writes the input to this process's own scratch file and returns its name; the file is
// rewritten for every input, so the readers see exactly these bytes.
const std::string& InputAsFile(const uint8_t* data, size_t size, const std::string& extension);

// The input split at NUL bytes into words (an empty word where two NULs meet), at most 64.
std::vector<std::string> InputAsWords(const uint8_t* data, size_t size);

}  // namespace fuzzing
