// The demo customer's deals and delivery slips of the day as the gateway
// keeps them: answered to the deal query '5' (a few rows an answer part)
// and to the delivery-slip query 0x0C, for the days of the asked range.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/GatewayAnswers.h"

namespace jysim {

class DemoDealBook {
 public:
  // The deals and slips dated `day` (yyyymmdd).
  DemoDealBook(const DemoCustomer& customer, int day);

  // Rows of one part of the deal query's answer.
  void SetPartRows(size_t rows) { partRows_ = rows > 0 ? rows : 1; }

  // True for the requests the book answers ('5' and 0x0C); their answers
  // are appended in sending order. Accounts other than the customer's are
  // refused, and a range without the book's day answers kNoOrdersText.
  bool Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
              std::vector<std::vector<uint8_t>>& answers) const;

  // The deal rows (trade::DealRow) and the slip rows (trade::DeliverySlipRow).
  const std::vector<std::vector<uint8_t>>& Deals() const { return deals_; }
  const std::vector<std::vector<uint8_t>>& Slips() const { return slips_; }

 private:
  std::vector<std::vector<uint8_t>> deals_;
  std::vector<std::vector<uint8_t>> slips_;
  std::string day_;
  size_t partRows_ = 3;
};

}  // namespace jysim
