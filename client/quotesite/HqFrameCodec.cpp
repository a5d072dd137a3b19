#include "client/quotesite/HqFrameCodec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "client/quotesite/TqProtocol.h"
#include "platform/Ascii.h"
#include "platform/ByteOrder.h"

namespace quotesite {

namespace {

constexpr uint8_t kMark = 0xFD;
constexpr int kRunBeforeStuffing = 3;

// The eight hexadecimal digits of the header and the NUL behind them.
bool ReadLength(const uint8_t* digits, size_t& length) {
  if (digits[8] != 0) return false;
  size_t value = 0;
  for (int i = 0; i < 8; ++i) {
    const int digit = platform::HexDigitValue(static_cast<char>(digits[i]));
    if (digit < 0) return false;
    value = value << 4 | static_cast<size_t>(digit);
  }
  length = value;
  return true;
}

}  // namespace

int CHqFrameCodec::BuildRequest(const uint8_t* part1, int length1, const uint8_t* part2, int length2) {
  if (!part1 || !part2) return -1;
  if (length1 < 1 || length2 < 1 || length1 + length2 >= 1000) return -2;
  std::vector<uint8_t> body{0x0A};
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(length1));
  body.insert(body.end(), part1, part1 + length1);
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(length2));
  body.insert(body.end(), part2, part2 + length2);
  return Encode(body.data(), body.size());
}

int CHqFrameCodec::Encode(const uint8_t* body, size_t length) {
  output_.clear();
  if (length == 0) return 0;
  if (length > 0xFFFFFFFFu) return -2;  // eight digits hold the length
  output_.reserve(kTqHeaderSize + length + length / kRunBeforeStuffing);
  output_.assign(4, kMark);
  char digits[17];
  std::snprintf(digits, sizeof digits, "%08lx", static_cast<unsigned long>(length));
  output_.insert(output_.end(), digits, digits + 9);  // with its NUL
  int run = 0;
  for (size_t i = 0; i < length; ++i) {
    output_.push_back(body[i]);
    run = body[i] == kMark ? run + 1 : 0;
    if (run == kRunBeforeStuffing) {
      output_.push_back(0);
      run = 0;
    }
  }
  return static_cast<int>(output_.size());
}

size_t CHqFrameCodec::Append(const uint8_t* bytes, size_t length) {
  const size_t taken = std::min(length, kAreaSize - area_.size());
  area_.insert(area_.end(), bytes, bytes + taken);
  return taken;
}

std::optional<std::vector<uint8_t>> CHqFrameCodec::Decode() {
  size_t from = 0;
  for (;;) {
    const size_t at = FindMarker(from);
    if (at == kNone) {
      // Up to three marks at the end may begin a header still on its way.
      size_t tail = 0;
      while (tail < 3 && tail < area_.size() && area_[area_.size() - 1 - tail] == kMark) ++tail;
      area_.erase(area_.begin(), area_.end() - static_cast<ptrdiff_t>(tail));
      return std::nullopt;
    }
    std::vector<uint8_t> body;
    size_t next = 0;
    switch (ReadFrame(at, body, next)) {
      case Scan::kBody:
        return body;
      case Scan::kWait:
        area_.erase(area_.begin(), area_.begin() + static_cast<ptrdiff_t>(at));
        return std::nullopt;
      case Scan::kNext:
        from = next;
        break;
    }
  }
}

size_t CHqFrameCodec::FindMarker(size_t from) const {
  if (from >= area_.size()) return kNone;
  const uint8_t run[4] = {kMark, kMark, kMark, kMark};
  const auto found = std::search(area_.begin() + static_cast<ptrdiff_t>(from), area_.end(), run, run + 4);
  return found == area_.end() ? kNone : static_cast<size_t>(found - area_.begin());
}

// The frame at `at` has not all come. A marker after its header means it
// was cut short and the site started anew there; a full area cannot wait
// for the rest, so the header is passed over.
CHqFrameCodec::Scan CHqFrameCodec::Incomplete(size_t at, size_t& next) const {
  next = FindMarker(at + kTqHeaderSize);
  if (next != kNone) return Scan::kNext;
  if (area_.size() + 2 >= kAreaSize) {
    next = at + kTqHeaderSize;
    return Scan::kNext;
  }
  return Scan::kWait;
}

CHqFrameCodec::Scan CHqFrameCodec::ReadFrame(size_t at, std::vector<uint8_t>& body, size_t& next) {
  if (area_.size() - at < kTqHeaderSize) return Scan::kWait;
  size_t length = 0;
  if (!ReadLength(area_.data() + at + 4, length)) {
    next = at + 1;
    return Scan::kNext;
  }
  // A body that cannot fit the receive area would never come whole.
  if (length > kAreaSize - kTqHeaderSize) {
    next = at + kTqHeaderSize;
    return Scan::kNext;
  }
  size_t p = at + kTqHeaderSize;
  if (area_.size() - p < length) return Incomplete(at, next);
  body.reserve(length);
  int marks = 0;
  while (body.size() < length) {
    if (p == area_.size()) return Incomplete(at, next);
    const uint8_t b = area_[p];
    if (marks == kRunBeforeStuffing) {
      // The stuffed byte; a fourth mark instead starts a new frame.
      if (b == kMark) {
        next = p - kRunBeforeStuffing;
        return Scan::kNext;
      }
      marks = 0;
      ++p;
      continue;
    }
    body.push_back(b);
    marks = b == kMark ? marks + 1 : 0;
    ++p;
  }
  if (marks == kRunBeforeStuffing && p < area_.size() && area_[p] == 0) ++p;
  area_.erase(area_.begin(), area_.begin() + static_cast<ptrdiff_t>(p));
  return Scan::kBody;
}

void CHqFrameCodec::ResetEncoder() { std::vector<uint8_t>().swap(output_); }

void CHqFrameCodec::Reset() {
  ResetEncoder();
  std::vector<uint8_t>().swap(area_);
}

}  // namespace quotesite
