// LZHUF, the adaptive-Huffman LZSS coder of the update archive. A stream
// codes bytes as symbols of one adaptive Huffman code: 256 literals and 58
// match lengths (3 to 60 bytes). A match is followed by its distance back
// into a 4096-byte ring (minus one): the upper 6 bits through a fixed
// prefix code of 3 to 8 bits, the lower 6 bits plain. Bits go most
// significant first; the last byte is padded with zero bits.
//
//   plain size   u32   the number of bytes the code stream decodes to
//   code stream  ...
//
// Both directions start with the ring's first 4036 bytes (N - F) set to
// spaces and write from position 4036.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::lzhuf {

inline constexpr int kRingSize = 4096;  // N
inline constexpr int kMaxMatch = 60;    // F
inline constexpr int kThreshold = 2;    // a match is longer than this
inline constexpr int kRingStart = kRingSize - kMaxMatch;
inline constexpr int kSymbols = 256 - kThreshold + kMaxMatch;  // 314
inline constexpr int kNodes = kSymbols * 2 - 1;                // 627
inline constexpr int kRoot = kNodes - 1;
inline constexpr unsigned kMaxFrequency = 0x8000;
inline constexpr size_t kSizeFieldLength = 4;
// The most bytes one code byte can stand for: a symbol takes at least one
// bit, a match of 60 bytes at least ten.
inline constexpr uint64_t kMostPlainPerCodeByte = 48;

// The adaptive Huffman tree: 314 leaves, inner nodes kept in order of
// frequency, rebuilt with halved frequencies when the root reaches 0x8000.
// Coder and decoder update it alike after every symbol.
class HuffmanTree {
 public:
  HuffmanTree();

  // The node below the root; a node below kNodes is inner, and its children
  // are Child(node) for bit 0 and Child(node) + 1 for bit 1; a leaf is
  // kNodes + symbol.
  int Child(int node) const { return son_[node]; }
  int Parent(int node) const { return prnt_[node]; }
  // The node of a symbol's leaf.
  int LeafOf(int symbol) const { return prnt_[symbol + kNodes]; }
  void Update(int symbol);

 private:
  void Rebuild();

  uint16_t freq_[kNodes + 1];
  int prnt_[kNodes + kSymbols];
  int son_[kNodes];
};

// The prefix code of the upper 6 bits of a match position: its code in the
// high bits of a byte and its length in bits (3 to 8).
struct PositionCode {
  uint8_t code;
  uint8_t length;
};
PositionCode UpperPositionCode(int upper);

enum class DecodeResult {
  kDone,
  kCut,       // the stream ended before the plain size was reached
  kTooLarge,  // the plain size is more than the stream can code
};

// Decodes one coded file (the plain size field, then the stream) into
// `plain`. A stream whose decoding would read past its end is cut, and a
// plain size beyond what its bytes can code is refused before decoding.
DecodeResult Decode(const uint8_t* coded, size_t size, std::vector<uint8_t>& plain);

}  // namespace platform::lzhuf
