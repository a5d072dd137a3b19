/*
 * Splits the quote byte stream into steps. Next goes by inBody_: NextHeader looks for a magic and
 * its length, NextBody waits until the whole body is held, and SkipOversize discards bodies at or
 * above the limit. The caller must drop the used bytes after a step, because the next call takes
 * its data to begin there; ReadQuoteFrames runs that loop over one buffer.
 */
#include "quillon/market/records/QuoteFrameReader.h"

#include <algorithm>
#include <cassert>

#include "quillon/market/records/QuoteProtocol.h"

namespace {

// The bytes a caller keeps when none of them starts a frame: a magic may
// be split across two reads.
constexpr size_t kMagicTail = 4;

QuoteFrameStep Step(QuoteFrameStep::Kind kind, size_t used, uint32_t length = 0) {
  return QuoteFrameStep{kind, used, length};
}

}  // namespace

void QuoteFrameReader::Reset() {
  inBody_ = false;
  expected_ = 0;
  searched_ = 0;
}

// 0 means everything must be shown: a complete body is delivered from its first byte, and
// SkipOversize takes no offset.
size_t QuoteFrameReader::Seen(size_t held) const {
  if (!inBody_ || expected_ >= rules_.limit || held >= expected_) return 0;
  return rules_.resync ? searched_ : held;
}

QuoteFrameStep QuoteFrameReader::Next(const uint8_t* data, size_t size, size_t offset) {
  assert(offset == 0 || offset <= Seen(offset + size));
  return inBody_ ? NextBody(data, size, offset) : NextHeader(data, size);
}

QuoteFrameStep QuoteFrameReader::NextHeader(const uint8_t* data, size_t size) {
  if (size < static_cast<size_t>(kQuoteHeaderSize)) return Step(QuoteFrameStep::kNeedMore, 0);
  const ptrdiff_t at = FindQuoteMagic(data, 0, size - kMagicTail);
  if (at < 0) return Step(QuoteFrameStep::kSkip, size - kMagicTail);
  if (at > 0) return Step(QuoteFrameStep::kSkip, static_cast<size_t>(at));
  uint32_t length;
  if (!ParseQuoteLength(data + 4, &length)) return Step(QuoteFrameStep::kBadLength, 0);
  if (length != 0) {
    inBody_ = true;
    expected_ = length;
    searched_ = 0;
  }
  return Step(QuoteFrameStep::kHeader, kQuoteHeaderSize, length);
}

// `data` holds the body's bytes from `offset` on.
QuoteFrameStep QuoteFrameReader::NextBody(const uint8_t* data, size_t size, size_t offset) {
  if (expected_ >= rules_.limit) return SkipOversize(data, size);
  const size_t held = offset + size;
  const size_t inBody = std::min<size_t>(held, expected_);
  // A magic that starts in the body with at least one body byte behind it.
  if (rules_.resync && inBody > kMagicTail) {
    // searched_ counts from the body's start, the search from data. With 10 of 32 bytes held,
    // starts 0 to 5 are searched and searched_ becomes 6; shown again from offset 6, a magic at
    // body byte 10 is hit at 4, and 6 + 4 = 10 bytes are skipped.
    const size_t from = std::max(searched_, offset);
    const ptrdiff_t at = FindQuoteMagic(data, from - offset, inBody - offset - kMagicTail);
    if (at >= 0) {
      Reset();
      // For a body that begins with a magic this is 0 bytes; reading still advances, because after
      // Reset the next call reads a header.
      return Step(QuoteFrameStep::kSkip, offset + static_cast<size_t>(at));
    }
    searched_ = inBody - kMagicTail;
  }
  if (held < expected_) return Step(QuoteFrameStep::kNeedMore, 0, expected_);
  // Copied first, since Reset clears expected_.
  const uint32_t length = expected_;
  Reset();
  return Step(QuoteFrameStep::kBody, length, length);
}

QuoteFrameStep QuoteFrameReader::SkipOversize(const uint8_t* data, size_t size) {
  if (rules_.resync && size > kMagicTail) {
    const ptrdiff_t at = FindQuoteMagic(data, 0, size - kMagicTail);
    if (at >= 0) {
      Reset();
      return Step(QuoteFrameStep::kSkip, static_cast<size_t>(at));
    }
  }
  // Skipped bytes are not counted against expected_, so the length never ends the skipping. Of 50
  // junk bytes, 46 are dropped with resynchronisation and all 50 without.
  const size_t keep = rules_.resync ? std::min(size, kMagicTail) : 0;
  return Step(QuoteFrameStep::kNeedMore, size - keep, expected_);
}

bool ReadQuoteFrames(QuoteFrameReader& reader, std::vector<uint8_t>& held,
                     const std::function<bool(const QuoteFrameStep&, const uint8_t*)>& onStep) {
  size_t pos = 0;
  bool more = true;
  for (;;) {
    const QuoteFrameStep step = reader.Next(held.data() + pos, held.size() - pos);
    if (!onStep(step, held.data() + pos) || step.kind == QuoteFrameStep::kBadLength) {
      more = false;
      break;
    }
    pos += step.used;
    if (step.kind == QuoteFrameStep::kNeedMore) break;
  }
  // Erased once after the loop, so held need not be shifted for each step.
  held.erase(held.begin(), held.begin() + static_cast<ptrdiff_t>(pos));
  return more;
}
