// Reading a whole file into memory in one call.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Reads a whole file, whatever the case of its path's components; false
// when it cannot be opened or read (a folder is not read).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace platform
