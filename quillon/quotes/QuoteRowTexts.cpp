/*
 * Turns quote, finance and profit records into the texts of a quote row, and supplies the matching
 * captions, sort fields and a line of averages. BuildQuoteRowTexts fills the row with the empty
 * mark and then overwrites the cells it has data for, leaving finance and earnings to two helpers.
 * The column enum and QuoteDataCaptions share one order, so a column is added or moved in both
 * together. The sort functions go by caption text and must spell it as the captions do.
 * BuildQuoteStatText works from the records, not from the formatted cells.
 */
#include "quillon/quotes/QuoteRowTexts.h"

#include "platform/Printf.h"
#include "platform/CodePage.h"
#include "quillon/objects/BaseTable.h"
#include "quillon/objects/GridColProp.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The blank tests centre on this value, so they accept roughly 0 to 0.000002 and reject -0.5.
// NearZero instead reaches the same distance to both sides of zero.
constexpr float kTinyF = 0.000001f;
constexpr double kTiny = 0.000001;

using platform::Printf;

// Zero and tiny positive values are blank; negative values are not.
bool BlankF(float v) { return std::fabs(v - kTinyF) <= kTinyF; }
bool BlankD(double v) { return std::fabs(v - kTiny) <= kTiny; }
bool NearZero(double v) { return std::fabs(v) <= kTiny; }

std::string Empty() { return std::string(kEmptyCellMark); }

// Reads four bytes at an offset as an integer, whatever field the record declares there.
std::int32_t IntAt(const QuoteRecord129& q, std::size_t offset) {
  return ReadAt<std::int32_t>(reinterpret_cast<const std::uint8_t*>(&q), offset);
}

