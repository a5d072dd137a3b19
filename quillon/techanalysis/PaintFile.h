// The drawing file of one stock, P/Data/NN/paint/CODE.pnt: every drawing
// tool of the stock, all periods, as packed little-endian records after a
// 32-bit count. A record is 39 bytes, followed by a 51-byte NUL-filled text
// for text tools. The file is replaced through a temporary file, so a
// crash leaves the old drawings or the new ones.
#pragma once

#include "quillon/market/records/MarketRecords.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct PaintRecord39 {
  int32_t date1;
  double value1;
  int32_t date2;
  double value2;
  int32_t type;
  uint16_t paneKind;
  uint8_t period;
  uint32_t colour;
  uint32_t handleColour;
};
#pragma pack(pop)
static_assert(sizeof(PaintRecord39) == 39);
static_assert(offsetof(PaintRecord39, value1) == 4);
static_assert(offsetof(PaintRecord39, date2) == 12);
static_assert(offsetof(PaintRecord39, type) == 24);
static_assert(offsetof(PaintRecord39, paneKind) == 28);
static_assert(offsetof(PaintRecord39, period) == 30);
static_assert(offsetof(PaintRecord39, colour) == 31);
static_assert(offsetof(PaintRecord39, handleColour) == 35);

inline constexpr int kPaintTextType = 14;
inline constexpr size_t kPaintTextField = 51;  // 50 characters and a NUL
inline constexpr size_t kPaintTextMax = 50;

struct PaintEntry {
  PaintRecord39 record;
  std::string text;  // raw bytes of a text tool, at most 50
};

// The type a stored type is read as: 1-19 stay, 20 reads as 21, 21 as 22,
// anything else as 0.
int MapStoredPaintType(int32_t stored);
// Whether a type names a tool (1-19 but the parallel tool 5).
bool IsPaintToolType(int type);

std::vector<uint8_t> EncodePaintFile(const std::vector<PaintEntry>& entries);
// The entries up to the first record that is cut short; false when the
// file was damaged (a negative count, or fewer records than counted).
// Texts end at their NUL and never run past their field.
bool DecodePaintFile(const uint8_t* data, size_t length, std::vector<PaintEntry>& out);

// P/Data/NN/paint/CODE.pnt; empty when the code is not six ASCII letters
// or digits.
std::string PaintFilePath(const std::string& programFolder, const StockKey& stock);
// Reads the file; false when it cannot be opened or is damaged (the
// entries before the damage are kept).
bool ReadPaintFile(const std::string& path, std::vector<PaintEntry>& out);
// Replaces the file through a temporary file and a rename.
[[nodiscard]] bool WritePaintFile(const std::string& path, const std::vector<PaintEntry>& entries);
