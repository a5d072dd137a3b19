/*
 * Makes a market of two exchanges out of a seed and lets it trade minute by minute. The
 * constructor builds each exchange's init image and the matching stock store, then settles which
 * stocks every index consists of. Advance moves the shares first, then the indices computed from
 * them, then records the minute; the getters read that state and change nothing. One generator
 * feeds both building and trading, so adding, dropping or reordering a draw changes everything
 * after it. Stocks are referred to by their position in the store, which index members and minute
 * records rely on.
 */
#include "testing/DemoMarket.h"

#include "platform/CodePage.h"
#include "quillon/market/records/WireRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Word {
  const char* text;  // two characters
  const char* pinyin;
};

// Company names are a prefix and a trade; each market draws its own shuffle
// of the pairs, so names are unique within a market.
constexpr Word kPrefixes[] = {
    {"华夏", "HX"}, {"东方", "DF"}, {"长江", "CJ"}, {"中原", "ZY"}, {"南山", "NS"}, {"北海", "BH"}, {"天成", "TC"},
    {"金桥", "JQ"}, {"宏达", "HD"}, {"新华", "XH"}, {"光明", "GM"}, {"明珠", "MZ"}, {"恒信", "HX"}, {"远航", "YH"},
    {"青松", "QS"}, {"云峰", "YF"}, {"星河", "XH"}, {"嘉禾", "JH"}, {"瑞丰", "RF"}, {"安泰", "AT"}, {"国泰", "GT"},
    {"海通", "HT"}, {"广发", "GF"}, {"招商", "ZS"}, {"平安", "PA"}, {"万科", "WK"}, {"长城", "CC"}, {"黄河", "HH"},
    {"泰山", "TS"}, {"峨眉", "EM"}, {"黄山", "HS"}, {"太湖", "TH"}, {"西湖", "XH"}, {"珠江", "ZJ"}, {"松江", "SJ"},
    {"龙腾", "LT"}, {"鸿运", "HY"}, {"永安", "YA"}, {"兴业", "XY"}, {"华联", "HL"}, {"东风", "DF"}, {"春晖", "CH"},
    {"金鹰", "JY"}, {"银河", "YH"}, {"紫金", "ZJ"}, {"鼎盛", "DS"}, {"凯达", "KD"}, {"同心", "TX"}, {"和顺", "HS"},
    {"盛世", "SS"},
};
// Trades; their first characters differ, as a B share's name keeps only
// that one before its "Ｂ".
constexpr Word kTrades[] = {
    {"科技", "KJ"}, {"实业", "SY"}, {"电子", "DZ"}, {"医药", "YY"}, {"能源", "NY"}, {"化工", "HG"}, {"钢铁", "GT"},
    {"纺织", "FZ"}, {"机械", "JX"}, {"食品", "SP"}, {"控股", "KG"}, {"股份", "GF"}, {"建设", "JS"}, {"传媒", "CM"},
    {"物流", "WL"}, {"环保", "HB"}, {"地产", "DC"}, {"汽车", "QC"}, {"银行", "YH"}, {"证券", "ZQ"}, {"保险", "BX"},
    {"航空", "HK"}, {"港口", "GK"}, {"水泥", "SN"}, {"煤业", "MY"}, {"有色", "YS"}, {"农业", "NY"}, {"旅游", "LY"},
    {"软件", "RJ"}, {"通信", "TX"}, {"光电", "GD"}, {"材料", "CL"}, {"设备", "SB"}, {"网络", "WL"}, {"信息", "XX"},
    {"重工", "ZG"}, {"新材", "XC"}, {"动力", "DL"}, {"生物", "SW"}, {"智能", "ZN"}, {"精密", "JM"}, {"照明", "ZM"},
    {"玻璃", "BL"}, {"造纸", "ZZ"}, {"印务", "YW"}, {"酒业", "JY"}, {"乳业", "RY"}, {"商贸", "SM"},
};
// Funds are a prefix and a style.
constexpr Word kFundStyles[] = {{"成长", "CZ"}, {"价值", "JZ"}, {"精选", "JX"},
                                {"红利", "HL"}, {"稳健", "WJ"}, {"优选", "YX"}};
constexpr int kPrefixCount = static_cast<int>(std::size(kPrefixes));
// 50 prefixes and 48 trades give 2,400 pairs. The second market uses the most, 2,200 A shares and
// 45 B shares, so names do not run out; longer code runs must keep the sum below 2,400.
constexpr int kTradeCount = static_cast<int>(std::size(kTrades));

