// The third-board order '-': a field-list request of 15 fields. Every
// value is checked against its field and sent in one form (the price with
// two decimals, the quantity as a plain integer); a value that does not
// fit is refused, never cut or rewritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "client/orders/FieldListRequest.h"

namespace orders {

inline constexpr RequestFieldDef kThirdBoardOrderFields[] = {
    {"客户代码", "USER_CODE", "INT", true},          {"交易市场", "MARKET", "CHAR(2)", true},
    {"股东代码", "SECU_ACC", "VARCHAR(10)", true},   {"资产账户", "ACCOUNT", "VARCHAR(20)", false},
    {"交易席位", "SEAT", "VARCHAR(6)", false},       {"证券代码", "SECU_CODE", "VARCHAR(8)", true},
    {"交易行为", "TRD_ID", "CHAR(2)", true},         {"价格", "PRICE", "DECIMAL(10,3)", true},
    {"数量", "QTY", "INT", true},                    {"业务序号", "BIZ_NO", "VARCHAR(10)", false},
    {"外部机构", "EXT_INST", "INT", false},          {"外部记录号", "EXT_REC_NUM", "INT", false},
    {"备注信息", "OP_REMARK", "VARCHAR(20)", false}, {"对手席位", "MATCH_SEAT", "VARCHAR(6)", false},
    {"约定号", "MATCH_NUM", "INT", false}};

// The price as an order sends it, with two decimals.
inline constexpr int kThirdBoardDecimals = 2;
std::string ThirdBoardPriceText(double price);
// Whether an order can carry the price: its text fits the order's price
// field, so it has no sign, is neither infinite nor NaN and has at most
// eight whole digits.
bool IsThirdBoardPrice(double price);

struct ThirdBoardOrder {
  char currency = '0';
  std::string fundAccount;
  std::string shareholderCode;  // GB2312
  std::string seat;             // the account's designated seat
  std::string code;
  std::string tradeCode;  // TRD_ID of the page's mode
  double price = 0;
  int32_t quantity = 0;
  std::string matchSeat;    // counterparty seat (trade-confirmation modes)
  std::string matchNumber;  // agreement number (trade-confirmation modes)
};

// The request's bytes, or none with `refused` set to the label (UTF-8) of
// the first field whose value does not fit.
std::optional<std::vector<uint8_t>> BuildThirdBoardOrder(const ThirdBoardOrder& order, std::string* refused);

}  // namespace orders
