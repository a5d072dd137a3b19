// SHA-0: the digest of FIPS 180 as first published (1993). It has SHA-1's
// initial values, round functions and constants, but its message schedule
// is not rotated: W[t] = W[t-3] ^ W[t-8] ^ W[t-14] ^ W[t-16]. The package
// signatures of the trade gateway are made over this digest, so it cannot
// be replaced by SHA-1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kSha0DigestSize = 20;

// Incremental SHA-0: Update any number of times, then Final once.
class Sha0 {
 public:
  Sha0();
  void Update(std::span<const uint8_t> data);
  // Writes the five state words, each most significant byte first.
  void Final(std::span<uint8_t, kSha0DigestSize> out);

 private:
  void Compress(const uint8_t* block);

  uint32_t state_[5];
  uint64_t totalBytes_ = 0;
  uint8_t buffer_[64];
  size_t buffered_ = 0;
};

// Digest of `data` written `repeat` times in a row (a repeat below 1 digests
// nothing). Always 0.
int Sha0Digest(std::span<uint8_t, kSha0DigestSize> out, std::span<const uint8_t> data,
               int repeat = 1);