// The stocks an index is made of: the shares of the classes named by
// `classes` (bit 1 A shares, bit 2 B shares) whose code starts with
// `codePrefix`, and of those only the `largest` of the greatest weight
// when it is not 0.
constexpr uint8_t kAShares = 1 << 1;
// The bit number is the class code, the position in kClasses, and is tested as 1 << classCode.
constexpr uint8_t kBShares = 1 << 2;
struct IndexSeed {
  const char* code;
  const char* name;
  const char* pinyin;
  int64_t prevClose;  // thousandths
  uint8_t classes;
  int largest;
  const char* codePrefix;
};

// Rows are markets. The five entries of each must match the count of 5 in the index class's code
// runs, as BuildMarket walks that count. An example of a filter: "399005" takes the A shares whose
// code starts with "002", which are the 800 codes from 002001.
constexpr IndexSeed kIndices[2][5] = {
    {{"000001", "上证指数", "SZZS", 3247000, kAShares | kBShares, 0, ""},
     {"000002", "Ａ股指数", "AGZS", 3401500, kAShares, 0, ""},
     {"000003", "Ｂ股指数", "BGZS", 232800, kBShares, 0, ""},
     {"000010", "上证180", "S180", 7740200, kAShares, 180, ""},
     {"000016", "上证50", "SZ50", 2391600, kAShares, 50, ""}},
    {{"399001", "深证成指", "SZCZ", 13428300, kAShares, 500, ""},
     {"399002", "深成指R", "SCZR", 15250900, kAShares, 500, ""},
     {"399003", "成份Ｂ指", "CFBZ", 5321700, kBShares, 0, ""},
     {"399005", "中小板指", "ZXBZ", 5682000, kAShares, 0, "002"},
     {"399106", "深证综指", "SZZZ", 1188400, kAShares | kBShares, 0, ""}},
};

// A run of stock codes: the first, the step to the next, how many.
struct CodeRun {
  // {600001, 2, 1700} gives 600001, 600003 and so on up to 603399.
  int first;
  int step;
  int count;
};

// A class of the demo markets: its code runs in each market, kind, trading
// unit, price tick and the range of previous closes.
enum class Kind { kIndex, kShare, kBShare, kBond, kFund };
// Fewer than three runs leave the rest zero, which count as empty. The index class uses only the
// counts of its runs, since its codes and closes come from kIndices.
struct ClassSeed {
  const char* name;
  Kind kind;
  CodeRun runs[2][3];
  uint8_t flags;
  int16_t unit;
  int64_t tick;  // thousandths
  double lowPrice;
  double highPrice;
};

// Shanghai 2,493 stocks, Shenzhen 2,507: the size of the real exchanges, and
// neither a multiple of the 20 stocks the store writes a step.
constexpr ClassSeed kClasses[] = {
    // Index volumes are shares like any other, counted in hands of 100.
    {"指数", Kind::kIndex, {{{0, 0, 5}}, {{0, 0, 5}}}, 0, 100, 10, 0, 0},
    {"A股",
     Kind::kShare,
     {{{600001, 2, 1700}, {688001, 1, 300}}, {{1, 2, 1000}, {2001, 1, 800}, {300001, 1, 400}}},
     0,
     100,
     10,
     3.0,
     60.0},
    {"B股", Kind::kBShare, {{{900001, 1, 50}}, {{200001, 1, 45}}}, 0, 100, 10, 0.3, 6.0},
    {"债券", Kind::kBond, {{{10001, 1, 190}}, {{100001, 1, 105}}}, kStockFlagBond | kStockFlagThreeDecimals, 10, 1,
     95.0, 110.0},
    {"基金", Kind::kFund, {{{500001, 1, 248}}, {{184001, 1, 152}}}, kStockFlagFund | kStockFlagThreeDecimals, 100, 1,
     0.8, 2.0},
};
constexpr int kClassCount = static_cast<int>(std::size(kClasses));

constexpr const char* kMarketNames[2] = {"上海", "深圳"};

int ClassSize(const ClassSeed& seed, int marketId) {
  int count = 0;
  for (const CodeRun& run : seed.runs[marketId]) count += run.count;
  return count;
}

// The k-th code of a class in a market.
int CodeNumber(const ClassSeed& seed, int marketId, int k) {
  // k is used up run by run. For A shares of market 1, k = 1850 passes the runs of 1000 and 800
  // and is 50 in the third: 300051. A k past the last run gives 0.
  for (const CodeRun& run : seed.runs[marketId]) {
    if (k < run.count) return run.first + k * run.step;
    k -= run.count;
  }
  return 0;
}

