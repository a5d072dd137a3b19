/*
 * Stored key blobs are checked by their lengths and copied into a zeroed record, from which the
 * two operations read their numbers as big integers. Loading does not test the numbers themselves;
 * the operations refuse the values their arithmetic cannot take. Both replace the caller's block
 * with the result, so the block must be exactly as long as the modulus.
 */
#include "common/RsaKey.h"

#include <cstring>

#include "common/BigNumber.h"

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

// The whole 128-byte field is copied whatever the stored length; the
// length tells how many of its bytes are the number.
void CopyPart(RsaKeyNumber& number, const RsaKeyPart& part) {
  // The slot has 256 bytes and the field 128; the rest stays zero from the loader's fill.
  number.length = part.length;
  std::memcpy(number.bytes, part.number, sizeof part.number);
}

void ReadNumber(BigNumber& out, const RsaKeyNumber& number) {
  out.FromBytes(std::span<const uint8_t>(number.bytes, size_t(number.length)));
}

// This must come before ReadNumber, where a negative length would become a huge size_t.
bool LengthFits(const RsaKeyNumber& number) {
  return InRange(number.length, 0, int32_t(sizeof number.bytes));
}

// A record loaded from a public key has zero primes and is refused by the oddness test.
bool ReadPrivateNumbers(const RsaKeyRecord& record, BigNumber& p, BigNumber& q, BigNumber& dP,
                        BigNumber& dQ, BigNumber& coefficient) {
  for (const RsaKeyNumber* n :
       {&record.primeP, &record.primeQ, &record.exponentP, &record.exponentQ, &record.coefficient}) {
    if (!LengthFits(*n)) return false;
  }
  ReadNumber(p, record.primeP);
  ReadNumber(q, record.primeQ);
  ReadNumber(dP, record.exponentP);
  ReadNumber(dQ, record.exponentQ);
  ReadNumber(coefficient, record.coefficient);
  // The constant-time exponentiation wants odd moduli and positive exponents,
  // which every real key has.
  return mpz_odd_p(p.get()) && mpz_odd_p(q.get()) && mpz_cmp_ui(p.get(), 1) > 0 &&
         mpz_cmp_ui(q.get(), 1) > 0 && mpz_sgn(dP.get()) > 0 && mpz_sgn(dQ.get()) > 0;
}

}  // namespace

int LoadRsaPublicKey(RsaKeyRecord& record, const RsaPublicKeyBlob& blob) {
  // Zeroing first means that a refused blob leaves modulus length 0, and the operations then
  // reject a 128-byte block.
  std::memset(&record, 0, sizeof record);
  if (blob.modulusLength != int32_t(kRsaModulusSize) || !InRange(blob.exponentLength, 1, 4)) {
    return -1;
  }
  record.modulus.length = blob.modulusLength;
  std::memcpy(record.modulus.bytes, blob.modulus, kRsaModulusSize);
  record.exponent.length = blob.exponentLength;
  std::memcpy(record.exponent.bytes, blob.exponent, size_t(blob.exponentLength));
  return 0;
}

int LoadRsaPrivateKey(RsaKeyRecord& record, const RsaPrivateKeyBlob& blob) {
  if (LoadRsaPublicKey(record, blob.publicKey) != 0) return -1;
  const bool lengthsOk = InRange(blob.privateExponent.length, 100, 128) &&
                         InRange(blob.primeP.length, 40, 65) &&
                         InRange(blob.primeQ.length, 40, 65) &&
                         InRange(blob.coefficient.length, 40, 65) &&
                         InRange(blob.exponentP.length, 40, 65) &&
                         InRange(blob.exponentQ.length, 40, 65);
  if (!lengthsOk) {
    // The public half is already loaded at this point, so the record is cleared again to leave no
    // usable part of a refused key.
    std::memset(&record, 0, sizeof record);
    return -1;
  }
  CopyPart(record.privateExponent, blob.privateExponent);
  CopyPart(record.primeP, blob.primeP);
  CopyPart(record.primeQ, blob.primeQ);
  CopyPart(record.coefficient, blob.coefficient);
  CopyPart(record.exponentP, blob.exponentP);
  CopyPart(record.exponentQ, blob.exponentQ);
  return 0;
}

int RsaPublicOp(const RsaKeyRecord& record, std::span<uint8_t> block) {
  if (!LengthFits(record.modulus) || !LengthFits(record.exponent)) return -1;
  if (block.data() == nullptr || block.size() != size_t(record.modulus.length)) return -1;
  BigNumber n, e, value;
  ReadNumber(n, record.modulus);
  ReadNumber(e, record.exponent);
  // GMP cannot reduce by zero and would end the program with a division error.
  if (mpz_sgn(n.get()) == 0) return -1;
  value.FromBytes(block);
  mpz_powm(value, value, e, n);
  return value.ToBytes(block) ? 0 : -1;
}

int RsaPrivateOp(const RsaKeyRecord& record, std::span<uint8_t> block) {
  if (!LengthFits(record.modulus)) return -1;
  if (block.data() == nullptr || block.size() != size_t(record.modulus.length)) return -1;
  BigNumber p, q, dP, dQ, coefficient;
  if (!ReadPrivateNumbers(record, p, q, dP, dQ, coefficient)) return -1;

  BigNumber c, m1, m2, h;
  c.FromBytes(block);
  // Reducing by each prime first lets both exponentiations run on numbers of about half the
  // modulus length.
  mpz_mod(m1, c, p);
  mpz_powm_sec(m1, m1, dP, p);
  mpz_mod(m2, c, q);
  mpz_powm_sec(m2, m2, dQ, q);
  // m = m1 + p * ((m2 - m1) * p^-1 mod q); h is 0 when m1 = m2.
  mpz_sub(h, m2, m1);
  // With p = 3, q = 11 and coefficient 4, the result 20 has m1 = 2 and m2 = 9: h = 7 * 4 = 28,
  // which is 6 mod 11, and 2 + 3 * 6 = 20.
  mpz_mul(h, h, coefficient);
  // m2 - m1 may be negative; mpz_mod still gives a value from 0 to q - 1, so the sum stays below p
  // * q.
  mpz_mod(h, h, q);
  mpz_mul(h, h, p);
  mpz_add(m1, m1, h);
  // This fails when the result needs more bytes than the block has, which can happen if p * q is
  // larger than the stored modulus.
  return m1.ToBytes(block) ? 0 : -1;
}
