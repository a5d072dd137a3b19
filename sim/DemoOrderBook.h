// The demo customer's stock orders of the day as the gateway keeps them:
// answered to the order query '4' (the orders whose date lies in the
// asked range, a few rows an answer part; only those that can still be
// cancelled when the query asks so) and changed by the cancel '3'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/GatewayAnswers.h"

namespace jysim {

// The server's texts, UTF-8 (sent as GB2312).
inline constexpr const char* kNoOrdersText = "没有查询结果!";
inline constexpr const char* kNotCancellableText = "该委托不存在或已不能撤单!";
// The demo orders' numbers; the first is partly filled, the last is a
// designation (security 799999) that cannot be cancelled.
inline constexpr const char* kDemoOrderNumbers[] = {"900001", "900002", "900003", "900004"};

// Today in local time, yyyymmdd.
int LocalDay();

class DemoOrderBook {
 public:
  // The orders dated `day` (yyyymmdd).
  DemoOrderBook(const DemoCustomer& customer, int day);

  // Rows of one answer part; the query's answer comes in as many parts as
  // the orders need.
  void SetPartRows(size_t rows) { partRows_ = rows > 0 ? rows : 1; }

  // True for the requests the book answers ('4' and '3'); their answers
  // are appended in sending order. Accounts other than the customer's are
  // refused.
  bool Answer(const std::vector<uint8_t>& request, const DemoCustomer& customer,
              std::vector<std::vector<uint8_t>>& answers);

  // The 312-byte rows the book holds.
  const std::vector<std::vector<uint8_t>>& Rows() const { return rows_; }

 private:
  std::vector<std::vector<uint8_t>> QueryAnswers(const std::vector<uint8_t>& request) const;
  std::vector<uint8_t> CancelAnswer(const std::vector<uint8_t>& request);

  std::vector<std::vector<uint8_t>> rows_;
  std::string day_;
  size_t partRows_ = 3;
};

}  // namespace jysim