// The integer part of a quotient, kept inside int so that a wild value
// gives a wrong figure instead of undefined behaviour.
int ClampedInt(double v) {
  // The negated comparison also catches NaN, which gives 0. Otherwise -1e12 gives the lowest int,
  // 1e12 the highest, and -3.7 becomes -3.
  if (!(v > std::numeric_limits<int>::min())) return v != v ? 0 : std::numeric_limits<int>::min();
  if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

struct OrderSides {
  float bid = 0, ask = 0;
};

OrderSides SidesOf(const QuoteRecord129& q) {
  OrderSides s;
  for (int i = 0; i < 5; ++i) {
    s.bid += q.bid[i].volume;
    s.ask += q.ask[i].volume;
  }
  return s;
}

// Before the first trade the last price is blank and the previous close stands in: last 0 with a
// close of 10 gives 10.
float PriceForRatios(const QuoteRecord129& q) { return BlankF(q.last) ? q.prevClose : q.last; }

// Column positions in the data order.
enum : int {
  // kRevenue skips six places, so positions 36 to 41 belong to the earnings columns and are
  // reached as kEarnings plus 0 to 5.
  kCode, kMarket, kName, kPrev, kOpen, kHigh, kLow, kLast, kBid, kAsk, kChange, kVolume, kLastVolume,
  kAmount, kTrades, kStocks, kUp, kFlat, kDown, kNetValue, kPosition, kTurnover, kPe, kPeAdjusted, kPb,
  kAverage, kDelta, kAmplitude, kOrderRatio, kOrderDiff, kVolumeRatio, kBuyVolume, kSellVolume,
  kTotalShares, kFloatShares, kFloatValue, kEarnings, kRevenue = kEarnings + 6, kTotalProfit, kNetProfit,
  kReserve, kAssets, kEquity, kDebtRatio, kNetAssets, kReturnOnEquity,
};
// This checks the count alone. That each caption stands at its enum position has to be kept by
// hand.
static_assert(kReturnOnEquity + 1 == kQuoteRowTexts);

void FinanceCells(QuoteRowTextArray& t, const QuoteRecord129& q, const FinanceRecord120& f, float price) {
  // Tradable shares count in ten thousands, so dividing by 100 yields a percentage: 500000 shares
  // traded out of 10000 ten-thousands gives 0.50.
  if (f.tradableShares > 0) t[kTurnover] = FormatTwoDecimalText(q.volume / f.tradableShares / 100);
  // Uses the last price itself, so the cell stays empty before the first trade, unlike the float
  // value below, which falls back on the previous close.
  if (f.adjustedNetAssetsPerShare > 0) t[kPb] = FormatTwoDecimalText(q.last / f.adjustedNetAssetsPerShare);
  t[kTotalShares] = FormatIntegerText(f.totalShares);
  t[kFloatShares] = FormatIntegerText(f.tradableShares);
  // Ten thousands become hundred millions: a price of 10 with 20000 ten-thousands of shares gives
  // 20.00.
  t[kFloatValue] = FormatTwoDecimalText(price * f.tradableShares / 10000);
  t[kRevenue] = FormatTwoDecimalText(f.revenue / 10000);
  t[kTotalProfit] = FormatSignedDouble(f.totalProfit, 0, 1, 2);
  t[kNetProfit] = FormatSignedDouble(f.netProfit, 0, 1, 2);
  t[kReserve] = FormatTwoDecimalText(f.capitalReserve / 10000);
  t[kAssets] = FormatTwoDecimalText(f.totalAssets / 10000);
  t[kEquity] = FormatSignedDouble(f.equity / 10000, 0, 1, 2);
  t[kDebtRatio] = FormatTwoDecimalText(f.debtRatio);
  t[kNetAssets] = FormatSignedDouble(f.adjustedNetAssetsPerShare, 0, 1, 2);
  t[kReturnOnEquity] = FormatSignedDouble(f.returnOnEquity, 0, 1, 2);
}

void EarningsCells(QuoteRowTextArray& t, const QuoteRowInput& in, float price) {
  // With a profit record both price-earnings cells come from it, and the finance record's figure
  // is not consulted even if a cell stays empty.
  if (in.profit) {
    double e[6];  // copied: the packed record's values may lie misaligned
    std::memcpy(e, in.profit->values, sizeof e);
    for (int k = 0; k < 6; ++k)
      if (!BlankD(e[k])) t[kEarnings + k] = FormatSignedDouble(e[k], 0, 1, 3);
    if (const double eps = PeEarnings(*in.profit); eps > 0) t[kPe] = FormatTwoDecimalText(price / eps);
    const double annual = AnnualisedEarnings(*in.profit);
    if (annual > 0) t[kPeAdjusted] = FormatTwoDecimalText(price / annual);
    return;
  }
  if (!in.finance) return;
  const double eps = in.finance->column12;
  if (eps > 0) t[kPe] = FormatTwoDecimalText(price / eps);
  // Place 2 is the one captioned as last year's full-year earnings.
  t[kEarnings + 2] = FormatSignedDouble(eps, 0, 1, 2);
}

}  // namespace

// The order is that of the profit record's values. For 2026 it runs 2024 full year, 2025 three
// quarters, 2025 full year, then 2026 first quarter, half year and three quarters.
std::array<std::string, 6> EarningsCaptions(int year) {
  return {Printf("每股收益(%d年)", year - 2), Printf("每股收益(%d三季)", year - 1),
          Printf("每股收益(%d年)", year - 1), Printf("%d一季收益", year), Printf("%d中期收益", year),
          Printf("%d三季收益", year)};
}

std::array<std::string, kQuoteRowTexts> QuoteDataCaptions(int year) {
  std::array<std::string, kQuoteRowTexts> c = {
      "代码", "MarketID", "名字", "昨收", "今开", "最高", "最低", "最新", "买入", "卖出", "涨幅%",
      "总量(手)", "现量(手)", "成交金额(万)", "成交笔数", "证券只数", "上涨家数", "平盘家数", "下跌家数",
      "单位净值", "持仓", "换手率%", "市盈率", "市盈率(修正)", "市净率", "均价", "涨跌", "振幅%", "委比%",
      "委差", "量比", "买盘", "卖盘", "总股本(万)", "流通股(万)", "流通市值(亿)", "", "", "", "", "", "",
      "主营收入(亿)", "利润总额(万)", "净利润(万)", "资本公积金(亿)", "总资产(亿)", "股东权益(亿)",
      "资产负债比 %", "调整后每股净资产", "净资产收益率%"};
  const auto earnings = EarningsCaptions(year);
  // Fills the six empty strings that hold the places of the earnings captions in the list above.
  for (int k = 0; k < 6; ++k) c[kEarnings + k] = earnings[k];
  return c;
}

