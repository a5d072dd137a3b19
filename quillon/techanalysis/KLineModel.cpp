/*
 * Keeps one stock's bars for one period in step with the quote server and computes the chart's
 * curves over them. The request builders turn stock, period and the number of bars held into
 * packets; the reply takers check length and key, copy the records out and pass them to series_.
 * barsHeld_ ties the two together: live K-line replies raise it, and the next request counts back
 * from it. Curves need CreateCurves first, then InitKLineCurves and SetIndicator, and a
 * Recalculate once the bars have changed.
 */
#include "quillon/techanalysis/KLineModel.h"

#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"

#include <algorithm>
#include <cstring>

namespace {

// The serial is the same on each request, so replies are matched by stock key and period instead.
// BuildMoreBarsRequest also relies on it: with a changing serial two equal requests would never
// compare equal.
constexpr uint16_t kSerial = 1;
// A keyed reply carries its stock right behind the packet head.
constexpr size_t kReplyKeyOffset = sizeof(HqPacketHead);
// Bars after the last one an information request covers.
constexpr int32_t kInfoRangeSlack = 10;

// Copies the key out because a packet offset need not be aligned for a StockKey. There is no
// bounds check here, so callers test the length first.
StockKey KeyAt(const uint8_t* packet, size_t offset) {
  StockKey key;
  std::memcpy(&key, packet + offset, sizeof(key));
  return key;
}

template <typename Request>
std::vector<uint8_t> StampedBytes(Request request) {
  request.head.serial = kSerial;
  return RequestBytes(request);
}

}  // namespace

int BarsToAsk(int barsPerScreen, bool fullMode) {
  // Integer halves round down: 59 bars a screen ask 59 + 29 = 88.
  if (barsPerScreen > 0) return static_cast<uint16_t>(barsPerScreen + barsPerScreen / 2);
  return fullMode ? 200 : 20;
}

// With closes 10 then 11, and the second bar's high 12, low 9.5, volume 600 and no amount, index 1
// gives amount 10.75 * 600 = 6450, change 10 and amplitude 25.
KLineBarValues ComputeBarValues(const KLineBar* bars, int count, int index) {
  KLineBarValues values;
  if (bars == nullptr || index < 0 || index >= count) return values;
  const KLineBar& bar = bars[index];
  auto& v = values.value;
  values.time = static_cast<int32_t>(bar.time);
  v[0] = bar.open;
  v[1] = bar.high;
  v[2] = bar.low;
  v[3] = bar.close;
  v[4] = index > 0 ? bars[index - 1].close : bar.open;
  v[5] = bar.volume;
  v[6] = bar.amount;
  // No amount: the mean of high and low times the volume stands in.
  if (v[6] >= 0 && v[6] <= 0.000002) v[6] = (v[1] + v[2]) / 2 * v[5];
  // v[4] is the divisor below, so a previous close of 0 leaves both percentages at 0.
  if (index > 0 && bars[index - 1].close != 0) {
    v[7] = (v[3] - v[4]) / v[4] * 100;
    v[8] = (v[1] - v[2]) / v[4] * 100;
  }
  return values;
}

std::string ExRightsTooltip(const ExRightsRecord168* record) {
  if (record == nullptr) return {};
  std::string text = platform::Printf("%d(10股)", record->date);
  // The record holds thousandths, so 1250 prints as 1.25. The order here is the order in the text.
  const std::pair<const char*, int32_t> parts[] = {{"送%.2f", record->bonusShares},
                                                   {"配%.2f", record->rightsShares},
                                                   {"配价%.2f", record->rightsPrice},
                                                   {"分红%.2f", record->cashDividend}};
  for (const auto& [format, value] : parts)
    if (value != 0) text += platform::Printf(format, value / 1000.0);
  return text;
}

uint8_t StepPeriodCode(uint8_t current, uint8_t code) {
  if (code != kStepNextPeriod && code != kStepPreviousPeriod) return code;
  const auto it = std::find(kPeriodTable.begin(), kPeriodTable.end(), current);
  const int n = static_cast<int>(kPeriodTable.size());
  // A code outside the table counts as index 0, so stepping on from 3 gives 2.
  const int index = it == kPeriodTable.end() ? 0 : static_cast<int>(it - kPeriodTable.begin());
  // Going back is n - 1 steps forward, which keeps the index from turning negative: from code 1,
  // (0 + 8) % 9 = 8 gives 128.
  const int step = code == kStepNextPeriod ? 1 : n - 1;
  return kPeriodTable[(index + step) % n];
}

