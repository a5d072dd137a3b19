#include "platform/Lzhuf.h"

#include <array>
#include <cstring>

#include "platform/ByteOrder.h"

namespace platform::lzhuf {

namespace {

// Codes of the upper position bits by length: one of 3 bits, three of 4,
// eight of 5, twelve of 6, twenty-four of 7 and sixteen of 8, given out in
// order from 0.
constexpr std::array<uint8_t, 64> PositionLengths() {
  std::array<uint8_t, 64> lengths{};
  int upper = 0;
  for (const auto& [length, count] : {std::pair{3, 1}, {4, 3}, {5, 8}, {6, 12}, {7, 24}, {8, 16}}) {
    for (int i = 0; i < count; ++i) lengths[static_cast<size_t>(upper++)] = static_cast<uint8_t>(length);
  }
  return lengths;
}

struct PositionTables {
  std::array<PositionCode, 64> codes{};
  // By the next 8 bits of the stream: the upper bits and the code's length.
  std::array<uint8_t, 256> upperOf{};
  std::array<uint8_t, 256> lengthOf{};
};

constexpr PositionTables MakePositionTables() {
  PositionTables tables;
  const std::array<uint8_t, 64> lengths = PositionLengths();
  int code = 0;
  for (size_t upper = 0; upper < 64; ++upper) {
    const int span = 1 << (8 - lengths[upper]);
    tables.codes[upper] = {static_cast<uint8_t>(code), lengths[upper]};
    for (int byte = code; byte < code + span; ++byte) {
      tables.upperOf[static_cast<size_t>(byte)] = static_cast<uint8_t>(upper);
      tables.lengthOf[static_cast<size_t>(byte)] = lengths[upper];
    }
    code += span;
  }
  return tables;
}

constexpr PositionTables kPositions = MakePositionTables();
static_assert(kPositions.codes[63].code == 0xFF && kPositions.codes[1].code == 0x20);

// Reads bits most significant first through a 16-bit buffer that is
// refilled a byte at a time; past the end it is filled with zero bits, and
// it counts the bits taken so that a read past the end shows.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  int Bit() {
    Fill();
    const int bit = (buffer_ >> 15) & 1;
    buffer_ = (buffer_ << 1) & 0xFFFF;
    --held_;
    ++taken_;
    return bit;
  }
  int Byte() {
    Fill();
    const int byte = (buffer_ >> 8) & 0xFF;
    buffer_ = (buffer_ << 8) & 0xFFFF;
    held_ -= 8;
    taken_ += 8;
    return byte;
  }
  bool PastEnd() const { return taken_ > uint64_t{size_} * 8; }

 private:
  void Fill() {
    while (held_ <= 8) {
      const uint32_t byte = next_ < size_ ? data_[next_] : 0;
      ++next_;
      buffer_ |= byte << (8 - held_);
      held_ += 8;
    }
  }

  const uint8_t* data_;
  size_t size_;
  size_t next_ = 0;
  uint32_t buffer_ = 0;
  int held_ = 0;
  uint64_t taken_ = 0;
};

int DecodeSymbol(HuffmanTree& tree, BitReader& bits) {
  int node = tree.Child(kRoot);
  while (node < kNodes) node = tree.Child(node + bits.Bit());
  const int symbol = node - kNodes;
  tree.Update(symbol);
  return symbol;
}

int DecodePosition(BitReader& bits) {
  int byte = bits.Byte();
  const int upper = kPositions.upperOf[static_cast<size_t>(byte)];
  // The code's own bits were part of the byte; the rest of it is the start
  // of the lower 6 bits.
  for (int more = kPositions.lengthOf[static_cast<size_t>(byte)] - 2; more > 0; --more) {
    byte = (byte << 1) + bits.Bit();
  }
  return (upper << 6) | (byte & 0x3F);
}

}  // namespace

HuffmanTree::HuffmanTree() {
  for (int i = 0; i < kSymbols; ++i) {
    freq_[i] = 1;
    son_[i] = i + kNodes;
    prnt_[i + kNodes] = i;
  }
  for (int i = 0, j = kSymbols; j <= kRoot; i += 2, ++j) {
    freq_[j] = static_cast<uint16_t>(freq_[i] + freq_[i + 1]);
    son_[j] = i;
    prnt_[i] = prnt_[i + 1] = j;
  }
  // The sentinel stops the search for a node's new place at the root.
  freq_[kNodes] = 0xFFFF;
  prnt_[kRoot] = 0;
}

