// The change of a position's reference cost price, without a window: the
// position it is for, the check of the typed price, the confirmation text
// and request 'a'.
//
//   request 'a' (136 bytes, zero where not said)
//     0 'a'   1 market of the position   3 the position's fund account
//     27 shareholder account   40 '0'   41 security code
//     56 double the new cost price   122 the position's reference, as the
//     position row carries it at 88
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "client/widgets/FigureRule.h"
#include "common/trade/AnswerRows.h"
#include "common/TradeRequest.h"

namespace queries {

// What the cost dialog is opened with; texts as the row holds them (ANSI).
struct CostChangeTarget {
  char market = 0;
  std::string account;
  std::string code;
  std::string name;
  std::string presentCost;  // "%.3f" of the row's cost
  std::string fundAccount;
  std::string reference;
};

CostChangeTarget CostChangeTargetOf(const trade::PositionRow& row);

// The new cost is a price of three decimals, as the confirmation shows it.
inline constexpr widgets::FigureRule kCostRule = widgets::PriceRule(3);

enum class CostInput {
  kEmpty,    // nothing but blanks: the edit keeps its text
  kInvalid,  // anything but a figure of the cost rule (a sign, "1e3"): the edit is emptied
  kValid
};
// Reads the typed price whole, blanks around it ignored; 0 is a valid price.
CostInput ParseNewCost(std::string_view text, double& cost);

// The question put before the change is sent (UTF-8).
std::string CostConfirmText(const CostChangeTarget& target, double cost);

TradeRequest BuildCostRequest(const CostChangeTarget& target, double cost);

}  // namespace queries
