/*
 * Keeps password bytes XORed with a per-object random mask and edits them in place. An edit makes
 * room, unmasks all cells, moves them and masks them again; a read unmasks byte by byte into the
 * caller's string.
 */
#include "client/widgets/PasswordCells.h"

#include <cstring>
#include <random>
#include <string.h>

namespace widgets {

void WipeBytes(void* bytes, size_t length) {
  if (length != 0) explicit_bzero(bytes, length);
}

void WipeString(std::string& text) {
  WipeBytes(text.data(), text.size());
  text.clear();
}

CPasswordCells::CPasswordCells() {
  std::random_device random;
  for (uint8_t& byte : mask_) byte = static_cast<uint8_t>(random());
}

CPasswordCells::~CPasswordCells() {
  Clear();
  WipeBytes(mask_.data(), mask_.size());
}

// XOR undoes itself, so the same call masks and unmasks; every edit must call it in pairs.
void CPasswordCells::ToggleMask() {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] ^= mask_[i % mask_.size()];
}

void CPasswordCells::Reserve(size_t extra) {
  if (cells_.size() + extra <= cells_.capacity()) return;
  std::vector<uint8_t> larger;
  // Growth at least doubles: 32 full cells and one more give max(33, 64, 32) = 64.
  larger.reserve(std::max<size_t>({cells_.size() + extra, cells_.capacity() * 2, 32}));
  larger.assign(cells_.begin(), cells_.end());
  WipeBytes(cells_.data(), cells_.size());
  cells_.swap(larger);
}

bool CPasswordCells::Insert(size_t position, std::string_view characters) {
  if (position > cells_.size()) return false;
  // Done while the cells are masked, so the outgrown buffer never holds plain text and the resize
  // below does not reallocate.
  Reserve(characters.size());
  ToggleMask();
  const size_t tail = cells_.size() - position;
  cells_.resize(cells_.size() + characters.size());
  if (tail > 0) std::memmove(cells_.data() + position + characters.size(), cells_.data() + position, tail);
  if (!characters.empty()) std::memcpy(cells_.data() + position, characters.data(), characters.size());
  ToggleMask();
  return true;
}

bool CPasswordCells::Remove(size_t position, size_t count) {
  // Compared by subtraction, because position + count could overflow.
  if (position > cells_.size() || count > cells_.size() - position) return false;
  ToggleMask();
  const size_t tail = cells_.size() - position - count;
  std::memmove(cells_.data() + position, cells_.data() + position + count, tail);
  // Shrinking a vector leaves the old bytes in its buffer, so the freed tail is wiped first.
  WipeBytes(cells_.data() + cells_.size() - count, count);
  cells_.resize(cells_.size() - count);
  ToggleMask();
  return true;
}

void CPasswordCells::Clear() {
  WipeBytes(cells_.data(), cells_.size());
  cells_.clear();
}

void CPasswordCells::GetPlain(std::string& out) const {
  // Reserved up front so that push_back does not reallocate and leave plain characters in freed
  // memory.
  out.reserve(out.size() + cells_.size());
  for (size_t i = 0; i < cells_.size(); ++i) {
    out.push_back(static_cast<char>(cells_[i] ^ mask_[i % mask_.size()]));
  }
}

}  // namespace widgets
