// Stand-in programs for tests of what the program starts: each writes its
// argument count and its arguments, one a line, into one FIFO; reading the
// FIFO to its end waits for the program without a sleep. While the object
// lives, PATH finds the stand-ins first, or only them.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testing/TestSupport.h"

namespace hollis::test {

class StandInPrograms {
 public:
  enum class Path { kFirst, kOnly };

  explicit StandInPrograms(Path path = Path::kFirst)
      : folder_(MakeTempDir("standin")), fifo_(folder_ + "/fifo"), savedPath_(std::getenv("PATH")) {
    EXPECT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
    const std::string search = path == Path::kOnly ? folder_ : folder_ + ":" + savedPath_;
    setenv("PATH", search.c_str(), 1);
  }
  ~StandInPrograms() { setenv("PATH", savedPath_.c_str(), 1); }
  StandInPrograms(const StandInPrograms&) = delete;
  StandInPrograms& operator=(const StandInPrograms&) = delete;

  // A stand-in named `name` in the folder; its full path.
  std::string Add(const std::string& name) {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << fifo_ << "'\n";
    EXPECT_EQ(chmod(path.c_str(), 0700), 0);
    return path;
  }
  // What the next stand-in to run writes: "<count>\n<arg>\n...".
  std::string Started() const {
    std::ifstream in(fifo_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_, fifo_, savedPath_;
};

}  // namespace hollis::test
