// MD5 message digest (RFC 1321), used to turn passwords into 32-digit
// hexadecimal digests.
#pragma once

#include <cstddef>
#include <cstdint>

class CMD5 {
 public:
  CMD5();
  virtual ~CMD5();

  // Restarts the digest: initial state, length 0.
  void Init();
  // Adds `count` bytes, transforming each completed 64-byte block.
  void Update(const void* data, size_t count);
  // Appends the padding and the bit length, writes the 16-byte digest,
  // wipes the state and starts again as after construction.
  void Final(uint8_t digest[16]);

 private:
  void Transform(const uint8_t block[64]);

  uint32_t m_state[4];
  uint32_t m_count[2];  // message length in bits, low word first
  uint8_t m_buffer[64];
  uint8_t m_padding[64];  // 0x80 followed by zeros
};
