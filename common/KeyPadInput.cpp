/*
 * Shuffles the digits at construction, then turns pressed slots into characters at the end of
 * text_, ignoring slots outside 0..9.
 */
#include "common/KeyPadInput.h"

#include "common/RandomDraws.h"

KeyPadInput::KeyPadInput() : order_(ShuffledDigits()) {}

void KeyPadInput::PressSlot(int slot) {
  if (slot < 0 || slot > 9 || text_.size() >= maxLength_) return;
  text_ += static_cast<char>('0' + DigitOfSlot(slot));
}

bool KeyPadInput::Backspace() {
  if (text_.empty()) return false;
  text_.pop_back();
  return true;
}
