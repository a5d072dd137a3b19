/*
 * Computes SHA-0 over data given in pieces of any size. Update collects bytes in buffer_ until a
 * 64-byte block is full and passes full blocks to Compress, which folds them into state_. Final
 * pads through Update itself and so changes the object; a new digest needs a new one.
 */
#include "common/Sha0.h"

#include "platform/ByteOrder.h"

#include <algorithm>
#include <bit>
#include <cstring>

Sha0::Sha0() : state_{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0} {}

void Sha0::Compress(const uint8_t* block) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) w[t] = platform::LoadBE<uint32_t>(block + 4 * t);
  // The one difference from SHA-1: no rotation by one bit here.
  for (int t = 16; t < 80; ++t) w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];

  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  auto step = [&](uint32_t f, uint32_t k, uint32_t wt) {
    const uint32_t temp = std::rotl(a, 5) + f + e + k + wt;
    e = d;
    d = c;
    c = std::rotl(b, 30);
    b = a;
    a = temp;
  };
  for (int t = 0; t < 20; ++t) step((b & c) | (~b & d), 0x5A827999, w[t]);
  for (int t = 20; t < 40; ++t) step(b ^ c ^ d, 0x6ED9EBA1, w[t]);
  for (int t = 40; t < 60; ++t) step((b & c) | (b & d) | (c & d), 0x8F1BBCDC, w[t]);
  for (int t = 60; t < 80; ++t) step(b ^ c ^ d, 0xCA62C1D6, w[t]);

  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

void Sha0::Update(std::span<const uint8_t> data) {
  const uint8_t* p = data.data();
  size_t left = data.size();
  totalBytes_ += left;
  if (buffered_ > 0) {
    const size_t take = std::min(left, sizeof buffer_ - buffered_);
    std::memcpy(buffer_ + buffered_, p, take);
    buffered_ += take;
    p += take;
    left -= take;
    // A buffer still short of 64 bytes means that the input is used up.
    if (buffered_ < sizeof buffer_) return;
    Compress(buffer_);
    buffered_ = 0;
  }
  for (; left >= 64; p += 64, left -= 64) Compress(p);
  if (left > 0) std::memcpy(buffer_, p, left);
  buffered_ = left;
}

void Sha0::Final(std::span<uint8_t, kSha0DigestSize> out) {
  // Padding: 0x80, zeros up to 56 bytes mod 64, then the bit length as a
  // big-endian 64-bit number.
  const uint64_t bits = totalBytes_ * 8;
  uint8_t pad[72] = {0x80};
  // With 3 bytes buffered the padding is 53, and the 8 length bytes end the block at 64. With 56
  // there is no room left for the length, so 64 + 8 = 72 bytes, the full size of pad, run into a
  // second block.
  const size_t padLength = (buffered_ < 56 ? 56 : 120) - buffered_;
  platform::StoreBE<uint64_t>(pad + padLength, bits);
  // Update adds the padding to totalBytes_ too, which is why bits is computed first.
  Update(std::span<const uint8_t>(pad, padLength + 8));
  for (int i = 0; i < 5; ++i) platform::StoreBE<uint32_t>(out.data() + 4 * i, state_[i]);
}

int Sha0Digest(std::span<uint8_t, kSha0DigestSize> out, std::span<const uint8_t> data,
               int repeat) {
  Sha0 sha;
  for (int i = 0; i < repeat; ++i) sha.Update(data);
  sha.Final(out);
  return 0;
}
