/*
 * Codes plain bytes as an LZHUF stream and wraps such streams, with names and lengths, into an
 * archive. At each place in the text MatchFinder proposes a match, and LzhufEncode writes it as a
 * length symbol and a position, or else writes one literal byte. Literals and lengths share one
 * adaptive Huffman tree that changes after each symbol, so a decoder can follow only by making the
 * same updates in the same order.
 */
#include "sim/archive/ArchiveWriter.h"

#include <algorithm>

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Lzhuf.h"

namespace sim {

namespace {

using namespace platform::lzhuf;

constexpr int kChainLimit = 64;
constexpr size_t kHashSize = 1 << 16;

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  // Bits go out highest first: Put(6, 3) appends 1, 1, 0. A code may straddle two bytes, because
  // byte_ and held_ carry over between calls.
  void Put(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
      byte_ = static_cast<uint8_t>((byte_ << 1) | ((value >> i) & 1));
      if (++held_ == 8) Flush();
    }
  }
  // The last byte, padded with zero bits.
  void Finish() {
    if (held_ == 0) return;
    byte_ = static_cast<uint8_t>(byte_ << (8 - held_));
    Flush();
  }

 private:
  void Flush() {
    out_.push_back(byte_);
    byte_ = 0;
    held_ = 0;
  }
  std::vector<uint8_t>& out_;
  uint8_t byte_ = 0;
  int held_ = 0;
};

void PutSymbol(HuffmanTree& tree, BitWriter& bits, int symbol) {
  // The path from the leaf up: an odd node is its parent's second child.
  std::vector<int> path;
  for (int node = tree.LeafOf(symbol); node != kRoot; node = tree.Parent(node)) path.push_back(node & 1);
  for (auto it = path.rbegin(); it != path.rend(); ++it) bits.Put(static_cast<uint32_t>(*it), 1);
  // The update comes after the code is written: a decoder knows the symbol only once it has read
  // the code with the old tree.
  tree.Update(symbol);
}

void PutPosition(BitWriter& bits, int position) {
  // Only the part above the low six bits gets a variable-length code; position 99 splits into 1
  // and 35. The code sits at the top of its 8 bits, hence the shift down by 8 - length.
  const PositionCode code = UpperPositionCode(position >> 6);
  bits.Put(static_cast<uint32_t>(code.code >> (8 - code.length)), code.length);
  bits.Put(static_cast<uint32_t>(position & 0x3F), 6);
}

// The text seen so far (the ring's first spaces, then the plain bytes) with
// chains of earlier places that start with the same three bytes.
class MatchFinder {
 public:
  explicit MatchFinder(std::span<const uint8_t> plain) : text_(kRingStart, ' ') {
    text_.insert(text_.end(), plain.begin(), plain.end());
    next_.assign(text_.size(), -1);
    head_.assign(kHashSize, -1);
    // The leading spaces are indexed too, so plain text that begins with spaces can match them at
    // once.
    for (size_t p = 0; p < kRingStart; ++p) Insert(p);
  }
  size_t Size() const { return text_.size(); }
  uint8_t At(size_t p) const { return text_[p]; }

  void Insert(size_t p) {
    if (p + 3 > text_.size()) return;
    const size_t hash = Hash(p);
    next_[p] = head_[hash];
    head_[hash] = static_cast<int>(p);
  }

  // The longest match for the text at p within the ring's reach; its
  // length (0 when none is long enough) and distance.
  std::pair<int, int> Longest(size_t p) const {
    int bestLength = 0, bestDistance = 0;
    if (p + 3 > text_.size()) return {0, 0};
    const size_t most = std::min<size_t>(kMaxMatch, text_.size() - p);
    int candidate = head_[Hash(p)];
    for (int tries = 0; candidate >= 0 && tries < kChainLimit; ++tries, candidate = next_[static_cast<size_t>(candidate)]) {
      const size_t q = static_cast<size_t>(candidate);
      // Chains run from the newest place to the oldest, so once one lies out of reach the rest do
      // too.
      if (p - q > static_cast<size_t>(kRingSize)) break;
      size_t length = 0;
      while (length < most && text_[q + length] == text_[p + length]) ++length;
      // The bytes themselves are compared, so a hash shared by different prefixes costs only a
      // try. The strict comparison keeps the nearest of equally long matches.
      if (static_cast<int>(length) > bestLength) {
        bestLength = static_cast<int>(length);
        bestDistance = static_cast<int>(p - q);
      }
    }
    return bestLength > kThreshold ? std::pair{bestLength, bestDistance} : std::pair{0, 0};
  }

 private:
  size_t Hash(size_t p) const {
    return ((size_t{text_[p]} << 8) ^ (size_t{text_[p + 1]} << 4) ^ text_[p + 2]) & (kHashSize - 1);
  }
  std::vector<uint8_t> text_;
  std::vector<int> head_;
  std::vector<int> next_;
};

void AppendHeader(std::vector<uint8_t>& archive, uint8_t kind, const std::string& name) {
  const std::string ansi = platform::Utf8ToAnsi(name);
  archive.push_back(kind);
  platform::AppendLE<uint32_t>(archive, static_cast<uint32_t>(ansi.size()));
  archive.insert(archive.end(), ansi.begin(), ansi.end());
}

}  // namespace

std::vector<uint8_t> LzhufEncode(std::span<const uint8_t> plain) {
  std::vector<uint8_t> out;
  platform::AppendLE<uint32_t>(out, static_cast<uint32_t>(plain.size()));
  if (plain.empty()) return out;
  BitWriter bits(out);
  HuffmanTree tree;
  MatchFinder text(plain);
  size_t p = kRingStart;
  while (p < text.Size()) {
    const auto [length, distance] = text.Longest(p);
    if (length == 0) {
      PutSymbol(tree, bits, text.At(p));
      text.Insert(p++);
      continue;
    }
    // Literals use symbols 0 to 255 and match lengths follow: the shortest accepted one,
    // kThreshold + 1, becomes 256.
    PutSymbol(tree, bits, length - kThreshold - 1 + 256);
    PutPosition(bits, distance - 1);
    // Every place inside the match is indexed as well, so later text can match from its middle.
    for (int i = 0; i < length; ++i) text.Insert(p++);
  }
  bits.Finish();
  return out;
}

// codedLength is written as given and is not compared with coded.size().
void AppendRawFileEntry(std::vector<uint8_t>& archive, const std::string& name, uint32_t codedLength,
                        std::span<const uint8_t> coded) {
  AppendHeader(archive, 0, name);
  platform::AppendLE<uint32_t>(archive, codedLength);
  archive.insert(archive.end(), coded.begin(), coded.end());
}

void AppendArchiveEntry(std::vector<uint8_t>& archive, const ArchiveEntry& entry) {
  if (!entry.folder) {
    const std::vector<uint8_t> coded = LzhufEncode(entry.bytes);
    AppendRawFileEntry(archive, entry.name, static_cast<uint32_t>(coded.size()), coded);
    return;
  }
  AppendHeader(archive, 1, entry.name);
}

std::vector<uint8_t> BuildUpdateArchive(const std::vector<ArchiveEntry>& entries) {
  std::vector<uint8_t> archive{kArchiveMarker};
  for (const ArchiveEntry& entry : entries) AppendArchiveEntry(archive, entry);
  return archive;
}

}  // namespace sim