void HuffmanTree::Rebuild() {
  // The leaves, with halved frequencies, to the front.
  int leaves = 0;
  for (int i = 0; i < kNodes; ++i) {
    if (son_[i] >= kNodes) {
      freq_[leaves] = static_cast<uint16_t>((freq_[i] + 1) / 2);
      son_[leaves] = son_[i];
      ++leaves;
    }
  }
  // Each pair makes a parent, placed where its frequency keeps the order.
  for (int i = 0, j = kSymbols; j < kNodes; i += 2, ++j) {
    const unsigned f = freq_[i] + freq_[i + 1];
    freq_[j] = static_cast<uint16_t>(f);
    int k = j - 1;
    while (f < freq_[k]) --k;
    ++k;
    const size_t moved = static_cast<size_t>(j - k);
    std::memmove(&freq_[k + 1], &freq_[k], moved * sizeof freq_[0]);
    freq_[k] = static_cast<uint16_t>(f);
    std::memmove(&son_[k + 1], &son_[k], moved * sizeof son_[0]);
    son_[k] = i;
  }
  for (int i = 0; i < kNodes; ++i) {
    const int child = son_[i];
    prnt_[child] = i;
    if (child < kNodes) prnt_[child + 1] = i;
  }
}

void HuffmanTree::Update(int symbol) {
  if (freq_[kRoot] == kMaxFrequency) Rebuild();
  int c = prnt_[symbol + kNodes];
  do {
    const unsigned k = ++freq_[c];
    // A node that outgrew its right neighbours swaps with the last of them
    // it outgrew, so frequencies stay in order.
    int l = c + 1;
    if (k > freq_[l]) {
      while (k > freq_[++l]) {
      }
      --l;
      freq_[c] = freq_[l];
      freq_[l] = static_cast<uint16_t>(k);

      const int i = son_[c];
      prnt_[i] = l;
      if (i < kNodes) prnt_[i + 1] = l;
      const int j = son_[l];
      son_[l] = i;
      prnt_[j] = c;
      if (j < kNodes) prnt_[j + 1] = c;
      son_[c] = j;
      c = l;
    }
    c = prnt_[c];
  } while (c != 0);
}

PositionCode UpperPositionCode(int upper) { return kPositions.codes[static_cast<size_t>(upper & 0x3F)]; }

DecodeResult Decode(const uint8_t* coded, size_t size, std::vector<uint8_t>& plain) {
  plain.clear();
  if (size < kSizeFieldLength) return DecodeResult::kCut;
  const uint32_t plainSize = LoadLE<uint32_t>(coded);
  const size_t codeSize = size - kSizeFieldLength;
  if (plainSize > codeSize * kMostPlainPerCodeByte) return DecodeResult::kTooLarge;
  if (plainSize == 0) return DecodeResult::kDone;

  HuffmanTree tree;
  BitReader bits(coded + kSizeFieldLength, codeSize);
  std::array<uint8_t, kRingSize> ring{};
  std::memset(ring.data(), ' ', kRingStart);
  size_t r = kRingStart;
  plain.reserve(plainSize);
  auto put = [&](uint8_t byte) {
    plain.push_back(byte);
    ring[r] = byte;
    r = (r + 1) & (kRingSize - 1);
  };
  while (plain.size() < plainSize) {
    const int symbol = DecodeSymbol(tree, bits);
    if (symbol < 256) {
      if (bits.PastEnd()) return DecodeResult::kCut;
      put(static_cast<uint8_t>(symbol));
      continue;
    }
    const size_t from = (r - static_cast<size_t>(DecodePosition(bits)) - 1) & (kRingSize - 1);
    if (bits.PastEnd()) return DecodeResult::kCut;
    // A match may reach into the bytes it writes itself; it never writes
    // past the plain size.
    const int length = symbol - 255 + kThreshold;
    for (int k = 0; k < length && plain.size() < plainSize; ++k) {
      put(ring[(from + static_cast<size_t>(k)) & (kRingSize - 1)]);
    }
  }
  return DecodeResult::kDone;
}

}  // namespace platform::lzhuf