// Has to agree with the tick in kClasses: the classes flagged with three decimals are those with
// tick 1.
int64_t TickOf(const StockEntry31& stock) { return (stock.flags & kStockFlagThreeDecimals) ? 1 : 10; }

// A price in thousandths, rounded to whole ticks.
int64_t OnTick(double thousandths, int64_t tick) {
  // With a tick of 10, 10237.6 becomes 1023.76 ticks, rounded to 1024, thus 10240.
  return std::llround(thousandths / static_cast<double>(tick)) * tick;
}

// The name and pinyin of the k-th stock of a class; pair is the next unused
// entry of the market's shuffle of prefix-trade pairs.
void NameStock(const ClassSeed& seed, int k, int pair, std::string& name, std::string& pinyin) {
  // Pair 100 is prefix 100 / 48 = 2 and trade 100 % 48 = 4.
  const Word& prefix = kPrefixes[pair / kTradeCount];
  const Word& trade = kTrades[pair % kTradeCount];
  switch (seed.kind) {
    case Kind::kBond: {
      char digits[16];
      // Forty bonds share the first two digits: k = 83 gives 07 and 04, so the name ends in "0704"
      // and the pinyin, which skips the first two digits, is "GZ04".
      std::snprintf(digits, sizeof(digits), "%02d%02d", 5 + k / 40, k % 40 + 1);
      name = std::string("国债") + digits;
      pinyin = std::string("GZ") + (digits + 2);
      return;
    }
    case Kind::kFund: {
      const Word& family = kPrefixes[k % kPrefixCount];
      // The style changes after every 50 funds, so six styles name up to 300; the larger market
      // has 248.
      const Word& style = kFundStyles[k / kPrefixCount];
      name = std::string(family.text) + style.text;
      pinyin = std::string(family.pinyin) + style.pinyin;
      return;
    }
    case Kind::kBShare:
      // Three bytes are one Chinese character in UTF-8; another length would cut it apart.
      name = std::string(prefix.text) + std::string(trade.text, 3) + "Ｂ";
      pinyin = std::string(prefix.pinyin) + trade.pinyin[0] + "B";
      return;
    default:
      name = std::string(prefix.text) + trade.text;
      pinyin = std::string(prefix.pinyin) + trade.pinyin;
      return;
  }
}

}  // namespace