// The test is for exact zero, so 0.3 is printed as 0 and not as the empty mark.
std::string FormatIntegerText(double value) { return value != 0 ? Printf("%.0f", value) : Empty(); }

std::string FormatTwoDecimalText(double value) { return value != 0 ? Printf("%.2f", value) : Empty(); }

// The leading mark compares the value with the reference and is not its arithmetic sign. A price
// of 9.80 against a close of 10 gives "-9.80", and -1.5 against 0 gives "--1.50", the mark
// followed by the number's own minus. An equal value gets "=" when decimals are shown. The divisor
// scales the digits, not the comparison, and must not be zero.
std::string FormatSignedFloat(float value, float reference, float divisor, int decimals) {
  if (value == 0) return Empty();
  std::string text;
  if (value > reference)
    text = "+";
  else if (value < reference)
    text = "-";
  else if (decimals > 0)
    text = "=";
  return text + Printf("%.*f", decimals < 0 ? 0 : decimals, static_cast<double>(value / divisor));
}

QuoteRowTextArray BuildQuoteRowTexts(const QuoteRowInput& in) {
  QuoteRowTextArray t;
  t.fill(Empty());
  const StockEntry31& s = in.stock;
  const QuoteRecord129& q = in.quote;
  const int d = (s.flags & 0x2) ? 3 : 2;
  // A missing volume unit counts as 1, which keeps the divisions by hand below defined.
  const float hand = BlankF(static_cast<float>(s.volumeUnit)) ? 1.0f : static_cast<float>(s.volumeUnit);
  const float price = PriceForRatios(q);

  // The length is bounded because a code may fill its array without a terminator; the name is read
  // the same way.
  t[kCode].assign(s.key.code, strnlen(s.key.code, sizeof(s.key.code)));
  t[kMarket] = Printf("%d", static_cast<int>(static_cast<std::int8_t>(s.key.market)));
  t[kName] = platform::AnsiToUtf8(std::string_view(s.name, strnlen(s.name, sizeof(s.name))));
  t[kPrev] = FormatSignedFloat(q.prevClose, q.prevClose, 1, d);
  t[kOpen] = FormatSignedFloat(q.open, q.prevClose, 1, d);
  t[kHigh] = FormatSignedFloat(q.high, q.prevClose, 1, d);
  t[kLow] = FormatSignedFloat(q.low, q.prevClose, 1, d);
  t[kLast] = FormatSignedFloat(q.last, q.prevClose, 1, d);
  t[kBid] = FormatSignedFloat(q.bid[0].price, q.prevClose, 1, d);
  t[kAsk] = FormatSignedFloat(q.ask[0].price, q.prevClose, 1, d);
  // The percentages divide by the previous close, so without one both cells keep the empty mark.
  if (!BlankF(q.prevClose)) {
    bool have = true;
    float p = q.last;
    if (BlankF(p)) {
      // A matched bid and ask before the first trade.
      p = q.bid[0].price;
      have = std::fabs(q.ask[0].price - p) <= kTinyF && p > kTinyF;
    }
    // A price of 10.50 over a close of 10 gives "+5.00".
    if (have) t[kChange] = FormatSignedFloat((p - q.prevClose) * 100 / q.prevClose, 0, 1, d);
    t[kAmplitude] = FormatSignedFloat((q.high - q.low) * 100 / q.prevClose, 0, 1, d);
  }
  t[kVolume] = FormatIntegerText(q.volume / hand);
  // The direction mark is put before the text even when the volume is zero, so it then precedes
  // the empty mark.
  t[kLastVolume] = (q.direction == 1 ? "+" : q.direction == 2 ? "-" : "=") + FormatIntegerText(q.lastVolume / hand);
  if (t[kLastVolume].size() > 31) t[kLastVolume].resize(31);
  t[kAmount] = FormatTwoDecimalText(q.amount / 10000);
  t[kTrades] = FormatIntegerText(q.tradeCount);
  // The sort table puts the first bid at 28 and the first ask at 68, so these three counts occupy
  // bytes of the bid levels.
  const std::int32_t stocks = IntAt(q, 44), up = IntAt(q, 48), down = IntAt(q, 52);
  t[kStocks] = FormatIntegerText(stocks);
  t[kUp] = FormatIntegerText(up);
  t[kDown] = FormatIntegerText(down);
  // Computed in 64 bits so that wild counts cannot overflow. 1000 securities with 600 up and 300
  // down leave 100 flat, while a result of zero or less stays empty.
  const std::int64_t flat = std::int64_t{stocks} - down - up;
  if (flat > 0) t[kFlat] = FormatIntegerText(static_cast<double>(flat));
  if (!BlankF(q.interest)) t[kNetValue] = FormatSignedFloat(q.interest, 0, 1, d);
  // The same amount field feeds the money column above, scaled there by 10000, and this one
  // unscaled.
  t[kPosition] = FormatIntegerText(q.amount);
  if (!BlankF(q.volume)) t[kAverage] = FormatSignedFloat(q.amount / q.volume, q.prevClose, 1, d);
  if (!BlankF(q.prevClose) && !BlankF(q.last)) t[kDelta] = FormatSignedFloat(q.last - q.prevClose, 0, 1, d);
  const OrderSides sides = SidesOf(q);
  const float diff = sides.bid - sides.ask, sum = sides.bid + sides.ask;
  // Bids of 300 against asks of 100 give 200 * 100 / 400, shown as "+50.00". A balanced or empty
  // book leaves the cell empty.
  if (!BlankF(diff) && !BlankF(sum)) t[kOrderRatio] = FormatSignedFloat(diff * 100 / sum, 0, 1, 2);
  t[kOrderDiff] = FormatSignedFloat(diff, 0, 100, 0);
  const float base = s.volumeRefer;
  // Scales the volume so far to a full day and compares it with the reference volume. With 241
  // minutes, index 119, volume 600000 and a base of 1200000 the quotient is 100, which a hand of
  // 100 brings to 1.00. Requiring index + 1 above zero keeps the divisor positive.
  if (!BlankF(base) && in.tradingMinutes > 0 && in.minuteIndex + 1 > 0)
    t[kVolumeRatio] = FormatSignedDouble(
        (in.tradingMinutes - 1) * (static_cast<double>(q.volume) * 100) / ((in.minuteIndex + 1) * static_cast<double>(base)),
        0, hand, 2);
  // These two cells show 0 rather than the empty mark.
  t[kBuyVolume] = Printf("%d", ClampedInt(q.buyVolume / hand));
  t[kSellVolume] = Printf("%d", ClampedInt(q.sellVolume / hand));
  if (in.finance) FinanceCells(t, q, *in.finance, price);
  EarningsCells(t, in, price);
  return t;
}

