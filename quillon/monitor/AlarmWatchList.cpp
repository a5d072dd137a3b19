/*
 * Turns the alarm file into a watch list and tests incoming quotes against it. Loading builds two
 * lists side by side, one entry and one section for each file section with keys: the entries say
 * which stocks are watched and subscribed, the sections hold the conditions to test. A realtime
 * reply is walked record by record; a watched stock is matched to its section by code and name,
 * and each condition yields a line to add or to remove, which the sink carries out. The checks use
 * what was loaded last, so the file must be loaded again after each change to it.
 */
#include "quillon/monitor/AlarmWatchList.h"

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/Profile.h"
#include "quillon/market/settings/IniFile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace monitor {

namespace {

// Market and class code of an entry whose code and name match no stock in the directory.
constexpr uint8_t kNotFound = 255;
constexpr uint8_t kFirstPseudoMarket = 0x80;

// The value a condition takes when its key holds no text: one that never
// fires.
constexpr double kDefaults[kAlarmTypeCount] = {999999999999999.0, 0, 9999999999999990.0, 0, 0};

// A name field as text: up to its first NUL, trailing blanks removed, so
// that blank and NUL padding read alike.
std::string_view NameText(const char* field, size_t width) {
  // The result points into the field, so it is valid only while the field is. A field of blanks
  // gives an empty text.
  std::string_view text = FixedFieldText(field, width);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The stock's code followed by its name, as the alarm file names it.
std::string SectionOf(const StockEntry31& stock) {
  // Put together in the code page, as the fields hold it, and then converted. The result has to
  // equal the section name in the file exactly, for CheckAlarms compares the two as text.
  std::string ansi(stock.key.code, sizeof stock.key.code);
  ansi += NameText(stock.name, sizeof stock.name);
  return platform::AnsiToUtf8(ansi);
}

// Finds the stock by code and name together, since one code can stand for different stocks in
// different markets. The first match in market and class order wins; without one, out is left
// untouched.
bool FindWatchedStock(const MarketDirectory& directory, const AlarmWatchEntry& entry, StockEntry31& out) {
  const std::string_view name = NameText(entry.name, sizeof entry.name);
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    // Stocks listed under an id of 0x80 or above are passed over, so an entry does not take its
    // market from there.
    if (market->GetMarketId() >= kFirstPseudoMarket) continue;
    for (int t = 0; t < market->GetClassCount(); ++t) {
      const StockTable* table = market->GetStockTableAt(t);
      if (!table) continue;
      for (const StockEntry31& stock : table->GetStocks()) {
        if (std::memcmp(stock.key.code, entry.code, sizeof entry.code) != 0) continue;
        if (NameText(stock.name, sizeof stock.name) != name) continue;
        out = stock;
        return true;
      }
    }
  }
  return false;
}

// Two digits each, as in "[09:05:07] ". It goes only into added lines; the texts used for removing
// leave it out, because the time of the line is not known by then.
std::string Stamp(const AlarmClock& clock) {
  return platform::Printf("[%02d:%02d:%02d] ", clock.hour, clock.minute, clock.second);
}

AlarmAction Add(std::string line) {
  AlarmAction action;
  action.kind = AlarmAction::kAdd;
  action.line = std::move(line);
  return action;
}

// The two texts are both parts of the line to remove. Price above and price below share the first,
// so it takes the second to tell their lines apart.
AlarmAction Remove(std::string first, const char* second) {
  AlarmAction action;
  action.kind = AlarmAction::kRemove;
  action.first = std::move(first);
  action.second = second;
  return action;
}

// A whole number of hands for the alarm text: volumes and alarm values can
// pass 32 bits, so the text shows 64; beyond that (or not a number) the
// value is held at the nearest end of the range rather than wrapping.
long long WholeHands(double value) {
  constexpr double kLimit = 9223372036854775807.0;  // rounds to 2^63
  // Tested first, because a comparison with NaN is false and the value would otherwise reach the
  // cast.
  if (std::isnan(value)) return 0;
  // The limit is 2^63, one more than the largest long long, so the value equal to it must be held
  // back too.
  if (value >= kLimit) return std::numeric_limits<long long>::max();
  if (value <= -kLimit) return std::numeric_limits<long long>::min();
  // Cuts the fraction off: 5000.7 hands show as 5000.
  return static_cast<long long>(value);
}

// The change conditions are tested only on prices that are not zero.
bool IsPrice(float value) { return std::fabs(value - 0.000001) > 0.000001; }

}  // namespace

