// A GMP integer that frees itself, with the big-endian byte conversions
// the RSA code needs.
#pragma once

#include <gmp.h>

#include <cstdint>
#include <span>

class BigNumber {
 public:
  BigNumber() { mpz_init(value_); }
  ~BigNumber() { mpz_clear(value_); }
  BigNumber(const BigNumber&) = delete;
  BigNumber& operator=(const BigNumber&) = delete;

  // Lets a BigNumber stand wherever GMP takes an mpz_t.
  operator mpz_ptr() { return value_; }
  operator mpz_srcptr() const { return value_; }
  // For GMP's macros (mpz_sgn, mpz_odd_p, mpz_cmp_ui), which want a pointer.
  mpz_srcptr get() const { return value_; }

  // Reads the bytes as an unsigned big-endian number.
  void FromBytes(std::span<const uint8_t> bytes);
  // Writes the number big-endian, left-padded with zeros to fill `out`.
  // False, with `out` untouched, when the number is negative or does not fit.
  bool ToBytes(std::span<uint8_t> out) const;

 private:
  mpz_t value_;
};
