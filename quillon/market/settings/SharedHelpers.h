// Free helpers that every part of the analysis program uses: the program
// folder and its subfolders, fixed-width text fields, the price-decimals
// rule and the range scan of chart values. The drawing helpers are in
// quillon/uikit/DrawHelpers.h, the scheme accessors in FontColor.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The folder of the running program (HOLLIS_PROGRAM_DIR when set), without
// a trailing separator.
std::string GetProgramFolder();

// Creates every missing folder of a path relative to the program folder,
// given with backslashes or slashes ("\config\fontcolor\"); false when one
// cannot be created.
bool MakeFolderPath(const std::string& relativePath);

// Deletes the files of the folder of that name below the current directory
// whose names are longer than 3 characters, then the folder itself (which
// stays when anything is left in it). false when one of those files stays
// (traced); the others still go.
[[nodiscard]] bool DeleteDataFolder(const std::string& name);

// Copies at most n characters of a fixed-width field, stopping at a NUL,
// and terminates the copy: the buffer holds n + 1 characters.
void CopyFixedString(char* buffer, const char* field, std::size_t n);

// 3 when the value-2 bit of a stock's flags byte is set, else 2.
inline int GetPriceDecimals(std::uint8_t flags) { return (flags & 2) ? 3 : 2; }

// Scans values[first, end), ignoring zeros: returns the larger of highest
// and the greatest value, and lowers lowest to the least value. The values
// are anything indexed by position: an array, or a view of a record buffer.
template <typename Values, typename T>
T GetNonZeroRange(const Values& values, int first, int end, T highest, T& lowest) {
  for (int i = first; i < end; ++i) {
    const T value = values[i];
    if (value == 0) continue;
    if (value > highest) highest = value;
    if (value < lowest) lowest = value;
  }
  return highest;
}