CKLineModel::CKLineModel(CFormuEngine& engine, const StockEntry31& stock)
    : engine_(engine),
      stock_(stock),
      dateCurve_(std::make_unique<CTechAnalysisCurve>(engine)),
      dateRecord_(EmptyIndicatorRecord()) {
  series_.SetPeriod(period_);
}

// ---- what is shown -----------------------------------------------------------

void CKLineModel::SetStock(const StockEntry31& stock) {
  stock_ = stock;
  // A unit of 0 counts as 1, so the series is never handed a zero unit with bars or quotes.
  volumeUnit_ = stock.volumeUnit == 0 ? 1.0f : static_cast<float>(stock.volumeUnit);
  Clear();
}

bool CKLineModel::SetPeriod(uint8_t code) {
  if (code == period_) return false;
  period_ = code;
  Clear();
  series_.SetPeriod(code);
  return true;
}

void CKLineModel::Clear() {
  barsHeld_ = 0;
  // Without this reset, coming back to an earlier stock could match its old request and leave its
  // older bars unasked.
  lastRequest_ = {};
  for (auto& curve : curves_) curve->Clear();
  dateCurve_->Clear();
  series_.Clear();
}

// ---- requests ------------------------------------------------------------------

std::vector<uint8_t> CKLineModel::BuildKLineRequest(int barsPerScreen) {
  // The request is kept as a member because BuildMoreBarsRequest copies it into lastRequest_.
  request_ = MakeKLineRequest(stock_.key, period_, static_cast<int32_t>(barsHeld_),
                              static_cast<uint16_t>(BarsToAsk(barsPerScreen, fullMode_)));
  request_.head.serial = kSerial;
  return RequestBytes(request_);
}

KLineRequest29 CKLineModel::BuildShownBarsRequest(int barsPerScreen, int barsShown) const {
  // Takes the larger of the two needs, then caps it: 30000 bars a screen would ask 45000 and is
  // cut to 32767.
  const int asked = std::clamp(std::max(BarsToAsk(barsPerScreen, fullMode_), barsShown), 0, int{INT16_MAX});
  KLineRequest29 request = MakeKLineRequest(stock_.key, period_, 0, static_cast<uint16_t>(asked));
  request.head.serial = kSerial;
  return request;
}

std::vector<uint8_t> CKLineModel::BuildMoreBarsRequest(int barsPerScreen) {
  std::vector<uint8_t> bytes = BuildKLineRequest(barsPerScreen);
  // Any new live bars change the held count, say from 200 to 288, and so make the request differ.
  // request_ has been rewritten even when nothing is returned.
  if (bytes == RequestBytes(lastRequest_)) return {};
  lastRequest_ = request_;
  return bytes;
}

std::vector<uint8_t> CKLineModel::BuildExRightsRequest(int32_t storedStamp) const {
  return StampedBytes(MakeExRightsRequest(HQ_EXRIGHTS_EX, stock_.key, storedStamp));
}

std::vector<uint8_t> CKLineModel::BuildInfoIndexRequest(uint8_t vendor, const KLineReplyTaken& reply) const {
  // The slack is added to the time value itself: a last bar of 20240103 asks up to 20240113.
  return StampedBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor, kInfoKind, stock_.key,
                                      static_cast<int32_t>(reply.firstTime),
                                      static_cast<int32_t>(reply.lastTime + kInfoRangeSlack)));
}

// ---- replies ---------------------------------------------------------------------

