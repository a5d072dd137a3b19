// The packed output buffer of a curve, as the panes read it, little-endian:
//    0  i32  R, number of records
//    4  i32  L, number of lines
//    8  i32  N, number of bars
//   12  i32  changed flag: 1 when built, cleared by the pane that computed
//            its value range from it
//   16  IndicatorRecord234 x R
//   16 + 234R   f32 x N x L  line values, line after line
//   then        u32 x N      bar times
//   then        i8 x N       signs: 1 rising bar, -1 falling, 0 flat
// The buffer is unaligned: values are copied out, never read in place.
#pragma once

#include "platform/ByteOrder.h"
#include "quillon/formula/IndicatorRecord234.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

constexpr size_t kOutputHeadSize = 16;
constexpr size_t kOutputChangedOffset = 12;

// Bytes an output buffer of R records, L lines and N bars needs, with the
// slack the buffer has always been allocated with.
constexpr size_t OutputCapacity(int records, int lines, int bars) {
  return (4 * static_cast<size_t>(lines) + 5) * static_cast<size_t>(bars) + 234 * static_cast<size_t>(records) + 250;
}

class IndicatorOutput {
 public:
  explicit IndicatorOutput(uint8_t* buffer) : buffer_(buffer) {}

  explicit operator bool() const { return buffer_ != nullptr; }
  int Records() const { return Int(0); }
  int Lines() const { return Int(4); }
  int Bars() const { return Int(8); }
  bool Changed() const { return Int(kOutputChangedOffset) != 0; }
  void ClearChanged() { platform::StoreLE<int32_t>(buffer_ + kOutputChangedOffset, 0); }

  IndicatorRecord234 Record(int i) const {
    IndicatorRecord234 record;
    std::memcpy(&record, buffer_ + kOutputHeadSize + sizeof(IndicatorRecord234) * i, sizeof(record));
    return record;
  }
  float Value(int line, int bar) const {
    return platform::LoadLE<float>(LinesStart() + 4 * (static_cast<size_t>(line) * Bars() + bar));
  }
  // One line's values, indexed by bar.
  struct LineValues {
    const IndicatorOutput* output;
    int line;
    float operator[](int bar) const { return output->Value(line, bar); }
  };
  LineValues Line(int line) const { return {this, line}; }
  uint32_t Time(int bar) const { return platform::LoadLE<uint32_t>(TimesStart() + 4 * static_cast<size_t>(bar)); }
  int Sign(int bar) const { return static_cast<int8_t>(TimesStart()[4 * static_cast<size_t>(Bars()) + bar]); }

 private:
  int Int(size_t offset) const { return platform::LoadLE<int32_t>(buffer_ + offset); }
  const uint8_t* LinesStart() const { return buffer_ + kOutputHeadSize + sizeof(IndicatorRecord234) * Records(); }
  const uint8_t* TimesStart() const { return LinesStart() + 4 * static_cast<size_t>(Lines()) * Bars(); }

  uint8_t* buffer_;
};
