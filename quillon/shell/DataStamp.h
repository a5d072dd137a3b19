// The data stamp Quillon.run of the program folder: "BUILD=<n>", the data
// build of the program that last went online. Data files of an older build
// are laid out differently and are deleted when the frame is created.
#pragma once

#include <string>

namespace shell {

inline constexpr char kDataStampFileName[] = "Quillon.run";
inline constexpr int kDataBuild = 20050201;

// 1 when the file is missing; otherwise the number after "BUILD=" of its
// first word when it is below `build`, else 0 (nothing to wipe).
int ReadDataStamp(const std::string& programFolder, int build);

// Deletes the files that builds up to `stamp` laid out differently: the
// K-line folders before 20030121, the information and base folders and
// the market files before 20030305, now.dat up to 20030919. The folders
// are those of the program folder. False when a file stays: its old
// layout would be read as this build's, so the stamp must not be renewed
// until a later start has wiped it.
[[nodiscard]] bool WipeOldData(const std::string& programFolder, int stamp);

// Writes "BUILD=<build>\n"; false when it cannot be written.
[[nodiscard]] bool WriteDataStamp(const std::string& programFolder, int build);

}  // namespace shell
