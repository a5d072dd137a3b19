/*
 * Builds query requests by filling a zeroed TradeRequest in place. NewQueryRequest sets the
 * function code and account, and PutDateRange adds the day texts to a request already made.
 */
#include "client/queries/QueryRequest.h"

#include <algorithm>
#include <cstring>

#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/Printf.h"

namespace queries {
namespace {

void PutText(TradeRequest& request, size_t offset, const std::string& text, size_t room) {
  trade::PutFieldText(reinterpret_cast<uint8_t*>(&request) + offset, room, text);
}

}  // namespace

TradeRequest NewQueryRequest(uint8_t functionCode, const std::string& fundAccount) {
  TradeRequest request{};
  request.functionCode = functionCode;
  PutText(request, offsetof(TradeRequest, fundAccount), fundAccount, sizeof request.fundAccount);
  return request;
}

// 20261218 splits into 2026, 202612 % 100 = 12 and 18.
std::string DayText(int day) { return platform::Printf("%04d%02d%02d", day / 10000, day / 100 % 100, day % 100); }

void PutDateRange(TradeRequest& request, int firstDay, int lastDay) {
  // The first day's room ends where the last day starts: 100 - 89 = 11 bytes.
  PutText(request, trade::kFirstDayField.offset, DayText(firstDay), trade::kLastDayField.offset - trade::kFirstDayField.offset);
  PutText(request, trade::kLastDayField.offset, DayText(lastDay), trade::kLastDayField.size);
}

}  // namespace queries
