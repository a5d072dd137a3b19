// A request body of any bytes answered by hqsim from the demo market, as
// the peer answers a logged-in client, each answer then coded as the peer
// sends it (its type switched to the packed form). No read may leave the
// request, no count from it may overflow, and every answer carries its
// packet head.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "quillon/market/records/QuoteProtocol.h"
#include "sim/HqDemoReplies.h"
#include "sim/encoder/ReplyEncoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static DemoMarket market;
  // A copy of exactly the request's bytes, so that the sanitizer sees any
  // read past them.
  const std::vector<uint8_t> body(data, data + size);
  ParseQuoteLogin(body.data(), body.size());
  ReplyEncoder encoder;
  for (const hqsim::Body& answer : hqsim::AnswerDemoRequest(market, body.data(), body.size())) {
    if (answer.size() < sizeof(HqPacketHead)) std::abort();
    encoder.SetPacked(ReadAt<uint16_t>(answer.data(), 2), true);
    encoder.Answer(answer);
  }
  return 0;
}
