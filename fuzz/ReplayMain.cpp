// Runs a harness once on each file named (or each file of each folder named), without libFuzzer:
// the kept crash inputs and the seeds are replayed by every build's test suite, not only by a
// fuzzing build. Options (words starting with '-') are libFuzzer's and are ignored.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

bool RunOne(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "replay: cannot read %s\n", file.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::fprintf(stderr, "replay: %s\n", file.c_str());
  LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int ran = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word.starts_with("-")) continue;
    std::vector<fs::path> files;
    if (fs::is_directory(word)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(word))
        if (entry.is_regular_file()) files.push_back(entry.path());
    } else {
      files.emplace_back(word);
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      if (!RunOne(file)) return 1;
      ++ran;
    }
  }
  std::fprintf(stderr, "replay: %d inputs, none failed\n", ran);
  return 0;
}
