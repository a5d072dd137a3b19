// The characters of a password box, kept masked: the byte at position i
// holds the character XOR a random mask byte of position i mod 32, so the
// plain password is never in memory longer than an edit or a read needs.
// Every byte given up (a removed cell, an outgrown buffer, the mask at the
// end) is wiped with a wipe the compiler keeps.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace widgets {

// Zero-fills the bytes in a way the compiler does not drop.
void WipeBytes(void* bytes, size_t length);
// Wipes the string's characters and empties it.
void WipeString(std::string& text);

class CPasswordCells {
 public:
  CPasswordCells();
  ~CPasswordCells();
  CPasswordCells(const CPasswordCells&) = delete;
  CPasswordCells& operator=(const CPasswordCells&) = delete;

  size_t Count() const { return cells_.size(); }
  // Inserts the characters at `position`; nothing happens when it lies
  // beyond the count.
  bool Insert(size_t position, std::string_view characters);
  // Removes `count` cells from `position`; nothing happens unless they all
  // exist.
  bool Remove(size_t position, size_t count);
  void Clear();
  // Writes the plain password into `out` (which the caller wipes).
  void GetPlain(std::string& out) const;

 private:
  void ToggleMask();
  // Room for `extra` more cells without leaving an unwiped copy behind.
  void Reserve(size_t extra);

  std::array<uint8_t, 32> mask_{};
  std::vector<uint8_t> cells_;
};

}  // namespace widgets
