/*
 * Moves numbers between GMP and big-endian byte strings.
 */
#include "common/BigNumber.h"

#include <cstring>

void BigNumber::FromBytes(std::span<const uint8_t> bytes) {
  if (bytes.empty()) {
    mpz_set_ui(value_, 0);
    return;
  }
  mpz_import(value_, bytes.size(), 1, 1, 1, 0, bytes.data());
}

bool BigNumber::ToBytes(std::span<uint8_t> out) const {
  if (mpz_sgn(value_) < 0) return false;
  // GMP reports one digit for zero, so zero is given size 0 and leaves only padding.
  const size_t size = mpz_sgn(value_) == 0 ? 0 : (mpz_sizeinbase(value_, 2) + 7) / 8;
  if (size > out.size()) return false;
  std::memset(out.data(), 0, out.size() - size);
  // Right-aligned: 256 in four bytes is 00 00 01 00.
  if (size > 0) mpz_export(out.data() + (out.size() - size), nullptr, 1, 1, 1, 0, value_);
  return true;
}