uint64_t DemoMarket::Random::Next() {
  // splitmix64: fixed arithmetic, so the stream is the same everywhere.
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, as many as a double's precision holds, and scales them by 2^-53: the
// result is at least 0 and always below 1.
double DemoMarket::Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

DemoMarket::DemoMarket(uint64_t seed, int32_t tradeDate) : seed_(seed), random_{seed} {
  std::vector<StockEntry31> stocks;
  // Market 0 must come first, as both draw from random_, and the store must be filled before the
  // index members are looked up in it.
  BuildMarket(0, tradeDate, stocks);
  BuildMarket(1, tradeDate, stocks);
  stocks_.SetStocks(stocks);
  ChooseIndexMembers();
}

// Writes the image as serial, type, a number from the seed, head, class table and then the stocks
// class by class, and adds the same stocks to the list for the store. The table's counts and first
// indices hold only while both loops go through kClasses in the same order.
void DemoMarket::BuildMarket(int marketId, int32_t tradeDate, std::vector<StockEntry31>& stocks) {
  MarketInitHead head{};
  head.marketId = static_cast<uint8_t>(marketId);
  CopyFixedField(head.name, sizeof(head.name), platform::Utf8ToAnsi(kMarketNames[marketId]));
  head.tradeDate = tradeDate;
  head.sessionCount = 2;
  // Times are minutes since midnight: 570 to 690 is 9:30 to 11:30, 780 to 900 is 13:00 to 15:00.
  head.openTimes[0] = 570;
  head.closeTimes[0] = 690;
  head.openTimes[1] = 780;
  head.closeTimes[1] = 900;
  head.classCount = kClassCount;

  std::vector<int> pairs(kPrefixCount * kTradeCount);
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<int>(i);
  // A Fisher-Yates shuffle from the end down: each entry changes places with one at or before it,
  // so every pair stays in the list exactly once.
  for (size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[random_.Below(static_cast<int>(i + 1))]);
  size_t nextPair = 0;

  std::vector<uint8_t>& image = images_[marketId];
  image.clear();
  AppendValue(image, uint16_t{0});
  AppendValue(image, HQ_MARKET_INIT);
  // Brings any seed into 1 to 100000, so it fits the field and is not 0. Seeds 5 and 100005 both
  // give 6.
  AppendValue(image, static_cast<int32_t>(seed_ % 100000 + 1));
  AppendValue(image, head);
  int16_t first = 0;
  for (int c = 0; c < kClassCount; ++c) {
    StockClassEntry cls{};
    cls.classCode = static_cast<uint8_t>(c);
    CopyFixedField(cls.name, sizeof(cls.name), platform::Utf8ToAnsi(kClasses[c].name));
    cls.kind = kClasses[c].kind == Kind::kIndex ? kIndexClassKind : 0;
    cls.stockCount = static_cast<int16_t>(ClassSize(kClasses[c], marketId));
    cls.firstIndex = first;
    // In market 0 the classes start at 0, 5, 2005, 2055 and 2245, and the total of 2493 fits an
    // int16_t.
    first = static_cast<int16_t>(first + cls.stockCount);
    AppendValue(image, cls);
  }

  for (int c = 0; c < kClassCount; ++c) {
    const ClassSeed& seed = kClasses[c];
    for (int k = 0; k < ClassSize(seed, marketId); ++k) {
      StockListEntry item{};
      std::string name;
      std::string pinyin;
      int64_t prevClose = 0;
      if (seed.kind == Kind::kIndex) {
        const IndexSeed& index = kIndices[marketId][k];
        std::memcpy(item.code, index.code, 6);
        name = index.name;
        pinyin = index.pinyin;
        prevClose = index.prevClose;
        // The composite index doubles as the market's own record.
        item.flags = k == 0 ? kStockFlagMarketRecord : 0;
      } else {
        char code[16];
        std::snprintf(code, sizeof(code), "%06d", CodeNumber(seed, marketId, k));
        std::memcpy(item.code, code, 6);
        // Bonds and funds ignore the pair, but pairs[nextPair] is still read for them, so one must
        // be left after the last share.
        NameStock(seed, k, pairs[nextPair], name, pinyin);
        if (seed.kind == Kind::kShare || seed.kind == Kind::kBShare) ++nextPair;
        item.flags = seed.flags;
        // Prices spread evenly on a log scale, as low prices are the common ones.
        const double price = seed.lowPrice * std::pow(seed.highPrice / seed.lowPrice, random_.Uniform());
        // For an A share between 3 and 60, a draw of 0.5 gives 3 * sqrt(20) = 13.416, which
        // becomes 13420 thousandths on a tick of 10.
        prevClose = OnTick(price * 1000.0, seed.tick);
      }
      CopyFixedField(item.name, sizeof(item.name), platform::Utf8ToAnsi(name));
      CopyFixedField(item.pinyin, sizeof(item.pinyin), pinyin);
      item.prevClose = PriceFromThousandths(static_cast<double>(prevClose));
      item.volumeUnit = seed.unit;
      item.volumeRefer = static_cast<float>(100 * (50 + random_.Below(2000)));
      AppendValue(image, item);
      // The store gets its entry from the very item that went into the image, so the two cannot
      // disagree.
      stocks.push_back(ExpandListEntry(item, head.marketId, static_cast<uint8_t>(c)));
    }
  }
}

// Returns a reference, so an unknown market is answered with a static empty image that outlives
// the call.
const std::vector<uint8_t>& DemoMarket::GetMarketInit(int marketId) const {
  static const std::vector<uint8_t> kNone;
  return marketId == 0 || marketId == 1 ? images_[marketId] : kNone;
}

std::vector<uint8_t> DemoMarket::BuildBlockTable() const {
  struct BlockSeed {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> members;
  };
  // Members are pairs of market and class code: a block names whole classes, not single stocks.
  const BlockSeed blocks[] = {
      {"沪深指数", {{0, 0}, {1, 0}}},
      {"沪深A股", {{0, 1}, {1, 1}}},
      {"沪深B股", {{0, 2}, {1, 2}}},
      {"债券基金", {{0, 3}, {1, 3}, {0, 4}, {1, 4}}},
  };
  std::vector<uint8_t> push;
  AppendValue(push, uint16_t{0});
  AppendValue(push, HQ_BLOCK_TABLE);
  push.push_back(kBlockMarketId);
  char name[18];
  CopyFixedField(name, sizeof(name), platform::Utf8ToAnsi("板块"));
  push.insert(push.end(), name, name + sizeof(name));
  AppendValue(push, static_cast<int16_t>(std::size(blocks)));
  int16_t first = 0;
  for (size_t b = 0; b < std::size(blocks); ++b) {
    BlockRecord23 record{};
    record.classCode = static_cast<uint8_t>(b);
    CopyFixedField(record.name, sizeof(record.name), platform::Utf8ToAnsi(blocks[b].name));
    record.memberCount = static_cast<int16_t>(blocks[b].members.size());
    record.firstMember = first;
    // Counted in member pairs, not bytes: the four blocks start at 0, 2, 4 and 6. The pairs below
    // must follow in the same block order.
    first = static_cast<int16_t>(first + record.memberCount);
    AppendValue(push, record);
  }
  for (const BlockSeed& block : blocks) {
    for (const auto& [market, classCode] : block.members) {
      push.push_back(market);
      push.push_back(classCode);
    }
  }
  return push;
}

void DemoMarket::Advance() {
  // Stops at kLastMinute; further calls still move prices but stay in that minute.
  minuteIndex_ = std::min(minuteIndex_ + 1, kLastMinute);
  for (int i = 0; i < stocks_.GetCount(); ++i) {
    // Indices are left out here because their values are sums over the shares, which must all have
    // moved first.
    if (stocks_.GetStocks()[i].key.classCode != 0) MoveStock(i);
  }
  MoveIndices();
  KeepMinute();
}

void DemoMarket::MoveStock(int i) {
  const StockEntry31& stock = stocks_.GetStocks()[i];
  QuoteRecord129 q = stocks_.GetQuotes()[i];
  const int64_t tick = TickOf(stock);
  const int64_t prevClose = ThousandthsFromPrice(stock.prevClose);
  // A tenth of the previous close in whole ticks: 13420 gives 1340, so the price stays between
  // 12080 and 14760.
  const int64_t limit = OnTick(static_cast<double>(prevClose) * 0.1, tick);
  // Two uniform draws less 1 lie between -1 and 1, mostly near 0. At a close of 13420 the step is
  // at most about 80 thousandths either way.
  const double step = (random_.Uniform() + random_.Uniform() - 1.0) * static_cast<double>(prevClose) * 0.006;
  // The side of this minute's trade: a buy lifts the ask, a sell hits the bid.
  bool sold = false;
  int64_t last = 0;
  // An open of 0 marks a stock that has not traded yet. Its first price starts from the previous
  // close and needs no clamp, as one step is at most 0.6 percent.
  if (q.open == 0) {
    last = OnTick(static_cast<double>(prevClose) + step, tick);
    q.open = q.high = q.low = PriceFromThousandths(static_cast<double>(last));
  } else {
    const double before = static_cast<double>(ThousandthsFromPrice(q.last));
    const double moved = std::clamp(before + step, static_cast<double>(prevClose - limit),
                                    static_cast<double>(prevClose + limit));
    // Compared before rounding, so a fall too small to change the price still counts as a sale; no
    // change counts as a buy.
    sold = moved < before;
    last = OnTick(moved, tick);
  }
  q.last = PriceFromThousandths(static_cast<double>(last));
  q.high = std::max(q.high, q.last);
  q.low = std::min(q.low, q.last);
  const int unit = stock.GetVolumeUnit();
  const int64_t traded = int64_t{unit} * (1 + random_.Below(200));
  q.volume = WholeNumber(static_cast<double>(q.volume) + static_cast<double>(traded));
  // Prices are in thousandths, hence the division: 500 shares at 13420 add 6710.
  q.amount = WholeNumber(static_cast<double>(q.amount) + static_cast<double>(traded * last) / 1000.0);
  q.lastVolume = static_cast<float>(traded);
  q.tradeCount += 1 + random_.Below(30);
  if (!sold) q.buyVolume = WholeNumber(static_cast<double>(q.buyVolume) + static_cast<double>(traded));
  // Taken as the rest, so buy and sell volume add up to the volume.
  q.sellVolume = q.volume - q.buyVolume;
  // The last price is the best bid after a sale and the best ask after a buy: bought at 13420 with
  // tick 10, the best bid is 13410 and the best ask 13420.
  const int64_t bid1 = sold ? last : last - tick;
  for (int level = 0; level < 5; ++level) {
    // Five levels down stays above zero even for the cheapest B share: 300 less the limit of 30,
    // less 5 ticks of 10, is 220.
    q.bid[level].price = PriceFromThousandths(static_cast<double>(bid1 - tick * level));
    q.ask[level].price = PriceFromThousandths(static_cast<double>(bid1 + tick * (level + 1)));
    q.bid[level].volume = static_cast<float>(unit * (1 + random_.Below(500)));
    q.ask[level].volume = static_cast<float>(unit * (1 + random_.Below(500)));
  }
  if (stock.flags & kStockFlagBond) q.interest = PriceFromThousandths(1250);
  // Two percent above the previous close in whole thousandths: 1000 gives 1020.
  if (stock.flags & kStockFlagFund) q.interest = PriceFromThousandths(OnTick(static_cast<double>(prevClose) * 1.02, 1));
  q.direction = 0;
  stocks_.SetStockAt(nullptr, &q, i);
}

// A stand-in for a share's value: its reference volume at the previous
// close.
double DemoMarket::WeightOf(int i) const {
  // Neither factor changes as the market moves, so index weights and the choice of the largest
  // stocks hold for the whole day.
  const StockEntry31& stock = stocks_.GetStocks()[static_cast<size_t>(i)];
  return static_cast<double>(stock.volumeRefer) * stock.prevClose;
}

void DemoMarket::ChooseIndexMembers() {
  for (int i = 0; i < stocks_.GetCount(); ++i) {
    const StockEntry31& stock = stocks_.GetStocks()[static_cast<size_t>(i)];
    // These lists, one a market, are what the breadth is counted from.
    if (stock.key.classCode == kAShareClass) shares_[stock.key.market].push_back(i);
  }
  for (int i = 0; i < stocks_.GetCount(); ++i) {
    const StockEntry31& index = stocks_.GetStocks()[static_cast<size_t>(i)];
    if (index.key.classCode != 0) continue;
    const IndexSeed* seed = nullptr;
    for (const IndexSeed& each : kIndices[index.key.market])
      if (std::memcmp(each.code, index.key.code, 6) == 0) seed = &each;
    if (!seed) continue;
    std::vector<int> members;
    const size_t prefix = std::strlen(seed->codePrefix);
    for (int m = 0; m < stocks_.GetCount(); ++m) {
      const StockEntry31& stock = stocks_.GetStocks()[static_cast<size_t>(m)];
      // The mask has eight bits, so class codes above 7 are turned away before the shift. An empty
      // codePrefix compares zero bytes and matches every code.
      if (stock.key.market != index.key.market || stock.key.classCode == 0 || stock.key.classCode > 7 ||
          !(seed->classes & (1 << stock.key.classCode)) || std::memcmp(stock.key.code, seed->codePrefix, prefix) != 0)
        continue;
      members.push_back(m);
    }
    if (seed->largest > 0 && members.size() > static_cast<size_t>(seed->largest)) {
      // Stable, so stocks of equal weight keep their store order and the cut falls in the same
      // place with any standard library. Afterwards the members are put back in store order.
      std::stable_sort(members.begin(), members.end(), [this](int a, int b) { return WeightOf(a) > WeightOf(b); });
      members.resize(static_cast<size_t>(seed->largest));
      std::sort(members.begin(), members.end());
    }
    indices_.emplace_back(i, std::move(members));
  }
}

// Adds up a group of stocks. Its change is weighted by value, while meanChange counts each stock
// alike: weights of 300 and 100 with changes of +2% and -2% give a change of +1% and a mean of 0.
// The quotes must have moved at least once, since a last price of 0 would read as a fall of 100%.
DemoMarket::Totals DemoMarket::Sum(const std::vector<int>& members) const {
  Totals totals;
  double weights = 0;
  double meanChange = 0;
  double bidVolume = 0;
  double askVolume = 0;
  for (int i : members) {
    const StockEntry31& stock = stocks_.GetStocks()[static_cast<size_t>(i)];
    const QuoteRecord129& q = stocks_.GetQuotes()[static_cast<size_t>(i)];
    const double change = static_cast<double>(q.last) / stock.prevClose - 1.0;
    totals.change += change * WeightOf(i);
    weights += WeightOf(i);
    meanChange += change;
    totals.volume += q.volume;
    totals.amount += q.amount;
    totals.buyVolume += q.buyVolume;
    totals.trades += q.tradeCount;
    for (const QuotePricePair& level : q.bid) bidVolume += level.volume;
    for (const QuotePricePair& level : q.ask) askVolume += level.volume;
    ++totals.breadth.stockCount;
    // A comparison adds 1 or 0; an unchanged stock is in stockCount but in neither of these.
    totals.breadth.advancing += q.last > stock.prevClose;
    totals.breadth.declining += q.last < stock.prevClose;
  }
  // The floor of 1 avoids dividing by zero for an empty list, which then gives a change of 0.
  totals.change /= std::max(weights, 1.0);
  totals.breadth.bidVolume = WholeNumber(bidVolume);
  totals.breadth.askVolume = WholeNumber(askVolume);
  // Held in hundredths of a percent with three decimals: a mean of 0.0123 becomes 123000
  // thousandths, which is 123.
  totals.breadth.meanChange =
      PriceFromThousandths(std::round(meanChange / std::max(totals.breadth.stockCount, 1) * 1e7));
  return totals;
}

void DemoMarket::MoveIndices() {
  // A market's breadth, minute by minute, is that of its A shares.
  for (uint8_t market = 0; market < 2; ++market) {
    std::vector<Breadth>& history = breadth_[market];
    // Grows by one entry a minute; at the last minute the size stays and the final entry is
    // written again.
    history.resize(static_cast<size_t>(minuteIndex_) + 1);
    history.back() = Sum(shares_[market]).breadth;
  }
  // Each index follows the change of its own stocks weighted by their
  // value, and sums their volume, amount, trades and buy-side volume.
  for (const auto& [i, members] : indices_) {
    const StockEntry31& stock = stocks_.GetStocks()[static_cast<size_t>(i)];
    const Totals totals = Sum(members);
    QuoteRecord129 q{};
    // The packed record's fields are read by value, never bound to a
    // reference (std::max and std::min take references).
    const QuoteRecord129& before = stocks_.GetQuotes()[static_cast<size_t>(i)];
    const float beforeOpen = before.open, beforeHigh = before.high, beforeLow = before.low;
    q.prevClose = stock.prevClose;
    // Computed from the previous close each time, not from the last value, so rounding does not
    // build up: 3247000 with a change of 0.01 gives 3279470.
    const double moved = static_cast<double>(ThousandthsFromPrice(stock.prevClose)) * (1.0 + totals.change);
    q.last = PriceFromThousandths(static_cast<double>(OnTick(moved, 10)));
    const float last = q.last;
    // The new record starts out empty, so the day's open, high and low are carried over from the
    // stored one; an open of 0 means this is the first move.
    q.open = beforeOpen == 0 ? last : beforeOpen;
    q.high = beforeOpen == 0 ? last : std::max(beforeHigh, last);
    q.low = beforeOpen == 0 ? last : std::min(beforeLow, last);
    q.volume = WholeNumber(totals.volume);
    q.amount = WholeNumber(totals.amount);
    std::memcpy(reinterpret_cast<uint8_t*>(&q) + kIndexQuoteExtraOffset, &totals.breadth, sizeof(totals.breadth));
    // A market that goes on moving after the close must not wrap the count.
    q.tradeCount = static_cast<int32_t>(std::min<int64_t>(totals.trades, INT32_MAX));
    q.buyVolume = WholeNumber(totals.buyVolume);
    q.sellVolume = q.volume - q.buyVolume;
    // What was traded in this minute. It has to be worked out before SetStockAt, as before refers
    // to the stored quote.
    q.lastVolume = q.volume - before.volume;
    stocks_.SetStockAt(nullptr, &q, i);
  }
}

namespace {

// What the day's minute record keeps of a quote at the minute's end. An
// index has no order book: its layout carries its stocks' bid and ask
// totals and breadth in the place of the book.
MinuteRecord28 MinuteOfQuote(const StockEntry31& stock, const QuoteRecord129& q) {
  MinuteRecord28 m{};
  // Without a trade so far the last price is 0, and the previous close stands in.
  m.price = q.last > 0 ? q.last : stock.prevClose;
  m.volume = q.volume;
  m.amount = q.amount;
  const DemoMarket::BookTotals book = DemoMarket::GetBookTotals(stock, q);
  m.bidVolume = book.bid;
  m.askVolume = book.ask;
  if (stock.key.classCode == 0) {
    const DemoMarket::Breadth breadth = DemoMarket::ReadBreadth(q);
    m.extra20.counts.first = static_cast<int16_t>(breadth.advancing);
    m.extra20.counts.second = static_cast<int16_t>(breadth.declining);
    m.extra24.indexValue = breadth.meanChange;
    return m;
  }
  m.extra20.value = q.buyVolume;
  m.extra24.value = q.tradeCount;
  return m;
}

}  // namespace

DemoMarket::Breadth DemoMarket::ReadBreadth(const QuoteRecord129& quote) {
  Breadth breadth;
  // Copied byte by byte because the place inside the packed record need not be aligned for a
  // Breadth. The result has a meaning only for an index's quote.
  std::memcpy(&breadth, reinterpret_cast<const uint8_t*>(&quote) + kIndexQuoteExtraOffset, sizeof(breadth));
  return breadth;
}

DemoMarket::BookTotals DemoMarket::GetBookTotals(const StockEntry31& stock, const QuoteRecord129& quote) {
  // For an index the totals of its stocks were stored with the breadth; for others they are summed
  // from the five levels.
  if (stock.key.classCode == 0) {
    const Breadth breadth = ReadBreadth(quote);
    return {breadth.bidVolume, breadth.askVolume};
  }
  BookTotals book;
  for (int level = 0; level < 5; ++level) {
    book.bid += quote.bid[level].volume;
    book.ask += quote.ask[level].volume;
  }
  return book;
}

// A market that goes on moving after the close rewrites its last minute,
// which stays the current one.
void DemoMarket::KeepMinute() {
  // The outer list goes by minute, the inner one by store position. This runs after the indices
  // have moved, so they are recorded with the same minute as their stocks.
  minutes_.resize(static_cast<size_t>(minuteIndex_) + 1);
  std::vector<MinuteRecord28>& minute = minutes_.back();
  minute.resize(static_cast<size_t>(stocks_.GetCount()));
  for (int i = 0; i < stocks_.GetCount(); ++i) {
    minute[static_cast<size_t>(i)] = MinuteOfQuote(stocks_.GetStocks()[i], stocks_.GetQuotes()[i]);
  }
}

bool DemoMarket::GetDayMinutes(const StockKey& key, std::vector<MinuteRecord28>& out) const {
  const int i = stocks_.FindStock(key);
  // An unknown stock leaves out as it was; a known one replaces its contents.
  if (i < 0) return false;
  out.clear();
  // Before the first Advance nothing is recorded, so a single minute is made from the present
  // quote.
  if (minutes_.empty()) {
    out.push_back(MinuteOfQuote(stocks_.GetStocks()[i], stocks_.GetQuotes()[i]));
    return true;
  }
  for (const std::vector<MinuteRecord28>& minute : minutes_) out.push_back(minute[static_cast<size_t>(i)]);
  return true;
}

std::vector<int> DemoMarket::GetIndexMembers(const StockKey& key) const {
  // An unknown key gives a negative position, which no index has, so the answer is an empty list,
  // as it is for a stock that is not an index.
  const int position = stocks_.FindStock(key);
  for (const auto& [i, members] : indices_) {
    if (i == position) return members;
  }
  return {};
}

DemoMarket::Breadth DemoMarket::GetBreadth(int marketId, int minute) const {
  // Negative minutes are refused before the cast below would turn them into huge ones. A minute
  // not reached yet gives an empty Breadth.
  if ((marketId != 0 && marketId != 1) || minute < 0) return {};
  const std::vector<Breadth>& history = breadth_[marketId];
  return static_cast<size_t>(minute) < history.size() ? history[static_cast<size_t>(minute)] : Breadth{};
}

bool DemoMarket::GetPushEntry(const StockKey& key, QuotePushEntry& out) const {
  const int i = stocks_.FindStock(key);
  if (i < 0) return false;
  // An index below 0 is sent as minute 0.
  out.minuteIndex = static_cast<int16_t>(std::max(minuteIndex_, 0));
  out.key = key;
  out.quote = stocks_.GetQuotes()[i];
  return true;
}

std::vector<uint8_t> DemoMarket::BuildRealtimeReply(const std::vector<StockKey>& keys, uint16_t serial) const {
  std::vector<uint8_t> reply;
  AppendValue(reply, serial);
  AppendValue(reply, HQ_REALTIME);
  // Holds the place of the count, which is known only after the loop.
  AppendValue(reply, int16_t{0});
  int16_t count = 0;
  QuotePushEntry entry;
  for (const StockKey& key : keys) {
    // Unknown stocks are left out and not counted: three keys with one unknown give a count of 2.
    // A key given twice is answered twice.
    if (!GetPushEntry(key, entry)) continue;
    AppendValue(reply, entry);
    ++count;
  }
  WriteAt(reply.data(), kRealtimeCountOffset, count);
  return reply;
}