KLineReplyTaken CKLineModel::TakeKLineReply(const uint8_t* packet, size_t length, int32_t tradeDate, bool live) {
  KLineReplyTaken taken;
  // The length test comes first because the period, key and counts are all read from the head. The
  // period and key tests drop replies that arrive after the chart has moved on.
  if (packet == nullptr || length < kKLineReplyBarOffset || packet[kKLineReplyPeriodOffset] != period_) return taken;
  if (!StockKey::IsEqual(KeyAt(packet, kReplyKeyOffset), stock_.key)) return taken;
  // The counts are the server's: never read past the bars the reply holds.
  const int room = static_cast<int>((length - kKLineReplyBarOffset) / sizeof(KLineBar));
  // The live count is cut first, then the sum: counts of 500 and 4000 over three bars give
  // liveCount 3 and count min(503, 3) = 3.
  taken.liveCount = std::min<int>(ReadAt<uint16_t>(packet, kKLineReplyCount2Offset), room);
  taken.count = std::max(std::min(ReadAt<uint16_t>(packet, kKLineReplyCountOffset) + taken.liveCount, room), 0);
  std::vector<KLineBar> bars(taken.count);
  if (taken.count > 0) {
    std::memcpy(bars.data(), packet + kKLineReplyBarOffset, taken.count * sizeof(KLineBar));
    taken.firstTime = bars.front().time;
    taken.lastTime = bars.back().time;
  }
  taken.merged = series_.MergeBars(tradeDate, bars.data(), taken.count, volumeUnit_, true);
  // Only live bars count as held, since barsHeld_ is the offset the server counts back from. Three
  // merged bars of which two are live add 2. The cap keeps bars received twice from pushing the
  // offset past the series.
  if (taken.merged && live) barsHeld_ = std::min(barsHeld_ + taken.liveCount, series_.GetCount());
  return taken;
}

bool CKLineModel::TakeExRightsReply(const uint8_t* packet, size_t length) {
  if (packet == nullptr || length < kReplyKeyOffset + sizeof(StockKey)) return false;
  if (!StockKey::IsEqual(KeyAt(packet, kReplyKeyOffset), stock_.key)) return false;
  // Any other packet type for this stock leaves the records alone and just reports that a
  // recalculation is due.
  if (ReadAt<uint16_t>(packet, kPacketTypeOffset) != HQ_EXRIGHTS_EX) return true;
  if (length < sizeof(ExRightsReplyHead)) return false;
  const auto head = ReadAt<ExRightsReplyHead>(packet, 0);
  const size_t room = (length - sizeof head) / sizeof(ExRightsRecord168);
  // The signed count is read as unsigned, so a negative value becomes a large one and is cut to
  // the records that fit.
  const int count = static_cast<int>(std::min<size_t>(static_cast<uint16_t>(head.count), room));
  std::vector<ExRightsRecord168> records(count);
  if (count > 0) std::memcpy(records.data(), packet + sizeof head, count * sizeof(ExRightsRecord168));
  series_.SetExRightsRecords(records.data(), count);
  return true;
}

QuoteTaken CKLineModel::TakeRealtimeReply(const uint8_t* packet, size_t length, const MarketTable& market,
                                          bool skipCached) {
  if (packet == nullptr || length < kRealtimeEntryOffset) return QuoteTaken::kIgnored;
  const size_t room = (length - kRealtimeEntryOffset) / sizeof(QuotePushEntry);
  const size_t count = std::min<size_t>(ReadAt<uint16_t>(packet, kRealtimeCountOffset), room);
  QuotePushEntry entry;
  size_t i = 0;
  for (; i < count; ++i) {
    std::memcpy(&entry, packet + kRealtimeEntryOffset + i * sizeof(QuotePushEntry), sizeof(entry));
    if (StockKey::IsEqual(entry.key, stock_.key)) break;
  }
  // The loop ran out without a match, so entry holds some other stock's quote or nothing at all.
  if (i == count) return QuoteTaken::kIgnored;
  const QuoteRecord129& quote = entry.quote;
  // Tested before skipCached, so even a cached reply can report that the stock has no bar yet.
  if (quote.open == 0 || quote.high == 0 || quote.low == 0 || quote.last == 0 || quote.volume == 0)
    return QuoteTaken::kNoBar;
  // skipCached short-circuits the update, leaving the series untouched.
  if (skipCached || !series_.UpdateFromQuote(entry, volumeUnit_, market)) return QuoteTaken::kIgnored;
  return QuoteTaken::kFolded;
}

bool CKLineModel::TakeInfoIndexReply(const uint8_t* packet, size_t length) {
  if (packet == nullptr || length < kInfoPacketKey + sizeof(StockKey)) return false;
  // Entries of another kind or stock must not reach the series, whose entries InfoTooltip reads
  // without checking either.
  if (packet[kInfoPacketKind] != kInfoKind || !StockKey::IsEqual(KeyAt(packet, kInfoPacketKey), stock_.key))
    return false;
  const std::vector<InfoIndexEntry> entries = BuildInfoIndexEntries(packet, length);
  if (entries.empty()) return false;
  series_.AddInfoEntries(entries.data(), static_cast<int>(entries.size()));
  return true;
}

