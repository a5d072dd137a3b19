// A packed reply of any bytes from the quote server, expanded by a receiver
// that already holds 20 stocks in its reference table (so slot-number quote
// replies get past the first check). The expansion must stay inside the
// buffer of the size the expander asked for, give a reply of the plain type
// when it succeeds, and leave the table as it was when it refuses.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"

namespace {

const ReplyExpander& WarmExpander() {
  static const ReplyExpander warm = [] {
    ReplyEncoder encoder;
    ReplyExpander expander;
    expander.Expand(encoder.Pack(BuildSampleQuoteReply(BuildSampleKeys(20), 1)));
    return expander;
  }();
  return warm;
}

bool SameTable(const QuoteRefTable& a, const QuoteRefTable& b) {
  if (a.GetCount() != b.GetCount()) return false;
  for (int i = 0; i < a.GetCount(); ++i) {
    if (std::memcmp(&a.GetSlot(i), &b.GetSlot(i), sizeof(QuoteRefSlot)) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> packed(data, size);
  ReplyExpander expander = WarmExpander();
  const size_t bufferSize = expander.GetExpandBufferSize(packed);
  if (bufferSize == 0) {
    if (expander.Expand(packed, {}) != 0) std::abort();
    return 0;
  }
  // Exactly the size asked for, so that the sanitizer sees any write past it.
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[bufferSize]);
  const size_t length = expander.Expand(packed, {buffer.get(), bufferSize});
  if (length == 0) {
    if (!SameTable(expander.GetQuoteRefTable(), WarmExpander().GetQuoteRefTable())) std::abort();
    return 0;
  }
  if (length > bufferSize || length < 4) std::abort();
  if (ReadAt<uint16_t>(buffer.get(), 2) != ReplyExpander::GetPlainType(ReadAt<uint16_t>(data, 2))) std::abort();
  return 0;
}
