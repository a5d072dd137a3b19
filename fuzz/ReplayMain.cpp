// Stands in for libFuzzer's driver where the compiler has none: feeds the
// target every file named on the command line (a folder gives each file in
// it, in name order) and the empty input, once each. A target that crashes,
// trips an assertion or a sanitizer on a seed fails the replay, so a seed
// corpus keeps the target building and passing in the ordinary test run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool Replay(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", file.c_str());
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A copy of exactly the file's bytes, so a read past its end is caught.
  const std::vector<uint8_t> input(bytes);
  LLVMFuzzerTestOneInput(input.data(), input.size());
  return true;
}

}  // namespace

// A folder of its own for the run, as the home, program folder and
// registry store: a replay never touches the user's own.
struct RunFolder {
  std::filesystem::path path;
  RunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-replay-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    path = pattern;
    setenv("HOME", path.c_str(), 1);
    setenv("HOLLIS_PROGRAM_DIR", path.c_str(), 1);
    setenv("HOLLIS_REGISTRY", (path / "registry.sqlite").c_str(), 1);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

int main(int argc, char** argv) {
  const RunFolder folder;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path named(argv[i]);
    if (!std::filesystem::is_directory(named)) {
      files.push_back(named);
      continue;
    }
    std::vector<std::filesystem::path> inside;
    for (const auto& entry : std::filesystem::directory_iterator(named))
      if (entry.is_regular_file()) inside.push_back(entry.path());
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }
  const uint8_t none = 0;
  LLVMFuzzerTestOneInput(&none, 0);
  for (const auto& file : files)
    if (!Replay(file)) return 1;
  std::printf("replayed %zu inputs\n", files.size() + 1);
  return 0;
}
