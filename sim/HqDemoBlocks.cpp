/*
 * Sorts the demo market's A shares into named lists and writes them as INI text. Both builders
 * walk the stock table once, skip other classes, read the trade from the stock's name and append
 * an entry to each list that fits. IniFile then turns the sections into bytes, so entries keep the
 * order of the stock table.
 */
#include "sim/HqDemoBlocks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "platform/CodePage.h"

namespace hqsim {
namespace {

// An A share's name is a two-character prefix and a two-character trade,
// four GB2312 bytes each.
constexpr size_t kTradeOffset = 4;
constexpr size_t kTradeSize = 4;

struct Section {
  std::string name;
  std::string entries;
};

// Cuts by GB2312 bytes before converting; in UTF-8 the offsets would fall elsewhere.
std::string TradeOf(const StockEntry31& stock) {
  return platform::AnsiToUtf8(std::string_view(stock.name + kTradeOffset, kTradeSize));
}

// Gives, for example, "1,300001;". The code is taken by length, without relying on a terminating
// zero.
std::string EntryOf(const StockEntry31& stock) {
  return std::to_string(stock.key.market) + "," + std::string(stock.key.code, 6) + ";";
}

std::vector<uint8_t> IniFile(const std::vector<Section>& sections) {
  std::string text;
  for (const Section& section : sections) {
    // A list no stock fell into gets no section at all.
    if (section.entries.empty()) continue;
    text += "[" + section.name + "]\r\nkey_temp=" + section.entries + "\r\n";
  }
  const std::string ansi = platform::Utf8ToAnsi(text);
  return {ansi.begin(), ansi.end()};
}

}  // namespace

std::vector<uint8_t> BuildDemoIndustryFile(const DemoMarket& market) {
  std::vector<Section> industries;
  for (const StockEntry31& stock : market.GetStocks().GetStocks()) {
    if (stock.key.classCode != DemoMarket::kAShareClass) continue;
    const std::string trade = TradeOf(stock);
    auto found = std::find_if(industries.begin(), industries.end(), [&](const Section& s) { return s.name == trade; });
    // Appending on first sight keeps the order of appearance. The iterator is taken anew from
    // insert, because growth can move the sections.
    if (found == industries.end()) found = industries.insert(industries.end(), Section{trade, {}});
    found->entries += EntryOf(stock);
  }
  return IniFile(industries);
}

std::vector<uint8_t> BuildDemoBlockFile(const DemoMarket& market) {
  struct Theme {
    const char* name;
    std::vector<std::string> trades;
  };
  const Theme themes[] = {
      {"新能源", {"能源", "动力", "环保", "光电"}},
      {"数字经济", {"软件", "网络", "信息", "通信", "智能", "电子"}},
      {"大金融", {"银行", "证券", "保险"}},
      {"基建", {"建设", "水泥", "钢铁", "重工", "机械", "港口"}},
      {"大消费", {"食品", "酒业", "乳业", "商贸", "旅游", "传媒"}},
  };
  struct Board {
    const char* name;
    int market;
    const char* codePrefix;
  };
  const Board boards[] = {{"科创板", 0, "688"}, {"中小板", 1, "002"}, {"创业板", 1, "300"}};
  std::vector<Section> blocks;
  // Themes go first and boards after them; the indexes below rely on this order.
  for (const Theme& theme : themes) blocks.push_back({theme.name, {}});
  for (const Board& board : boards) blocks.push_back({board.name, {}});
  for (const StockEntry31& stock : market.GetStocks().GetStocks()) {
    if (stock.key.classCode != DemoMarket::kAShareClass) continue;
    const std::string trade = TradeOf(stock);
    for (size_t t = 0; t < std::size(themes); ++t) {
      const std::vector<std::string>& trades = themes[t].trades;
      if (std::find(trades.begin(), trades.end(), trade) != trades.end()) blocks[t].entries += EntryOf(stock);
    }
    // Tested apart from the themes, so a stock can be in both. With five themes, the third board
    // is block 7.
    for (size_t b = 0; b < std::size(boards); ++b) {
      if (stock.key.market == boards[b].market && std::memcmp(stock.key.code, boards[b].codePrefix, 3) == 0)
        blocks[std::size(themes) + b].entries += EntryOf(stock);
    }
  }
  return IniFile(blocks);
}

}  // namespace hqsim