std::string BuildQuoteStatText(std::span<const QuoteStatInput> stocks) {
  int n = 0, peCount = 0;
  double turnover = 0, pe = 0, change = 0, amplitude = 0, orderRatio = 0;
  for (const QuoteStatInput& stock : stocks) {
    // Skipped entries count neither in the sums nor in the number of stocks reported.
    if (stock.skip) continue;
    ++n;
    const QuoteRecord129& q = stock.row.quote;
    if (const FinanceRecord120* f = stock.row.finance) {
      if (std::fabs(f->tradableShares) > kTiny) turnover += q.volume / f->tradableShares / 100;
      if (f->column12 > 0) {
        // Price-earnings has its own count, so stocks without positive earnings do not lower its
        // average. The other averages divide by n, and a stock lacking their data adds zero:
        // turnovers of 4 and none average 2.00.
        ++peCount;
        pe += PriceForRatios(q) / f->column12;
      }
    }
    if (std::fabs(q.prevClose) > kTinyF) {
      if (std::fabs(q.last) > kTinyF) change += (q.last - q.prevClose) * 100.0 / q.prevClose;
      amplitude += (q.high - q.low) * 100.0 / q.prevClose;
    }
    const OrderSides sides = SidesOf(q);
    const float diff = sides.bid - sides.ask, sum = sides.bid + sides.ask;
    if (!BlankF(diff) && !BlankF(sum)) orderRatio += static_cast<double>(diff) / sum * 100;
  }
  auto average = [](double sum, int count) {
    // A sum near zero prints the empty mark, also when gains and losses cancel out.
    return count == 0 || NearZero(sum) ? Empty() : Printf("%0.02f", sum / count);
  };
  return Printf("当时屏幕平均统计--个股共%d只, 换手率:%s; 市盈率:%s; 涨幅:%s; 振幅:%s; 委比:%s", n,
                average(turnover, n).c_str(), average(pe, peCount).c_str(), average(change, n).c_str(),
                average(amplitude, n).c_str(), average(orderRatio, n).c_str());
}

