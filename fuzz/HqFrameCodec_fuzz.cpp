// Bytes from a quote site of the trading client: cut into reads by the
// first byte, framed bodies taken out by the decoder, and each body read by
// every parser the session applies to a site's message. Nothing may be
// read outside a body; every body must survive encoding and decoding
// unchanged; the records handed on must be as long as they say.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "client/quotesite/HqFrameCodec.h"
#include "client/quotesite/SecurityTable.h"
#include "client/quotesite/TqProtocol.h"
#include "platform/ByteOrder.h"

namespace {

using namespace quotesite;

void RoundTrip(const std::vector<uint8_t>& body) {
  CHqFrameCodec encoder;
  if (encoder.Encode(body.data(), body.size()) <= 0) return;
  CHqFrameCodec decoder;
  decoder.Append(encoder.Output().data(), encoder.Output().size());
  const auto back = decoder.Decode();
  if (!back || *back != body) std::abort();
}

void ParseBody(const std::vector<uint8_t>& body) {
  const uint8_t* data = body.data();
  const size_t size = body.size();
  KeyChallenge challenge;
  if (ParseKeyChallenge(data, size, challenge) &&
      (challenge.cipher + challenge.cipherLength > data + size || challenge.cipherLength > kMaxChallenge)) {
    std::abort();
  }
  int16_t status = 0;
  ReadStatus(data, size, status);
  const std::string_view notice = ReadNoticeText(data, size);
  if (!notice.empty() && reinterpret_cast<const uint8_t*>(notice.data() + notice.size()) > data + size) std::abort();

  std::vector<uint8_t> record;
  int count = 0;
  if (ConvertStockList(data, size, record, count)) {
    if (record.size() != kListRecordEntryOffset + static_cast<size_t>(count) * sizeof(ListSecurityEntry)) std::abort();
    if (platform::LoadLE<int16_t>(record.data() + kListRecordCountOffset) != count) std::abort();
  }
  size_t length = 0;
  if (CheckQuoteAnswer(data, size, length) && length > size) std::abort();
  const uint8_t codes[2 * kCodeSize] = {'1', '6', '0', '0', '0', '0', '0', '2', '0', '0', '0', '0', '0', '1'};
  const int units = CountPushUnits(data, size);
  for (int unit = 0; unit < units; ++unit) {
    if (BuildPushRecord(data, size, unit, codes, 2, record) && record.size() != kPushRecordSize) std::abort();
  }
  if (CheckLimitList(data, size)) {
    CLimitList limits;
    limits.Apply(data);
    if (limits.Entries().size() * sizeof(LimitEntry) + kLimitEntryOffset > size) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t readSize = data[0] % 32 + 1;
  CHqFrameCodec codec;
  for (size_t offset = 1; offset < size; offset += readSize) {
    const size_t chunk = std::min(readSize, size - offset);
    size_t taken = 0;
    while (taken < chunk) {
      const size_t appended = codec.Append(data + offset + taken, chunk - taken);
      taken += appended;
      while (auto body = codec.Decode()) {
        RoundTrip(*body);
        ParseBody(*body);
      }
      if (appended == 0) break;
    }
    if (codec.Held() > CHqFrameCodec::kAreaSize) std::abort();
  }
  return 0;
}
