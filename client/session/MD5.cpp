/*
 * Computes MD5 over input given in pieces of any size. Update counts the bits, completes a partly
 * filled m_buffer first, transforms further whole blocks straight from the input and keeps the
 * rest for the next call. Final feeds the padding and the length through Update as well, so that
 * the last block is transformed like the others, then writes m_state out and calls Init, leaving
 * the object ready for another message.
 */
#include "client/session/MD5.h"

#include "platform/ByteOrder.h"

#include <bit>
#include <cstring>

namespace {

// Per-round shift amounts and the sine-derived constants of RFC 1321.
constexpr int kShift[64] = {
    7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
    5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
    4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
    6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
    0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
    0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
    0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
    0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
    0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
    0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
    0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
    0xeb86d391};

}  // namespace

CMD5::CMD5() { Init(); }

CMD5::~CMD5() = default;

void CMD5::Init() {
  m_state[0] = 0x67452301;
  m_state[1] = 0xEFCDAB89;
  m_state[2] = 0x98BADCFE;
  m_state[3] = 0x10325476;
  m_count[0] = m_count[1] = 0;
  std::memset(m_buffer, 0, sizeof m_buffer);
  std::memset(m_padding, 0, sizeof m_padding);
  m_padding[0] = 0x80;
}

void CMD5::Update(const void* data, size_t count) {
  if (count == 0) return;  // data may then be null, which memcpy may not take
  const auto* input = static_cast<const uint8_t*>(data);
  // The count is in bits, so the buffer position follows from it without a field of its own: after
  // 100 bytes it is 800, and 800 >> 3 = 100, & 63 gives 36.
  size_t used = (m_count[0] >> 3) & 63;
  // The two halves are joined for the addition so that a carry out of the low word reaches the
  // high one.
  const uint64_t bits = (uint64_t(m_count[1]) << 32 | m_count[0]) + uint64_t(count) * 8;
  m_count[0] = uint32_t(bits);
  m_count[1] = uint32_t(bits >> 32);

  if (used > 0) {
    size_t take = count < 64 - used ? count : 64 - used;
    std::memcpy(m_buffer + used, input, take);
    input += take;
    count -= take;
    used += take;
    if (used < 64) return;
    Transform(m_buffer);
  }
  for (; count >= 64; input += 64, count -= 64) Transform(input);
  std::memcpy(m_buffer, input, count);
}

void CMD5::Final(uint8_t digest[16]) {
  uint8_t length[8];
  // The length must be saved before padding, because Update counts the padding bytes too.
  platform::StoreLE<uint32_t>(length, m_count[0]);
  platform::StoreLE<uint32_t>(length + 4, m_count[1]);
  // Pad to 56 bytes modulo 64, leaving room for the 8-byte length.
  const size_t used = (m_count[0] >> 3) & 63;
  // With 3 bytes in the buffer 53 are added, reaching 56; with 60, another 60 reach 120, which is
  // 56 in the next block. At exactly 56 the full 64 bytes of m_padding are used, the most ever
  // needed.
  Update(m_padding, used < 56 ? 56 - used : 120 - used);
  Update(length, sizeof length);
  for (int i = 0; i < 4; ++i) platform::StoreLE<uint32_t>(digest + 4 * i, m_state[i]);
  Init();
}

void CMD5::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = platform::LoadLE<uint32_t>(block + 4 * i);
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (b & d) | (c & ~d);
      // The mask wraps the word index within the 16 words of the block: step 16 takes word 1, step
      // 19 takes 96 & 15 = 0.
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    // All sums are unsigned and wrap modulo 2^32, as the algorithm requires.
    const uint32_t next = b + std::rotl(a + f + kSine[i] + x[g], kShift[i]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added to the previous state rather than replacing it, which chains each
  // block to those before it.
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
  std::memset(x, 0, sizeof x);
}