// ---- marker tooltips ------------------------------------------------------------

std::string CKLineModel::InfoTooltip(uint32_t date) const {
  int count = 0;
  const InfoIndexEntry* entries = series_.GetInfoEntries(count);
  InfoIndexList list;
  list.Attach(entries, count);
  const int found = list.FindNearestDate(static_cast<int32_t>(date));
  // Covers an empty list as well as a failed search, before entries is indexed.
  if (found < 0 || found >= count) return {};
  const InfoIndexEntry& entry = entries[found];
  // A title that fills its field may have no terminator, so the length is bounded by the field
  // size.
  const std::string title(entry.title, strnlen(entry.title, sizeof(entry.title)));
  return std::to_string(InfoEntryDate(entry)) + ": " + platform::AnsiToUtf8(title);
}

std::string CKLineModel::ExRightsTooltip(uint32_t date) const {
  // The leading :: is needed: the plain name would find this member, which takes a date, not a
  // record.
  return ::ExRightsTooltip(series_.FindExRightsRecord(static_cast<int32_t>(date)));
}

// ---- curves ----------------------------------------------------------------------

void CKLineModel::CreateCurves(int paneCount, bool withDate) {
  paneCount_ = paneCount;
  withDate_ = withDate;
  curves_.clear();
  for (int i = 0; i <= paneCount; ++i) curves_.push_back(std::make_unique<CTechAnalysisCurve>(engine_));
  // Sized once here, so the record addresses given to SetFormula stay valid until the next
  // CreateCurves or FreeCurves.
  records_.assign(paneCount + 1, EmptyIndicatorRecord());
}

void CKLineModel::FreeCurves() {
  curves_.clear();
  records_.clear();
  series_.Clear();
  // With no panes, InitKLineCurves does nothing and Recalculate stops before touching a curve.
  paneCount_ = 0;
  period_ = 1;
  barsHeld_ = 0;
}

void CKLineModel::InitKLineCurves() {
  // Slot 0 of records_ and curves_ exists only after CreateCurves.
  if (paneCount_ < 1) return;
  if (withDate_) {
    dateRecord_ = EmptyIndicatorRecord();
    dateRecord_.lineKinds[0] = kLineKindDate;
    dateRecord_.lineCount = 1;
    dateCurve_->SetFormula("date", 1, &dateRecord_);
  }
  records_[0] = EmptyIndicatorRecord();
  records_[0].lineKinds[0] = kLineKindKLine;
  records_[0].lineCount = 4;
  curves_[0]->SetFormula("KLINE", 1, &records_[0]);
}

void CKLineModel::SetIndicator(int pane, const std::string& name, const IndicatorRecord234& record) {
  // pane must lie in 0 to paneCount_ - 1; it is not checked. The formula gets the address of this
  // stored copy, so the caller's record may be a temporary.
  records_[pane + 1] = record;
  curves_[pane + 1]->SetFormula(name, 1, &records_[pane + 1]);
}

int CKLineModel::Recalculate() {
  // Set before the bars are read, so that every curve is computed over bars adjusted the same way.
  series_.SetAdjustMode(adjustMode_);
  const int total = series_.GetCount();
  if (total == 0 || paneCount_ < 1) return total;
  for (int i = 0; i < static_cast<int>(curves_.size()); ++i) CalculateCurve(i);
  if (withDate_) {
    dateCurve_->SetBarData(series_.GetBars(), total * static_cast<int32_t>(sizeof(KLineBar)));
    dateCurve_->Calculate(0, total, volumeMode_);
  }
  return total;
}

// Uses the adjustment already in the series; a mode set since then waits for Recalculate. index
// must be below GetCurveCount().
void CKLineModel::CalculateCurve(int index) {
  const int total = series_.GetCount();
  CTechAnalysisCurve& curve = *curves_[index];
  // The size is passed in bytes, while Calculate below takes a number of bars.
  curve.SetBarData(series_.GetBars(), total * static_cast<int32_t>(sizeof(KLineBar)));
  curve.Calculate(0, total, volumeMode_);
}