// Gives the place of the four-byte record field to sort a column by. On false, offset and width
// are left untouched.
bool GetQuoteSortField(std::string_view caption, std::uint16_t& offset, std::uint16_t& width) {
  struct Field {
    std::string_view caption;
    std::uint16_t offset;
  };
  // Several computed columns share a raw field: the change percentage and the price-earnings ratio
  // name offset 16, the same as the last price.
  static constexpr Field kFields[] = {
      {"昨收", 0},     {"今开", 4},        {"最高", 8},         {"最低", 12},      {"最新", 16},
      {"涨幅%", 16},   {"市盈率", 16},     {"流通市值(亿)", 16}, {"市盈率(修正)", 16}, {"涨跌", 16},
      {"市净率", 16},  {"总量(手)", 20},   {"换手率%", 20},     {"量比", 20},      {"现量(手)", 124},
      {"成交金额(万)", 24}, {"买盘", 116}, {"卖盘", 120},        {"买入", 28},      {"卖出", 68},
      {"成交笔数", 112},
  };
  for (const Field& field : kFields) {
    if (field.caption != caption) continue;
    offset = field.offset;
    width = 4;
    return true;
  }
  return false;
}

// A caption not listed here counts as sortable. The bid and ask columns have offsets in the table
// above and are still refused.
bool IsQuoteCaptionSortable(std::string_view caption) {
  for (std::string_view no : {"委比%", "委差", "振幅%", "均价", "买入", "卖出"})
    if (caption == no) return false;
  return true;
}

double PeEarnings(const ProfitRecord56& profit) {
  double e[6];  // copied: the packed record's values may lie misaligned
  std::memcpy(e, profit.values, sizeof e);
  // Last year's full-year figure wins, and the year before is used when last year's is blank. A
  // loss last year, such as -0.30, is not blank, so the result is 0 and the caller leaves the cell
  // empty.
  if (e[2] > 0) return e[2];
  if (BlankD(e[2]) && e[0] > 0) return e[0];
  return 0;
}

double AnnualisedEarnings(const ProfitRecord56& profit) {
  double e[6];
  std::memcpy(e, profit.values, sizeof e);
  // The latest report present wins and is scaled to a year: three quarters of 0.60 become 0.80, a
  // half year doubles and a first quarter is taken four times. A loss counts as present and comes
  // back negative, so the caller has to test for a positive result.
  if (!BlankD(e[5])) return e[5] * 4 / 3;
  if (!BlankD(e[4])) return e[4] * 2;
  if (!BlankD(e[3])) return e[3] * 4;
  if (!BlankD(e[2])) return e[2];
  if (!BlankD(e[1])) return e[1] * 4 / 3;
  return 0;
}
