// The HQ_KLINE request (KLineRequest29) a bar table was given and keeps: the
// table sends it again on every refresh and takes only the replies of its
// period, which a reply carries where its request did.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "quillon/market/records/QuoteRequests.h"

class MainFrameServices;

class KLineRequest {
 public:
  static constexpr std::size_t kSize = sizeof(KLineRequest29);
  static constexpr std::size_t kPeriodOffset = offsetof(KLineRequest29, period);

  // Keeps the first 29 bytes; false, keeping the old request, when fewer came.
  bool Keep(const std::uint8_t* request, std::size_t length);
  // Sends the kept request; nothing without a frame or a request.
  void Send(MainFrameServices* frame, bool useCache) const;
  // Whether an HQ_KLINE reply is of the kept period.
  bool IsAnsweredBy(const std::uint8_t* packet, std::size_t length) const;

  std::uint8_t GetPeriod() const { return bytes_.empty() ? 0 : bytes_[kPeriodOffset]; }
  const std::vector<std::uint8_t>& GetBytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};
