// The HQ_KLINE request a bar table was given and keeps (29 bytes: u16
// serial, u16 type, the stock key at 4, the period at 12, then date and bar
// count): the table sends it again on every refresh and takes only the
// replies of its period.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class MainFrameServices;

class KLineRequest {
 public:
  static constexpr std::size_t kSize = 29;
  static constexpr std::size_t kPeriodOffset = 12;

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
