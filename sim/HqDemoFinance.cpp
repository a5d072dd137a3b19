/*
 * Makes up financial figures for the demo market's A and B shares and packs them in the two binary
 * forms the client reads, a column table for one market and a profit file for all shares.
 * DemoFinanceOf is the single source of the figures: it draws them from the market's seed and the
 * stock's position, so repeated calls agree and nothing is stored. AnswerDemoFinance rebuilds the
 * table for each request it can read and sends it only if the client's checksum differs.
 */
#include "sim/HqDemoFinance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/store/Disk.h"
#include "sim/HqDemoHistory.h"

namespace hqsim {
namespace {

// Hands the demo trades in a day: 1 to 200 a minute, 100.5 on average,
// over the 241 minutes of its day.
constexpr double kDayHands = 100.5 * 241;

// The number columns of the table, in row order after the 8-byte code.
constexpr FinanceColumn kNumberColumns[] = {
    kFinanceTotalShares,    kFinanceTradableShares,    kFinanceTotalAssets,    kFinanceEquity,
    kFinanceCapitalReserve, kFinanceAdjustedNetAssets, kFinanceTotalProfit,    kFinanceNetProfit,
    kFinanceRevenue,        kFinanceColumn12,          kFinanceReturnOnEquity, kFinanceDebtRatio,
};
constexpr int16_t kTextCell = 2;
constexpr int16_t kFloatCell = 1;
constexpr size_t kCodeCell = 8;
// Twelve number columns of 4 bytes behind the code make a row of 56 bytes.
constexpr size_t kRowSize = kCodeCell + sizeof(float) * std::size(kNumberColumns);

// SPROFIT2.BIN: version above 100 at 0, entry size 30 at 8 (as the
// readers check it, though an entry is 20 bytes); a value is its i16 over
// (scale x 100), so scale 10 keeps thousandths.
constexpr int16_t kProfitVersion = 101;
constexpr int16_t kProfitEntryField = 30;
constexpr int8_t kProfitScale = 10;

double Thousandths(double value) { return std::round(value * 1000) / 1000; }

// A column added to kNumberColumns needs a case here, or its cells are sent as 0.
double ValueOf(const DemoFinance& f, FinanceColumn column) {
  switch (column) {
    case kFinanceTotalShares: return f.totalShares;
    case kFinanceTradableShares: return f.floatShares;
    case kFinanceTotalAssets: return f.totalAssets;
    case kFinanceEquity: return f.equity;
    case kFinanceCapitalReserve: return f.capitalReserve;
    case kFinanceAdjustedNetAssets: return f.netAssets;
    case kFinanceTotalProfit: return f.totalProfit;
    case kFinanceNetProfit: return f.netProfit;
    case kFinanceRevenue: return f.revenue;
    case kFinanceColumn12: return f.earnings;
    case kFinanceReturnOnEquity: return f.returnOnEquity;
    case kFinanceDebtRatio: return f.debtRatio;
    default: return 0;
  }
}

// The month from which a report of this year is out: the first quarter's
// by the end of April, the half year's by August, three quarters' by
// October.
constexpr int kReportOutMonth[3] = {5, 9, 11};

}  // namespace

bool HasDemoFinance(const StockEntry31& stock) {
  return stock.key.classCode == DemoMarket::kAShareClass || stock.key.classCode == DemoMarket::kBShareClass;
}

// A position out of range or a stock of another class gets the default figures. The seed is mixed
// with the position, so a stock moved in the table gets other figures.
DemoFinance DemoFinanceOf(const DemoMarket& market, int position) {
  DemoFinance f;
  const StockTable& stocks = market.GetStocks();
  if (position < 0 || position >= stocks.GetCount()) return f;
  const StockEntry31& stock = stocks.GetStocks()[static_cast<size_t>(position)];
  if (!HasDemoFinance(stock)) return f;
  DemoMarket::Random random{market.GetSeed() ^ (0xF1AA'5CE0'0000'0000ULL + static_cast<uint64_t>(position))};
  // Draws in a fixed order, whatever is kept of them.
  const double price = stock.prevClose;
  const double turnover = random.Between(0.006, 0.05);
  const double floatPart = random.Uniform() < 0.3 ? 1.0 : random.Between(0.35, 1.0);
  const bool loss = random.Uniform() < 0.08;
  const double ratio = random.Between(10, 55);
  const double returnOnEquity = random.Between(0.04, 0.2);
  const double priceToBook = random.Between(1.0, 4.0);
  const double lossShare = random.Between(0.005, 0.04);
  const double debtRatio = random.Between(20, 80);
  const double assetTurnover = random.Between(0.3, 1.4);
  const double capitalReserve = random.Between(0.1, 3.0);
  const double twoYearsBack = random.Between(0.7, 1.15);
  const double lastThreeQuarters = random.Between(0.68, 0.8);
  const double thisYear = random.Between(0.85, 1.25);
  // The elements of a braced list are evaluated from left to right, so these three draws keep
  // their order too.
  const double quarters[3] = {random.Between(0.2, 0.3), random.Between(0.45, 0.55), random.Between(0.7, 0.8)};

  // Works back from a day's volume to the shares, in units of ten thousand with two decimals. With
  // a volume unit of 100 and a turnover of 0.02, 24220.5 hands give 121,102,500 shares, which is
  // 12110.25.
  f.floatShares = std::round(kDayHands * stock.GetVolumeUnit() / turnover / 100) / 100;
  f.totalShares = std::round(f.floatShares / floatPart * 100) / 100;
  // A price of 10 at a ratio of 25 earns 0.4 a share; a loss with a share of 0.02 gives -0.2.
  f.earnings = Thousandths(loss ? -price * lossShare : price / ratio);
  // Earnings can round to zero at a low price, which would make the net assets zero as well and
  // the return below 0/0.
  if (f.earnings == 0) f.earnings = 0.001;
  // A loss cannot be divided by a return, so its net assets come from the price and do not turn
  // negative. Otherwise 0.4 at a return of 0.1 gives 4.
  f.netAssets = Thousandths(loss ? price / priceToBook : f.earnings / returnOnEquity);
  // Worked out again from the rounded figures, so that the percentage agrees with the earnings and
  // net assets shown.
  f.returnOnEquity = f.earnings / f.netAssets * 100;
  f.equity = f.netAssets * f.totalShares;
  f.debtRatio = debtRatio;
  // The debt ratio is drawn between 20 and 80, so the divisor stays well above zero. An equity of
  // 100 at 50 percent gives assets of 200.
  f.totalAssets = f.equity / (1 - debtRatio / 100);
  f.revenue = f.totalAssets * assetTurnover;
  f.netProfit = f.earnings * f.totalShares;
  // A profit pays a quarter in tax; a loss pays none.
  f.totalProfit = loss ? f.netProfit : f.netProfit / 0.75;
  f.capitalReserve = f.totalShares * capitalReserve;

  f.profit[0] = Thousandths(loss ? price / ratio : f.earnings * twoYearsBack);
  f.profit[1] = Thousandths(f.earnings * lastThreeQuarters);
  f.profit[2] = f.earnings;
  // Takes the month out of a yyyymmdd number: 20240517 gives 202405 and then 5. In May only the
  // first quarter's report is out, and the later ones keep their default.
  const int month = DemoTradeDate(market) / 100 % 100;
  for (int q = 0; q < 3; ++q)
    if (month >= kReportOutMonth[q]) f.profit[3 + q] = Thousandths(f.earnings * thisYear * quarters[q]);
  return f;
}

std::vector<uint8_t> BuildDemoFinanceTable(const DemoMarket& market, int marketId) {
  if (market.GetMarketInit(marketId).empty()) return {};
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  std::vector<uint8_t> rows;
  int32_t rowCount = 0;
  for (size_t i = 0; i < stocks.size(); ++i) {
    if (stocks[i].key.market != marketId || !HasDemoFinance(stocks[i])) continue;
    const DemoFinance f = DemoFinanceOf(market, static_cast<int>(i));
    const size_t at = rows.size();
    rows.resize(at + kCodeCell, 0);
    // The cell was zeroed by the resize, so the bytes behind a shorter code are zero.
    std::memcpy(rows.data() + at, stocks[i].key.code, sizeof stocks[i].key.code);
    // The cells follow the order of kNumberColumns, which the descriptors below use as well.
    for (FinanceColumn column : kNumberColumns) AppendValue(rows, static_cast<float>(ValueOf(f, column)));
    ++rowCount;
  }

  // The head (18 bytes), then a 10-byte descriptor a column.
  std::vector<uint8_t> table{'C', 'W', 'S', 'J'};
  // Counts the code column too, so 13 in all.
  AppendValue(table, static_cast<int16_t>(1 + std::size(kNumberColumns)));
  AppendValue(table, rowCount);
  AppendValue(table, static_cast<int32_t>(kRowSize));
  AppendValue(table, int32_t{0});
  const auto describe = [&table](int16_t key, int16_t type, size_t offset, size_t length) {
    AppendValue(table, key);
    AppendValue(table, type);
    AppendValue(table, static_cast<int16_t>(offset));
    AppendValue(table, static_cast<int16_t>(length));
    AppendValue(table, int16_t{0});
  };
  describe(kFinanceCode, kTextCell, 0, kCodeCell);
  // The offsets repeat the row layout above: the third number column starts at 8 + 2 x 4 = 16.
  for (size_t c = 0; c < std::size(kNumberColumns); ++c)
    describe(kNumberColumns[c], kFloatCell, kCodeCell + c * sizeof(float), sizeof(float));
  table.insert(table.end(), rows.begin(), rows.end());
  return table;
}

std::vector<uint8_t> BuildDemoProfitFile(const DemoMarket& market) {
  std::vector<std::pair<std::string, int>> shares;  // code, position
  const std::vector<StockEntry31>& stocks = market.GetStocks().GetStocks();
  for (size_t i = 0; i < stocks.size(); ++i)
    if (HasDemoFinance(stocks[i])) shares.emplace_back(std::string(stocks[i].key.code, 6), static_cast<int>(i));
  // Sorts by code, and by position where two markets share a code.
  std::sort(shares.begin(), shares.end());

  std::vector<uint8_t> file(kProfitFileEntryOffset, 0);
  WriteAt(file.data(), 0, kProfitVersion);
  WriteAt(file.data(), 2, static_cast<int16_t>(shares.size()));
  WriteAt(file.data(), 8, kProfitEntryField);
  for (const auto& [code, position] : shares) {
    const DemoFinance f = DemoFinanceOf(market, position);
    const size_t at = file.size();
    file.resize(at + kProfitFileEntrySize, 0);
    std::memcpy(file.data() + at, code.data(), 6);
    for (size_t v = 0; v < 6; ++v) {
      // An i16 holds at most 32.767 at this scale: 0.4 becomes 400, while 40 would become 40000
      // and is held at 32767. Without the clamp the cast could not represent it.
      const double scaled = std::clamp(std::round(f.profit[v] * kProfitScale * 100), -32767.0, 32767.0);
      // Six values of two bytes fill 7 to 18, between the code at 0 to 5 and the scale at 19; byte
      // 6 stays zero.
      WriteAt(file.data(), at + 7 + 2 * v, static_cast<int16_t>(scaled));
    }
    file[at + 19] = static_cast<uint8_t>(kProfitScale);
  }
  return file;
}

std::vector<std::vector<uint8_t>> AnswerDemoFinance(const DemoMarket& market, const uint8_t* body, size_t size) {
  FinanceRequest9 request{};
  // A request that cannot be read gets no packet at all.
  if (!ReadRequest(body, size, request)) return {};
  const std::vector<uint8_t> table = BuildDemoFinanceTable(market, request.market);
  // A client that already holds this table, or asks for a market without one, gets just the head
  // with flag 1.
  const bool send = !table.empty() && request.checksum != WordChecksum(table.data(), table.size());
  std::vector<uint8_t> answer(kFinanceReplyTableOffset, 0);
  std::memcpy(answer.data(), body, kPacketHeadSize);
  answer[kFinanceReplyMarketOffset] = request.market;
  answer[kFinanceReplyFlagOffset] = send ? 0 : 1;
  if (send) {
    WriteAt(answer.data(), kFinanceReplyLengthOffset, static_cast<int32_t>(table.size()));
    answer.insert(answer.end(), table.begin(), table.end());
  }
  return {answer};
}

}  // namespace hqsim
