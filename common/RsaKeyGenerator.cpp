#include "common/RsaKeyGenerator.h"

#include <cstring>

#include "common/BigNumber.h"
#include "common/CryptRandom.h"

namespace {

constexpr unsigned long kPublicExponent = 65537;
constexpr size_t kPrimeBytes = kRsaModulusSize / 2;

// A random prime of exactly 512 bits whose top two bits are set, so that
// the product of two of them has exactly 1024 bits.
bool RandomPrime(BigNumber& prime) {
  uint8_t bytes[kPrimeBytes];
  do {
    if (RandomBytes(bytes) != 0) return false;
    bytes[0] |= 0xC0;
    prime.FromBytes(bytes);
    mpz_nextprime(prime, prime);
  } while (mpz_sizeinbase(prime, 2) != kPrimeBytes * 8);
  return true;
}

// The number in its shortest big-endian form at the start of the field.
bool StorePart(RsaKeyPart& part, const BigNumber& value, int32_t minLength, int32_t maxLength) {
  const int32_t length = int32_t((mpz_sizeinbase(value, 2) + 7) / 8);
  if (length < minLength || length > maxLength) return false;
  part.length = length;
  return value.ToBytes(std::span<uint8_t>(part.number, size_t(length)));
}

// One attempt from two fresh primes; false when a number falls outside the
// stored ranges (rare), and the caller draws again.
bool TryKeyPair(RsaPrivateKeyBlob& out, bool& randomFailed) {
  BigNumber p, q, e, n, phi, pMinus1, qMinus1, d, dP, dQ, coefficient, gcd;
  if (!RandomPrime(p) || !RandomPrime(q)) {
    randomFailed = true;
    return false;
  }
  if (mpz_cmp(p, q) == 0) return false;
  if (mpz_cmp(p, q) > 0) mpz_swap(p, q);
  mpz_set_ui(e, kPublicExponent);
  mpz_sub_ui(pMinus1, p, 1);
  mpz_sub_ui(qMinus1, q, 1);
  mpz_mul(phi, pMinus1, qMinus1);
  if (mpz_invert(d, e, phi) == 0) return false;
  mpz_mod(dP, d, pMinus1);
  mpz_mod(dQ, d, qMinus1);
  if (mpz_invert(coefficient, p, q) == 0) return false;
  mpz_mul(n, p, q);

  std::memset(&out, 0, sizeof out);
  RsaPublicKeyBlob& pub = out.publicKey;
  pub.modulusLength = int32_t(kRsaModulusSize);
  if (!n.ToBytes(pub.modulus)) return false;
  pub.exponentLength = 3;
  pub.exponent[0] = uint8_t(kPublicExponent >> 16);
  pub.exponent[1] = uint8_t(kPublicExponent >> 8);
  pub.exponent[2] = uint8_t(kPublicExponent);
  return StorePart(out.privateExponent, d, 100, 128) && StorePart(out.primeP, p, 40, 65) &&
         StorePart(out.primeQ, q, 40, 65) && StorePart(out.coefficient, coefficient, 40, 65) &&
         StorePart(out.exponentP, dP, 40, 65) && StorePart(out.exponentQ, dQ, 40, 65);
}

}  // namespace

int GenerateRsaKeyPair(RsaPrivateKeyBlob& out) {
  bool randomFailed = false;
  while (!TryKeyPair(out, randomFailed)) {
    if (randomFailed) return -1;
  }
  return 0;
}
