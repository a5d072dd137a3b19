// The folder a fuzz target writes its files in: made afresh under the
// system's temporary folder the first time it is asked for, and removed
// with everything in it when the process ends normally (libFuzzer ends a
// bounded run with exit()). A crash leaves it behind with the files that
// led there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

class FuzzFolder {
 public:
  explicit FuzzFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The process's one folder, named after the target.
inline const std::string& TargetFolder(const std::string& target) {
  static const FuzzFolder folder(target);
  return folder.Path();
}

}  // namespace fuzz
