#include "client/orders/ThirdBoardRows.h"

#include <cstdlib>

#include "client/orders/EditRules.h"
#include "client/orders/ThirdBoardOrder.h"
#include "common/trade/FieldText.h"
#include "platform/CodePage.h"

namespace orders {

const char* const kIntentionQuoteTitles[17] = {"意向申报序号", "证券代码", "意向申报数量", "意向申报价格",
                                               "买卖类别", "意向交易单元代码", "意向流水号", "用户代码",
                                               "用户名称", "联系方式", "申报时间", "自动约定号",
                                               "备用字段", "记录状态", "委托日期", "备用标志",
                                               ""};

namespace {

// A field of a row as text: its bytes up to the NUL, in UTF-8.
template <size_t N>
std::string Cell(const char (&field)[N]) {
  return platform::AnsiToUtf8(std::string(trade::FieldView(field)));
}

template <size_t N>
std::string TrimmedText(const char (&field)[N]) {
  return std::string(Trimmed(trade::FieldView(field)));
}

}  // namespace

std::vector<std::string> IntentionQuoteCells(const trade::IntentionQuoteRow& row) {
  return {Cell(row.quoteNumber), Cell(row.code),         Cell(row.quantity),        Cell(row.price),
          Cell(row.side),        Cell(row.tradingUnit),  Cell(row.serialNumber),    Cell(row.userCode),
          Cell(row.userName),    Cell(row.contact),      Cell(row.time),            Cell(row.agreementNumber),
          Cell(row.spare),       Cell(row.state),        Cell(row.date),            Cell(row.spareFlag),
          ""};
}

std::string ThirdBoardCode(const trade::ThirdBoardCodeRow& row) { return TrimmedText(row.code); }

std::string ThirdBoardCodeLine(const trade::ThirdBoardCodeRow& row) {
  return ThirdBoardCode(row) + " " + platform::AnsiToUtf8(TrimmedText(row.name));
}

std::optional<double> ThirdBoardPrice(const TradeAnswer& answer) {
  constexpr size_t kRowSize = sizeof(trade::ThirdBoardPriceRow);
  const uint32_t rows = answer.RowCount(kRowSize);
  if (rows == 0) return std::nullopt;
  const auto row = trade::RowAt<trade::ThirdBoardPriceRow>(answer.Row(rows - 1, kRowSize), 0);
  if (!row) return std::nullopt;
  // A price this small is the server's "no price yet".
  const double price = row->price < 0.000001 ? row->reference : row->price;
  // Only a price that an order can carry is offered: its text fits the
  // order's field and says more than 0.
  if (!IsThirdBoardPrice(price) || !(std::strtod(ThirdBoardPriceText(price).c_str(), nullptr) > 0)) return std::nullopt;
  return price;
}

}  // namespace orders
