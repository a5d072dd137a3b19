/*
 * Carries a cost change from a position row to the finished request: the row becomes a target, the
 * typed text a price, and both together the confirmation text and the request. The target's texts
 * stay ANSI all the way into the request, and only CostConfirmText converts them for display.
 * Nothing is kept between calls.
 */
#include "client/queries/ModifyCostRequest.h"

#include <algorithm>
#include <cstring>

#include "client/queries/AccountFigures.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"

namespace queries {
namespace {

// The reference travels where a sell carries the position's tag.
constexpr size_t kReferenceBytes = sizeof(trade::PositionRow::sellTag);
// The reference is read with the row's width and written with the request's, so a difference
// between the two must stop the build.
static_assert(kReferenceBytes == trade::kSellTagField.size);

}  // namespace

CostChangeTarget CostChangeTargetOf(const trade::PositionRow& row) {
  // A reference that fills its field has no ending zero, so strnlen stops at the field's width.
  const auto* reference = reinterpret_cast<const char*>(row.sellTag);
  // The values follow the order of the struct's members. Nearly all are strings, so two swapped
  // ones would still compile.
  return {row.market,
          std::string(FieldView(row.account)),
          std::string(FieldView(row.code)),
          std::string(FieldView(row.name)),
          platform::Printf("%.3f", row.cost),
          std::string(FieldView(row.fundAccount)),
          std::string(reference, strnlen(reference, kReferenceBytes))};
}

CostInput ParseNewCost(std::string_view text, double& cost) {
  // Only spaces count as blanks. " 8 " has its first and last other character at 1, so 1 - 1 + 1 =
  // 1 character is read. The cost stays untouched unless the result is kValid.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return CostInput::kEmpty;
  // Text that is not wholly a figure would be sent as a price it never said.
  const std::optional<double> value = widgets::ReadFigure(text.substr(first, text.find_last_not_of(' ') - first + 1), kCostRule);
  if (!value) return CostInput::kInvalid;
  cost = *value;
  return CostInput::kValid;
}

std::string CostConfirmText(const CostChangeTarget& target, double cost) {
  return platform::Printf(
      "\r\n证 券 账 号：%s\r\n\r\n证 券 代 码：%s\r\n\r\n原 成 本 价：%s 元\r\n\r\n新 成 本 价：%.3f 元\r\n\r\n"
      "按 “是” 确 认，按 “否” 取 消。",
      platform::AnsiToUtf8(target.account).c_str(), platform::AnsiToUtf8(target.code).c_str(),
      target.presentCost.c_str(), cost);
}

TradeRequest BuildCostRequest(const CostChangeTarget& target, double cost) {
  TradeRequest request{};
  request.functionCode = kTradeReferenceCost;
  request.market = target.market;
  trade::PutFieldText(request.fundAccount, target.fundAccount);
  trade::PutFieldText(request.shareholderCode, target.account);
  request.businessCode = '0';
  trade::PutFieldText(request.securityCode, target.code);
  request.price = cost;
  // Written by offset, with the width the assertion above ties to the field.
  trade::PutFieldText(reinterpret_cast<uint8_t*>(&request) + trade::kSellTagField.offset, kReferenceBytes, target.reference,
                      trade::FieldEnd::kFull);
  return request;
}

}  // namespace queries
