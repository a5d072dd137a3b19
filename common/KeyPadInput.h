// What the soft key pad holds: its shuffled digit order and the text
// entered so far, at most the maximum length.
#pragma once

#include <array>
#include <string>

class KeyPadInput {
 public:
  static constexpr size_t kDefaultMaxLength = 12;

  // Shuffles the digits from the strong random source.
  KeyPadInput();

  // The digit that the key labelled n (0..9) in the layout shows.
  int DigitOfSlot(int slot) const { return order_[static_cast<size_t>(slot)]; }
  void SetMaxLength(size_t length) { maxLength_ = length; }
  size_t MaxLength() const { return maxLength_; }

  // The key of a slot: appends its digit unless the text is full.
  void PressSlot(int slot);
  void Clear() { text_.clear(); }
  // False when there was nothing to remove.
  bool Backspace();
  const std::string& Text() const { return text_; }

 private:
  std::array<int, 10> order_;
  size_t maxLength_ = kDefaultMaxLength;
  std::string text_;
};