// Gives an add while the condition holds and a remove once it does not, so a line goes when a
// later quote no longer meets it. With a price alarm above 10.00, a last price of 10.50 adds the
// line and 10.00 removes it.
AlarmAction EvaluateAlarm(const AlarmCondition& condition, const QuoteRecord129& quote, const std::string& stock,
                          const AlarmClock& clock) {
  // Prices and changes are single-precision values: the alarm value is
  // compared at that precision, so a price equal to it fires neither way.
  const auto limit = static_cast<float>(condition.value);
  // The full value is kept for the text and for volumes, which can be larger than single precision
  // holds exactly.
  const double value = condition.value;
  switch (condition.type) {
    case AlarmType::kPriceAbove:
      if (quote.last > limit)
        return Add(Stamp(clock) + platform::Printf("%s 的最新价 = %.02f , 高于报警值[%.02f]", stock.c_str(),
                                                   static_cast<double>(quote.last), value));
      return Remove(stock + " 的最新价", "高于报警值");
    case AlarmType::kPriceBelow:
      if (quote.last < limit)
        return Add(Stamp(clock) + platform::Printf("%s 的最新价 = %.02f , 低于报警值[%.02f]", stock.c_str(),
                                                   static_cast<double>(quote.last), value));
      return Remove(stock + " 的最新价", "低于报警值");
    case AlarmType::kRiseAbove:
    // Both change conditions share the calculation below the switch.
    case AlarmType::kFallBeyond: break;
    case AlarmType::kVolumeAbove: {
      // The quote counts shares and the alarm hands of 100. The fraction takes part in the test:
      // 500050 shares are 5000.5 hands and pass an alarm of 5000, although the text shows 5000.
      const double hands = static_cast<double>(quote.volume) / 100.0;
      if (hands > value)
        return Add(Stamp(clock) + platform::Printf("%s 的成交量 = %lld , 高于报警值[%lld]", stock.c_str(),
                                                   WholeHands(hands), WholeHands(value)));
      return Remove(stock + " 的成交量", "高于报警值");
    }
  }
  // A previous close of zero would be divided by, and a last price of zero would look like a fall
  // of 100 per cent. The empty action neither adds nor removes a line.
  if (!IsPrice(quote.prevClose) || !IsPrice(quote.last)) return {};
  // From 10.00 to 10.60 the change is 6 per cent, which passes a rise alarm of 5.
  const float change = (quote.last - quote.prevClose) * 100.0f / quote.prevClose;
  if (condition.type == AlarmType::kRiseAbove) {
    if (change > limit)
      return Add(Stamp(clock) + platform::Printf("%s 的涨幅 = %.02f , 超过报警值[%.02f]", stock.c_str(),
                                                 static_cast<double>(change), value));
    return Remove(stock + " 的涨幅", "超过报警值");
  }
  // The fall alarm is stored as a positive number, hence the sign: from 10.00 to 9.60 the change
  // is -4, which is below -3. The text shows the change with its minus.
  if (change < -limit)
    return Add(Stamp(clock) + platform::Printf("%s 的跌幅 = %.02f , 超过报警值[%.02f]", stock.c_str(),
                                               static_cast<double>(change), value));
  return Remove(stock + " 的跌幅", "超过报警值");
}

