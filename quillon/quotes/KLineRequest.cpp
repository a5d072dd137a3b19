/*
 * Holds its own copy of one K-line request, so that it can be sent repeatedly and replies can be
 * matched to its period.
 */
#include "quillon/quotes/KLineRequest.h"

#include "quillon/objects/MainFrameServices.h"

bool KLineRequest::Keep(const std::uint8_t* request, std::size_t length) {
  if (!request || length < kSize) return false;
  bytes_.assign(request, request + kSize);
  return true;
}

void KLineRequest::Send(MainFrameServices* frame, bool useCache) const {
  if (!frame || bytes_.empty()) return;
  // SendRequest gets a copy, which keeps bytes_ unchanged for the next refresh.
  std::vector<std::uint8_t> body = bytes_;
  frame->SendRequest(body, useCache);
}

bool KLineRequest::IsAnsweredBy(const std::uint8_t* packet, std::size_t length) const {
  return !bytes_.empty() && packet && length > kPeriodOffset && packet[kPeriodOffset] == GetPeriod();
}
