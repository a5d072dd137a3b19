#include "testing/DemoMarket.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

struct Word {
  const char* text;  // two characters
  const char* pinyin;
};

constexpr Word kPrefixes[] = {
    {"华夏", "HX"}, {"东方", "DF"}, {"长江", "CJ"}, {"中原", "ZY"}, {"南山", "NS"}, {"北海", "BH"}, {"天成", "TC"},
    {"金桥", "JQ"}, {"宏达", "HD"}, {"新华", "XH"}, {"光明", "GM"}, {"明珠", "MZ"}, {"恒信", "HX"}, {"远航", "YH"},
    {"青松", "QS"}, {"云峰", "YF"}, {"星河", "XH"}, {"嘉禾", "JH"}, {"瑞丰", "RF"}, {"安泰", "AT"},
};
constexpr Word kSuffixes[] = {
    {"科技", "KJ"}, {"实业", "SY"}, {"电子", "DZ"}, {"医药", "YY"}, {"能源", "NY"}, {"化工", "HG"},
    {"钢铁", "GT"}, {"纺织", "FZ"}, {"机械", "JX"}, {"食品", "SP"}, {"控股", "KG"}, {"股份", "GF"},
    {"建设", "JS"}, {"传媒", "CM"}, {"物流", "WL"}, {"环保", "HB"},
};
constexpr int kPrefixCount = sizeof(kPrefixes) / sizeof(kPrefixes[0]);
constexpr int kSuffixCount = sizeof(kSuffixes) / sizeof(kSuffixes[0]);

struct IndexSeed {
  const char* code;
  const char* name;
  const char* pinyin;
  float prevClose;
};

constexpr IndexSeed kIndices[2][5] = {
    {{"000001", "上证指数", "SZZS", 3247.0f},
     {"000002", "Ａ股指数", "AGZS", 3401.5f},
     {"000003", "Ｂ股指数", "BGZS", 232.8f},
     {"000010", "上证180", "S180", 7740.2f},
     {"000016", "上证50", "SZ50", 2391.6f}},
    {{"399001", "深证成指", "SZCZ", 13428.3f},
     {"399002", "深成指R", "SCZR", 15250.9f},
     {"399003", "成份Ｂ指", "CFBZ", 5321.7f},
     {"399005", "中小板指", "ZXBZ", 5682.0f},
     {"399106", "深证综指", "SZZZ", 1188.4f}},
};

// A class of the demo markets: code pattern per market, size and kind.
struct ClassSeed {
  const char* name;
  const char* codeFormat[2];
  int count;
  uint8_t flags;
  int16_t unit;
  float lowPrice;
  float highPrice;
};

constexpr ClassSeed kClasses[] = {
    {"指数", {nullptr, nullptr}, 5, 0, 0, 0, 0},
    {"A股", {"600%03d", "000%03d"}, 160, 0, 100, 3.0f, 60.0f},
    {"B股", {"900%03d", "200%03d"}, 20, 0, 100, 0.3f, 6.0f},
    {"债券", {"010%03d", "100%03d"}, 15, kStockFlagBond | kStockFlagThreeDecimals, 10, 95.0f, 110.0f},
    {"基金", {"500%03d", "184%03d"}, 12, kStockFlagFund | kStockFlagThreeDecimals, 100, 0.8f, 2.0f},
};
constexpr int kClassCount = sizeof(kClasses) / sizeof(kClasses[0]);

constexpr const char* kMarketNames[2] = {"上海证券交易所", "深圳证券交易所"};

float Tick(const StockEntry31& stock) { return (stock.flags & kStockFlagThreeDecimals) ? 0.001f : 0.01f; }

float RoundToTick(float price, float tick) { return std::round(price / tick) * tick; }

}  // namespace