void CAlarmWatchList::LoadAlarmList(const std::string& programFolder, const MarketDirectory& directory) {
  // Emptied before reading, so that a missing file leaves nothing watched.
  entries_.clear();
  sections_.clear();
  const std::string path = CAlarmFile::PathOf(programFolder);
  const CIniFile file(path);
  for (const std::string& name : platform::GetPrivateProfileSectionNames(path)) {
    const std::vector<std::string> keys = platform::GetPrivateProfileKeyNames(name, path);
    if (keys.empty()) continue;
    AlarmWatchEntry entry{kNotFound, kNotFound, {}, {}};
    // Code and name are cut by code page bytes, as the directory stores them; UTF-8 bytes would
    // cut a Chinese name at another place.
    const std::string ansi = platform::Utf8ToAnsi(name);
    std::memcpy(entry.code, ansi.data(), std::min(ansi.size(), sizeof entry.code));
    // Filled with blanks, which NameText removes again, so a short name compares equal to a field
    // padded with NULs.
    std::memset(entry.name, ' ', sizeof entry.name);
    // The sizes are unsigned, so without this test a section name shorter than the code would make
    // the subtraction wrap.
    if (ansi.size() > sizeof entry.code)
      std::memcpy(entry.name, ansi.data() + sizeof entry.code,
                  std::min(ansi.size() - sizeof entry.code, sizeof entry.name));
    StockEntry31 stock;
    if (FindWatchedStock(directory, entry, stock)) {
      entry.market = stock.key.market;
      entry.classCode = stock.key.classCode;
    }
    // An entry without a match in the directory is kept as well, with 255 as its market and class
    // code.
    entries_.push_back(entry);

    // Counts every key of the section, including those of no known type, which get no condition
    // below.
    Section section{name, {}, static_cast<int>(keys.size())};
    for (const std::string& key : keys) {
      AlarmType type;
      if (!AlarmTypeOf(key, type)) continue;
      section.conditions.push_back({type, file.ReadDouble(key, name, kDefaults[static_cast<int>(type)])});
    }
    sections_.push_back(std::move(section));
  }
}

bool CAlarmWatchList::IsInAlarmList(const StockKey& key) const {
  for (const AlarmWatchEntry& entry : entries_)
    if (std::memcmp(&entry, &key, sizeof key) == 0) return true;
  return false;
}

// Only the key of each stock is filled in; the other fields stay zero.
std::vector<StockEntry31> CAlarmWatchList::GetStocks() const {
  std::vector<StockEntry31> stocks;
  stocks.reserve(entries_.size());
  for (const AlarmWatchEntry& entry : entries_) {
    StockEntry31 stock{};
    std::memcpy(&stock.key, &entry, sizeof stock.key);
    stocks.push_back(stock);
  }
  return stocks;
}

// Returns the number of keys in the sections it went through, not of alarms that fired: two
// watched stocks with 2 keys and 1 key give 3.
int CAlarmWatchList::CheckAlarms(const uint8_t* reply, size_t length, const MarketDirectory& directory,
                                 const AlarmClock& clock, AlarmLineSink& sink) const {
  // The length is tested before the subtraction below, which is unsigned and would wrap for a
  // shorter reply.
  if (entries_.empty() || length < kRealtimeEntryOffset) return 0;
  const int16_t count = ReadAt<int16_t>(reply, kRealtimeCountOffset);
  const size_t fit = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  // The count in the reply is limited to the records that fit: a count of 5 with room for 3 reads
  // 3, and a negative one reads none.
  const size_t records = count < 0 ? 0 : std::min(static_cast<size_t>(count), fit);
  int read = 0;
  for (size_t n = 0; n < records; ++n) {
    const auto push = ReadAt<QuotePushEntry>(reply, kRealtimeEntryOffset + n * sizeof(QuotePushEntry));
    if (!IsInAlarmList(push.key)) continue;
    // The push record carries only the key, so the name needed for the section comes from the
    // directory.
    const std::string stock = SectionOf(directory.FindStockByKey(push.key));
    for (const Section& section : sections_) {
      if (section.name != stock) continue;
      for (const AlarmCondition& condition : section.conditions) {
        const AlarmAction action = EvaluateAlarm(condition, push.quote, stock, clock);
        if (action.kind == AlarmAction::kAdd) sink.AddLine(action.line);
        if (action.kind == AlarmAction::kRemove) sink.RemoveLine(action.first, action.second);
      }
      read += section.keys;
      // A stock has one section, so the search ends at the first match.
      break;
    }
  }
  return read;
}

}  // namespace monitor