uint64_t DemoMarket::Random::Next() {
  // splitmix64: fixed arithmetic, so the stream is the same everywhere.
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

double DemoMarket::Random::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

DemoMarket::DemoMarket(uint64_t seed, int32_t tradeDate) : m_nSeed(seed), m_Random{seed} {
  BuildMarket(0, tradeDate);
  BuildMarket(1, tradeDate);
}

void DemoMarket::BuildMarket(int marketId, int32_t tradeDate) {
  MarketInitHead head{};
  head.marketId = static_cast<uint8_t>(marketId);
  CopyFixedField(head.name, sizeof(head.name), platform::Utf8ToAnsi(kMarketNames[marketId]));
  head.tradeDate = tradeDate;
  head.sessionCount = 2;
  head.openTimes[0] = 570;
  head.closeTimes[0] = 690;
  head.openTimes[1] = 780;
  head.closeTimes[1] = 900;
  head.classCount = kClassCount;

  // Each market draws its names from its own shuffle of the word pairs, so
  // names are unique within a market.
  std::vector<int> pairs(kPrefixCount * kSuffixCount);
  for (size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<int>(i);
  for (size_t i = pairs.size() - 1; i > 0; --i) std::swap(pairs[i], pairs[m_Random.Below(static_cast<int>(i + 1))]);
  size_t nextPair = 0;

  std::vector<StockClassEntry> classes;
  std::vector<StockListEntry> items;
  for (int c = 0; c < kClassCount; ++c) {
    const ClassSeed& seed = kClasses[c];
    StockClassEntry cls{};
    cls.classCode = static_cast<uint8_t>(c);
    CopyFixedField(cls.name, sizeof(cls.name), platform::Utf8ToAnsi(seed.name));
    cls.kind = c == 0 ? kIndexClassKind : 0;
    cls.stockCount = static_cast<int16_t>(seed.count);
    cls.firstIndex = static_cast<int16_t>(items.size());
    classes.push_back(cls);

    for (int k = 0; k < seed.count; ++k) {
      StockListEntry item{};
      std::string name;
      std::string pinyin;
      if (c == 0) {
        const IndexSeed& index = kIndices[marketId][k];
        std::memcpy(item.code, index.code, 6);
        name = index.name;
        pinyin = index.pinyin;
        item.prevClose = index.prevClose;
        // The composite index doubles as the market's own record.
        item.flags = k == 0 ? kStockFlagMarketRecord : 0;
      } else {
        char code[16];
        std::snprintf(code, sizeof(code), seed.codeFormat[marketId], k + 1 + (c == 1 ? k : 0));
        std::memcpy(item.code, code, 6);
        const Word& prefix = kPrefixes[pairs[nextPair] / kSuffixCount];
        const Word& suffix = kSuffixes[pairs[nextPair] % kSuffixCount];
        ++nextPair;
        if (c == 3) {
          char digits[24];
          std::snprintf(digits, sizeof(digits), "%02d%02d", 5 + k % 5, k + 1);
          name = std::string("国债") + digits;
          pinyin = std::string("GZ") + (digits + 2);
        } else if (c == 4) {
          const Word& fund = kPrefixes[k % kPrefixCount];
          name = std::string("基金") + fund.text;
          pinyin = std::string("JJ") + fund.pinyin;
        } else {
          name = std::string(prefix.text) + (c == 2 ? std::string(suffix.text, 3) + "Ｂ" : suffix.text);
          pinyin = std::string(prefix.pinyin) + suffix.pinyin[0] + (c == 2 ? "B" : suffix.pinyin + 1);
        }
        item.flags = seed.flags;
        const float tick = (seed.flags & kStockFlagThreeDecimals) ? 0.001f : 0.01f;
        item.prevClose = RoundToTick(
            seed.lowPrice + static_cast<float>(m_Random.Uniform()) * (seed.highPrice - seed.lowPrice), tick);
      }
      CopyFixedField(item.name, sizeof(item.name), platform::Utf8ToAnsi(name));
      CopyFixedField(item.pinyin, sizeof(item.pinyin), pinyin);
      item.volumeUnit = seed.unit;
      item.volumeRefer = static_cast<float>(100 * (50 + m_Random.Below(2000)));
      items.push_back(item);
    }
  }

  std::vector<uint8_t>& image = m_Images[marketId];
  image.clear();
  AppendValue(image, uint16_t{0});
  AppendValue(image, HQ_MARKET_INIT);
  AppendValue(image, static_cast<int32_t>(m_nSeed % 100000 + 1));
  AppendValue(image, head);
  for (const StockClassEntry& cls : classes) AppendValue(image, cls);
  size_t at = 0;
  for (const StockClassEntry& cls : classes) {
    for (int k = 0; k < cls.stockCount; ++k, ++at) {
      const StockListEntry& item = items[at];
      AppendValue(image, item);
      const StockEntry31 entry = ExpandListEntry(item, head.marketId, cls.classCode);
      m_Stocks.AddStock(entry);
    }
  }
}

const std::vector<uint8_t>& DemoMarket::GetMarketInit(int marketId) const {
  static const std::vector<uint8_t> kNone;
  return marketId == 0 || marketId == 1 ? m_Images[marketId] : kNone;
}

std::vector<uint8_t> DemoMarket::BuildBlockTable() const {
  struct BlockSeed {
    const char* name;
    std::vector<std::pair<uint8_t, uint8_t>> members;
  };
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
  m_nMinuteIndex = std::min(m_nMinuteIndex + 1, 240);
  for (int i = 0; i < m_Stocks.GetCount(); ++i) {
    if (m_Stocks.GetStocks()[i].key.classCode != 0) MoveStock(i);
  }
  MoveIndices();
}

void DemoMarket::MoveStock(int i) {
  const StockEntry31& stock = m_Stocks.GetStocks()[i];
  QuoteRecord129 q = m_Stocks.GetQuotes()[i];
  const float tick = Tick(stock);
  const float limit = stock.prevClose * 0.1f;
  const float step = static_cast<float>(m_Random.Uniform() + m_Random.Uniform() - 1.0) * stock.prevClose * 0.006f;
  if (q.open == 0) {
    q.open = RoundToTick(stock.prevClose + step, tick);
    q.last = q.high = q.low = q.open;
  } else {
    const float moved = std::clamp(q.last + step, stock.prevClose - limit, stock.prevClose + limit);
    const bool up = moved >= q.last;
    q.last = RoundToTick(moved, tick);
    q.direction = up ? 1 : 2;
  }
  q.high = std::fmax(q.high, q.last);
  q.low = std::fmin(q.low, q.last);
  const int unit = stock.GetVolumeUnit();
  const float traded = static_cast<float>(unit * (1 + m_Random.Below(200)));
  q.volume += traded;
  q.amount += traded * q.last;
  q.lastVolume = traded;
  q.tradeCount += 1 + m_Random.Below(30);
  if (q.direction != 2) q.buyVolume += traded;
  q.sellVolume = q.volume - q.buyVolume;
  // A buy lifts the ask, a sell hits the bid: the last price sits on that side.
  const float bid1 = q.direction == 2 ? q.last : q.last - tick;
  for (int level = 0; level < 5; ++level) {
    q.bid[level].price = RoundToTick(bid1 - tick * static_cast<float>(level), tick);
    q.ask[level].price = RoundToTick(bid1 + tick * static_cast<float>(level + 1), tick);
    q.bid[level].volume = static_cast<float>(unit * (1 + m_Random.Below(500)));
    q.ask[level].volume = static_cast<float>(unit * (1 + m_Random.Below(500)));
  }
  if (stock.flags & kStockFlagBond) q.interest = 1.25f;
  if (stock.flags & kStockFlagFund) q.interest = RoundToTick(stock.prevClose * 1.02f, 0.001f);
  m_Stocks.SetStockAt(nullptr, &q, i);
}

void DemoMarket::MoveIndices() {
  // An index follows the mean change of its market's A shares and sums
  // their volume and amount.
  for (uint8_t market = 0; market < 2; ++market) {
    double change = 0;
    float volume = 0;
    float amount = 0;
    int count = 0;
    for (int i = 0; i < m_Stocks.GetCount(); ++i) {
      const StockEntry31& stock = m_Stocks.GetStocks()[i];
      if (stock.key.market != market || stock.key.classCode != 1) continue;
      const QuoteRecord129& q = m_Stocks.GetQuotes()[i];
      change += q.last / stock.prevClose - 1.0;
      volume += q.volume;
      amount += q.amount;
      ++count;
    }
    change /= std::max(count, 1);
    for (int i = 0; i < m_Stocks.GetCount(); ++i) {
      const StockEntry31& stock = m_Stocks.GetStocks()[i];
      if (stock.key.market != market || stock.key.classCode != 0) continue;
      QuoteRecord129 q = m_Stocks.GetQuotes()[i];
      q.last = RoundToTick(stock.prevClose * static_cast<float>(1.0 + change), 0.01f);
      if (q.open == 0) q.open = q.high = q.low = q.last;
      q.high = std::fmax(q.high, q.last);
      q.low = std::fmin(q.low, q.last);
      q.lastVolume = volume - q.volume;
      q.volume = volume;
      q.amount = amount;
      m_Stocks.SetStockAt(nullptr, &q, i);
    }
  }
}

bool DemoMarket::GetPushEntry(const StockKey& key, QuotePushEntry& out) const {
  const int i = m_Stocks.FindStock(key);
  if (i < 0) return false;
  out.minuteIndex = static_cast<int16_t>(std::max(m_nMinuteIndex, 0));
  out.key = key;
  out.quote = m_Stocks.GetQuotes()[i];
  return true;
}

std::vector<uint8_t> DemoMarket::BuildRealtimeReply(const std::vector<StockKey>& keys, uint16_t serial) const {
  std::vector<uint8_t> reply;
  AppendValue(reply, serial);
  AppendValue(reply, HQ_REALTIME);
  AppendValue(reply, int16_t{0});
  int16_t count = 0;
  QuotePushEntry entry;
  for (const StockKey& key : keys) {
    if (!GetPushEntry(key, entry)) continue;
    AppendValue(reply, entry);
    ++count;
  }
  WriteAt(reply.data(), kRealtimeCountOffset, count);
  return reply;
}
