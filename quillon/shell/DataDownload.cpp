/*
 * Runs the batch download as a state machine: Start sends the first requests, then OnReply and
 * OnTimer push it on. In the stock phase StockStep sends one stock's requests and NextStock goes
 * to the next row; NextInfoStep then walks the general information until Finish. count_ tells the
 * phases apart, being the number of rows while stocks are fetched and 0 afterwards. Replies are
 * matched by serial_ for stocks, and by lastKind_ and lastEntryId_ for information. Without a
 * Start that set running_, the other events do nothing.
 */
#include "quillon/shell/DataDownload.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/shell/FrameMenus.h"

namespace shell {

namespace {

// Size of the minutes and trades requests. Their key is written from byte 4, so a StockKey has to
// fit in the remaining 14 bytes.
constexpr size_t kDayPacketSize = 18;
// These values go into the information requests and are read back from the replies at
// kInfoPacketKind, so they belong to the protocol and cannot be renumbered here alone.
constexpr uint8_t kInfoKindToday = 0, kInfoKindRange = 1, kInfoKindTips = 2, kInfoKindCompany = 3,
                  kInfoKindExchange = 4, kInfoKindUrgent = 5;

// The fields have a fixed width and may fill it without a terminating zero, so the length is
// bounded by the width before the text is converted.
std::string FieldText(const char* field, size_t width) {
  return platform::AnsiToUtf8(std::string_view(field, strnlen(field, width)));
}

bool AnyTicked(const std::vector<bool>& ticks) { return std::find(ticks.begin(), ticks.end(), true) != ticks.end(); }

// A new stock box must be added here too, or Start refuses a run in which only that box is ticked.
bool WantsStockData(const DataDownloadChoice& c) {
  return c.minutes || c.trades || c.todayInfo || c.fiveMinute || c.day || c.rangeInfo || c.companyData || c.exRights;
}

bool WantsInformation(const DataDownloadChoice& c) {
  return AnyTicked(c.categories) || AnyTicked(c.markets) || c.tips || c.urgent;
}

// A row of the exchange announcements' list.
std::string MarketRowName(const MarketTable& market) { return market.GetName() + "交易所公告"; }

// The next ticked row after `after`, or -1.
int NextTicked(const std::vector<bool>& ticks, int after) {
  // With ticks {no, yes, no, yes}, after -1 gives 1, after 1 gives 3 and after 3 gives -1. Passing
  // the last result back in therefore visits each ticked row once.
  for (int r = std::max(after + 1, 0); r < static_cast<int>(ticks.size()); ++r)
    if (ticks[static_cast<size_t>(r)]) return r;
  return -1;
}

}  // namespace

CDataDownload::CDataDownload(const StoreContext& context, DataDownloadOwner& owner)
    : context_(context), owner_(owner) {}

// This text is both display and identity: StockStep splits it at its commas to find the stock, and
// RowOf rebuilds it to recognise a listed stock in a reply. A change of format has to be made in
// all of these together.
std::string CDataDownload::StockRowText(const StockEntry31& stock) {
  return FieldText(stock.key.code, sizeof stock.key.code) + "," + FieldText(stock.name, sizeof stock.name) + "," +
         FormatMarketShortName(stock.key.market);
}

void CDataDownload::AddStocks(const std::vector<std::string>& rows) {
  for (const std::string& row : rows)
    if (std::find(rows_.begin(), rows_.end(), row) == rows_.end()) rows_.push_back(row);
  progressText_.clear();
}

// count_ is fixed when a run starts and StockStep indexes rows_ up to it, so the list must not
// shrink during the stock phase.
void CDataDownload::RemoveStocks(std::vector<int> rows) {
  if (rows.empty()) {
    rows_.clear();
  } else {
    // Erasing from the highest index down keeps the smaller ones valid: for rows 1 and 3, row 3
    // goes first and row 1 is still where it was.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
      if (r >= 0 && r < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + r);
  }
  progressText_.clear();
}

std::vector<std::string> CDataDownload::CategoryNames() const {
  return InfoCategoryNames(LoadInfoCategoryFile(context_.programFolder));
}

std::vector<std::string> CDataDownload::MarketRowNames() const {
  // Only an exchange has announcements: the block and user-list
  // pseudo-markets are left out.
  std::vector<std::string> names;
  // Row i here is what choice_.markets[i] ticks, and NextInfoStep looks up the same index in
  // GetExchangeMarkets, so the order must stay that of the directory.
  for (const MarketTable* market : context_.directory.GetExchangeMarkets())
    names.push_back(MarketRowName(*market));
  return names;
}

CDataDownload::StartResult CDataDownload::Start(const DataDownloadChoice& choice) {
  choice_ = choice;
  const std::vector<uint8_t> vendors = LoadInfoVendorFile(context_.programFolder);
  hasVendors_ = !vendors.empty();
  vendor_ = GetDefaultInfoVendor(context_.programFolder);
  startTick_ = std::chrono::steady_clock::now();
  elapsedMs_ = 0;
  row_ = 0;
  serial_ = kFirstSerial;
  if (!owner_.IsQuoteConnected()) return StartResult::kNotConnected;
  // General information alone is enough to start. Otherwise both a listed stock and a ticked stock
  // box are needed: day bars with an empty list give kEmptyList, while no tick at all gives
  // kNothingChosen.
  if (!WantsInformation(choice) && (rows_.empty() || !WantsStockData(choice))) {
    return WantsStockData(choice) ? StartResult::kEmptyList : StartResult::kNothingChosen;
  }
  running_ = true;
  paused_ = false;
  finished_ = false;
  progressPos_ = 0;
  progressUpper_ = static_cast<int>(rows_.size());
  title_ = "数据下载";
  count_ = static_cast<int>(rows_.size());
  infoStep_ = 0;
  infoRow_ = -1;
  entries_.clear();
  unstored_.clear();
  storedTrades_.clear();
  if (count_ == 0) {
    BeginInfoPhase();
  } else {
    StockStep();
  }
  return StartResult::kStarted;
}

// Adds the stretch since startTick_ without moving startTick_, so it may be called only once per
// running stretch. TogglePause closes a stretch on pausing and opens one on resuming; Stop and
// Finish skip the call when paused. A run of 60 s, a long pause and 30 s more gives 90000 ms,
// shown as 1.50.
void CDataDownload::AddRunningTime() {
  elapsedMs_ += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - startTick_)
                    .count();
}

void CDataDownload::Stop() {
  if (!running_) return;
  running_ = false;
  timer_ = 0;
  serial_ = kFirstSerial;
  row_ = 0;
  progressPos_ = 0;
  if (!paused_) AddRunningTime();
  paused_ = false;
  char text[64];
  std::snprintf(text, sizeof text, "共耗时约%.02f分钟", GetElapsedMinutes());
  progressText_ = text;
  title_ = "数据下载";
}

void CDataDownload::TogglePause() {
  if (!running_) return;
  paused_ = !paused_;
  if (paused_) {
    AddRunningTime();
    timer_ = 0;
    return;
  }
  startTick_ = std::chrono::steady_clock::now();
  if (count_ == 0) {
    // Paused in the information phase: its step timer runs again.
    ArmTimer(kInfoTimer);
    return;
  }
  // The current row is asked for again under new serials, so a late answer to a request sent
  // before the pause does not count as the last one.
  StockStep();
}

void CDataDownload::OnDisconnected() {
  if (!running_) return;
  // Stop writes its own progress text and title, so it has to run before the two lines that
  // replace them.
  Stop();
  progressText_ = "网络断开...请重新连接服务器";
  title_ = "数据下载 - 网络断开";
}

void CDataDownload::OnTimer(int id) {
  // A timer that fires after it was cleared, or after another one took its place, is dropped here.
  if (!running_ || paused_ || id != timer_) return;
  if (id == kStockTimer) {
    NextStock();
  } else if (id == kTradesTimer) {
    Finish();
  } else {
    NextInfoStep();
  }
}

// The packet is zeroed and its serial left at 0 for SendPacket to fill in. The size must cover
// keyOffset plus the whole key.
std::vector<uint8_t> CDataDownload::Packet(uint16_t type, size_t size, const StockKey& key, size_t keyOffset) const {
  std::vector<uint8_t> packet(size, 0);
  WriteAt(packet.data(), kPacketTypeOffset, type);
  std::memcpy(packet.data() + keyOffset, &key, sizeof key);
  return packet;
}

void CDataDownload::SendPacket(std::vector<uint8_t>& packet, uint16_t serial) {
  WriteAt(packet.data(), 0, serial);
  owner_.SendDownloadPacket(packet);
}

void CDataDownload::StockStep() {
  if (paused_) return;
  if (row_ >= count_) {
    // Every stock is done, by its last reply or by the timer: the general
    // information follows.
    timer_ = 0;
    BeginInfoPhase();
    return;
  }
  const std::string& row = rows_[static_cast<size_t>(row_)];
  const size_t first = row.find(',');
  // In "600000,ABCD,SH" the commas are at 6 and 11, so the name is the 4 characters from 7 and the
  // market is the rest. A row without two commas leaves second at npos and counts as not found.
  const size_t second = first == std::string::npos ? first : row.find(',', first + 1);
  StockEntry31 stock;
  const bool found = second != std::string::npos &&
                     context_.directory.FindStockByName(stock, row.substr(first + 1, second - first - 1),
                                                        MarketIdFromShortName(row.substr(second + 1)));
  if (!found) {
    // An unknown row is passed over once, when the stock timer fires.
    ArmTimer(kStockTimer);
    return;
  }
  // Kept because the information index arrives later, and OnStockReply asks for its texts with
  // this key.
  stock_ = stock;
  const StockKey& key = stock.key;
  const MarketTable* market = context_.directory.GetMarket(key.market);
  // Each ticked item takes the next serial, and only the reply to the last one moves the stock on.
  // With minutes, trades and day bars ticked, the first stock uses 15000 to 15002, and the reply
  // with 15002 is awaited. The numbers run on into the next stock, so late replies of an earlier
  // one do not match.
  if (choice_.minutes) {
    std::vector<uint8_t> packet = Packet(HQ_MINUTE, kDayPacketSize, key, 4);
    SendPacket(packet, TakeSerial());
  }
  if (choice_.trades) {
    std::vector<uint8_t> packet = Packet(HQ_TRACE, kDayPacketSize, key, 4);
    SendPacket(packet, TakeSerial());
  }
  // The market is needed because its trade date serves as both ends of the one-day range.
  if (choice_.todayInfo && hasVendors_ && market) {
    const int32_t today = market->GetHead().tradeDate;
    std::vector<uint8_t> packet =
        RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor_, kInfoKindToday, key, today, today));
    SendPacket(packet, TakeSerial());
  }
  for (const auto& [ticked, period] : {std::pair{choice_.fiveMinute, kPeriodMin5}, std::pair{choice_.day, kPeriodDay}}) {
    if (!ticked) continue;
    std::vector<uint8_t> packet = RequestBytes(
        MakeKLineDownloadRequest(key, static_cast<uint8_t>(period), choice_.fromDate, choice_.toDate));
    SendPacket(packet, TakeSerial());
  }
  if (choice_.rangeInfo) {
    std::vector<uint8_t> packet =
        RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor_, kInfoKindRange, key, choice_.fromDate, choice_.toDate));
    // The owner sends this packet under the frame's serial, so the number taken is not in it.
    // Taking it still keeps an earlier reply from counting as the last one; the stock then waits
    // for a later request, the texts of the index, or the timer.
    TakeSerial();
    owner_.SendDownloadRequest(packet);
  }
  if (choice_.companyData && hasVendors_) {
    std::vector<uint8_t> packet = RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor_, kInfoKindCompany, key, 0, 0));
    lastKind_ = kInfoKindCompany;
    TakeSerial();
    owner_.SendDownloadRequest(packet);
  }
  if (choice_.exRights) {
    // The stamp of the stored file that the reply replaces.
    std::vector<uint8_t> packet =
        RequestBytes(MakeExRightsRequest(HQ_EXRIGHTS_EX, key, CDisk(context_).ReadExRightsHeader(key)));
    SendPacket(packet, TakeSerial());
  }
  // No serial was taken, so nothing has been asked for, as when only general information is
  // ticked. Going straight to that phase saves a 3-second wait for each listed stock.
  if (serial_ == kFirstSerial) {
    BeginInfoPhase();
    return;
  }
  // One timer covers all the requests of the stock; a reply that is not the last does not restart
  // it.
  ArmTimer(kStockTimer);
}

void CDataDownload::NextStock() {
  ++row_;
  progressPos_ = std::min(row_, progressUpper_);
  // Integer division rounds down: 1 of 3 shows 33, and 100 appears only once every row is passed.
  const int percent = count_ > 0 ? row_ * 100 / count_ : 100;
  char text[96];
  std::snprintf(text, sizeof text, "已完成%d%%... %d/%d   ", percent, row_, count_);
  progressText_ = text;
  title_ = std::string("数据下载 -- ") + text;
  StockStep();
}

void CDataDownload::OnReply(const uint8_t* reply, size_t length, bool stored) {
  if (!running_ || !reply || length < kPacketHeadSize) return;
  const uint16_t type = ReadAt<uint16_t>(reply, kPacketTypeOffset);
  if (type == HQ_REALTIME) return;
  // Failures are noted before the reply is acted on, because acting on it can change count_,
  // lastKind_ and infoKey_, by which the failure is judged, or reach Finish, which builds its
  // closing text from the notes.
  if (!stored) NoteNotStored(type, reply, length);
  // A store reported as good may only mean that the trades are held for later writing, so the key
  // is remembered for AwaitHeldTrades to check at the end.
  if (stored && type == HQ_TRACE && length >= sizeof(SeriesReplyHead)) {
    const StockKey key = ReadAt<StockKey>(reply, offsetof(SeriesReplyHead, key));
    if (std::find(rows_.begin(), rows_.end(), RowOf(key)) != rows_.end()) storedTrades_.push_back(key);
  }
  if (paused_) {
    // Bars that arrive while paused are kept; nothing moves on.
    if (count_ != 0) StoreBars(type, reply, length);
    return;
  }
  if (count_ == 0) {
    OnInfoReply(type, reply, length);
    return;
  }
  OnStockReply(type, reply, length);
}

void CDataDownload::OnStockReply(uint16_t type, const uint8_t* reply, size_t length) {
  if (type == HQ_INFO_INDEX && length >= kInfoPacketBytes) {
    // The fresh serial makes the texts the awaited replies. An index without entries sends nothing
    // under it, and the stock then moves on by the timer.
    RequestTexts(reply, length, stock_.key, TakeSerial());
    return;
  }
  StoreBars(type, reply, length);
  if (IsAwaitedReply(type, reply, length)) NextStock();
}

void CDataDownload::StoreBars(uint16_t type, const uint8_t* reply, size_t length) {
  if (type == HQ_KLINE_DOWNLOAD && length > kKLineReplyPeriodOffset &&
      (reply[kKLineReplyPeriodOffset] == kPeriodMin5 || reply[kKLineReplyPeriodOffset] == kPeriodDay)) {
    if (!MergeBarsIntoFile(context_, reply, length)) {
      AddUnstored(RowOf(ReadAt<StockKey>(reply, 4)), reply[kKLineReplyPeriodOffset] == kPeriodDay ? "日线" : "5分钟线");
    }
  }
}

void CDataDownload::NoteNotStored(uint16_t type, const uint8_t* reply, size_t length) {
  if (count_ == 0) return NoteInformationNotStored(type, reply, length);
  const char* kind = nullptr;
  size_t keyOffset = 0;
  if ((type == HQ_MINUTE || type == HQ_TRACE) && length >= sizeof(SeriesReplyHead)) {
    kind = type == HQ_MINUTE ? "分时明细" : "成交明细";
    keyOffset = offsetof(SeriesReplyHead, key);
  } else if (type == HQ_EXRIGHTS_EX && length >= sizeof(ExRightsReplyHead)) {
    kind = "除权数据";
    keyOffset = offsetof(ExRightsReplyHead, key);
  } else if ((type == HQ_INFO_INDEX || type == HQ_INFO_TEXT) && length >= kInfoPacketKey + sizeof(StockKey)) {
    // Other information kinds leave kind null and are dropped below, since they do not belong to a
    // stock.
    const uint8_t info = reply[kInfoPacketKind];
    if (info == kInfoKindToday || info == kInfoKindRange) kind = "信息地雷";
    if (info == kInfoKindCompany) kind = "个股资料";
    keyOffset = kInfoPacketKey;
  }
  if (!kind) return;
  // A view may ask for the same kinds meanwhile: only the run's stocks count.
  const std::string row = RowOf(ReadAt<StockKey>(reply, keyOffset));
  if (std::find(rows_.begin(), rows_.end(), row) != rows_.end()) AddUnstored(row, kind);
}

void CDataDownload::NoteInformationNotStored(uint16_t type, const uint8_t* reply, size_t length) {
  if ((type != HQ_INFO_INDEX && type != HQ_INFO_TEXT) || length <= kInfoPacketKind) return;
  // Only the step's own kind counts: a view may ask for another meanwhile,
  // or for another exchange's announcements.
  const uint8_t kind = reply[kInfoPacketKind];
  if (kind != lastKind_) return;
  if (kind == kInfoKindTips) AddUnstored("今日提示", nullptr);
  if (kind == kInfoKindUrgent) AddUnstored("紧急通知", nullptr);
  if (kind == kInfoKindExchange && length >= kInfoPacketKey + sizeof(StockKey) &&
      StockKey::IsEqual(ReadAt<StockKey>(reply, kInfoPacketKey), infoKey_)) {
    if (const MarketTable* market = context_.directory.GetMarket(infoKey_.market))
      AddUnstored(MarketRowName(*market), nullptr);
  }
}

std::string CDataDownload::RowOf(const StockKey& key) const {
  StockEntry31 stock = context_.directory.FindStockByKey(key);
  // The key is put back so that code and market in the row come from the reply, whatever entry the
  // directory returned.
  stock.key = key;
  return StockRowText(stock);
}

// One entry per row, with each kind once: failed minutes and trades of a stock give one entry with
// two kinds, and a second minutes failure adds nothing. A null kind leaves the list empty, which
// is how GetUnstoredStockCount tells general information from stocks.
void CDataDownload::AddUnstored(const std::string& row, const char* kind) {
  auto it = std::find_if(unstored_.begin(), unstored_.end(), [&](const Unstored& u) { return u.row == row; });
  if (it == unstored_.end()) it = unstored_.insert(unstored_.end(), Unstored{row, {}});
  if (kind && std::find(it->kinds.begin(), it->kinds.end(), kind) == it->kinds.end()) it->kinds.emplace_back(kind);
}

int CDataDownload::GetUnstoredStockCount() const {
  return static_cast<int>(
      std::count_if(unstored_.begin(), unstored_.end(), [](const Unstored& u) { return !u.kinds.empty(); }));
}

bool CDataDownload::IsAwaitedReply(uint16_t type, const uint8_t* reply, size_t length) const {
  const uint16_t serial = ReadAt<uint16_t>(reply, 0);
  // serial_ is the next number to give out, so the last one sent is one below it. The lower bound
  // keeps out the frame's smaller serials, and before any serial is taken it rejects 14999.
  if (serial < kFirstSerial || serial != serial_ - 1) return false;
  if (type != HQ_INFO_TEXT) return true;
  // All texts of one index share a serial, so the serial alone would match the first of them; kind
  // and id pick out the last entry's text.
  return length >= kInfoPacketId + 4 && reply[kInfoPacketKind] == lastKind_ &&
         ReadAt<int32_t>(reply, kInfoPacketId) == lastEntryId_;
}

// Asks for the text of each entry in an index reply. lastEntryId_ ends up as the id of the last
// entry, whose text closes the set. Callers must have checked that the reply reaches
// kInfoPacketKind.
void CDataDownload::RequestTexts(const uint8_t* reply, size_t length, const StockKey& key, uint16_t serial) {
  entries_ = BuildInfoIndexEntries(reply, length);
  lastKind_ = reply[kInfoPacketKind];
  for (const InfoIndexEntry& entry : entries_) {
    // The first item of a run goes to the chosen vendor without a version.
    const bool first = count_ == 0;
    std::vector<uint8_t> packet = RequestBytes(MakeInfoRequest(HQ_INFO_TEXT, first ? vendor_ : entry.vendor, lastKind_,
                                                               key, entry.id, first ? 0 : entry.version));
    lastEntryId_ = entry.id;
    SendPacket(packet, serial);
  }
}

void CDataDownload::NextInfoStep() {
  // From here on OnReply hands replies to OnInfoReply, and a resume re-arms the information timer
  // instead of asking for a stock.
  count_ = 0;
  switch (infoStep_) {
    case 0:
      infoStep_ = kCategoryStep;
      infoRow_ = -1;
      serial_ = kFirstSerial;
      [[fallthrough]];
    case kCategoryStep:
      if ((infoRow_ = NextTicked(choice_.categories, infoRow_)) >= 0) return Finish();
      // The search above left infoRow_ at -1, so the exchanges are searched from row 0.
      infoStep_ = kMarketStep;
      serial_ = kFirstSerial;
      [[fallthrough]];
    case kMarketStep: {
      // The step stays at kMarketStep while exchanges remain, so each call sends one: ticks {yes,
      // no, yes} send row 0, then row 2, and the third call gets -1 and goes on to the tips. A
      // tick beyond the directory's exchanges also goes on.
      infoRow_ = NextTicked(choice_.markets, infoRow_);
      const std::vector<const MarketTable*> exchanges = context_.directory.GetExchangeMarkets();
      if (infoRow_ >= 0 && infoRow_ < static_cast<int>(exchanges.size())) {
        const MarketTable* market = exchanges[static_cast<size_t>(infoRow_)];
        StockKey key{};
        key.market = market->GetMarketId();
        return SendInfoIndex(kInfoKindExchange, key, false, "正在下载交易所公告信息...");
      }
      infoStep_ = kTipsStep;
      infoRow_ = -1;
      serial_ = kFirstSerial;
      if (choice_.tips) return SendInfoIndex(kInfoKindTips, StockKey{}, true, "正在下载今日提示信息...");
      [[fallthrough]];
    }
    case kTipsStep:
      infoStep_ = kUrgentStep;
      serial_ = kFirstSerial;
      if (choice_.urgent) return SendInfoIndex(kInfoKindUrgent, StockKey{}, true, "正在下载紧急通知...");
      [[fallthrough]];
    default:
      Finish();
  }
}

// Kind and key are set before sending because OnInfoReply and the failure notes compare replies
// with them. The timer is armed even when no vendor is known and nothing is sent, so the step
// still passes after 3 seconds.
void CDataDownload::SendInfoIndex(int kind, const StockKey& key, bool takeSerial, const char* text) {
  lastKind_ = static_cast<uint8_t>(kind);
  infoKey_ = key;
  // A serial of 0 does no harm to the matching, as OnInfoReply goes by kind and entry id.
  infoSerial_ = takeSerial ? TakeSerial() : 0;
  // Emptied so that a late text of the step before cannot end this one.
  entries_.clear();
  if (hasVendors_) {
    std::vector<uint8_t> packet = RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor_, lastKind_, key, 0, 0));
    SendPacket(packet, infoSerial_);
  }
  count_ = 0;
  ArmTimer(kInfoTimer);
  progressText_ = text;
  // The stocks are done: the bar stays full, as the title's percentage
  // says, while the information steps run.
  progressUpper_ = 100;
  progressPos_ = rows_.empty() ? 0 : progressUpper_;
}

void CDataDownload::OnInfoReply(uint16_t type, const uint8_t* reply, size_t length) {
  // A finance table is none of the run's answers: the frame asks for it
  // on its own after a market image, and ending the run on it would call
  // the steps still to come downloaded.
  if (type == HQ_FINANCE) return;
  if (length < kInfoPacketId + 4 || reply[kInfoPacketKind] != lastKind_) return;
  if (type == HQ_INFO_INDEX) {
    RequestTexts(reply, length, infoKey_, infoSerial_);
    // With no texts to wait for, the next step starts at once instead of after the timer.
    if (entries_.empty()) NextInfoStep();
    return;
  }
  if (type == HQ_INFO_TEXT && !entries_.empty() && ReadAt<int32_t>(reply, kInfoPacketId) == lastEntryId_) {
    NextInfoStep();
  }
}

bool CDataDownload::AwaitHeldTrades() {
  const CDisk disk(context_);
  // Nothing is noted while any trades still wait; the failures are collected only in the pass
  // where all are settled.
  for (const StockKey& key : storedTrades_)
    if (disk.HeldTradesOf(key) == CDisk::HeldTrades::kWaiting) return true;
  for (const StockKey& key : storedTrades_)
    if (disk.HeldTradesOf(key) == CDisk::HeldTrades::kNotWritten) AddUnstored(RowOf(key), "成交明细");
  return false;
}

void CDataDownload::Finish() {
  // The worker writes on its own thread: the run looks again on its timer,
  // and nothing waits for the worker.
  if (AwaitHeldTrades()) {
    ArmTimer(kTradesTimer);
    return;
  }
  // This comes after the wait above: startTick_ does not move, so adding the time at each look
  // would count the same stretch again. The wait itself is part of the time shown.
  if (!paused_) AddRunningTime();
  running_ = false;
  paused_ = false;
  finished_ = true;
  timer_ = 0;
  progressPos_ = progressUpper_;
  char text[128];
  if (unstored_.empty()) {
    std::snprintf(text, sizeof text, "下载完成, 共耗时约%.02f分钟.", GetElapsedMinutes());
    title_ = "数据下载 -- 下载完成";
  } else {
    const int stocks = GetUnstoredStockCount();
    // Entries that are not stocks are general information: with 3 entries of which 2 are stocks,
    // the text names 2 stocks and the information.
    const bool information = stocks < static_cast<int>(unstored_.size());
    const std::string what = stocks == 0 ? "信息"
                             : information ? platform::Printf("%d只股票的数据及信息", stocks)
                                           : platform::Printf("%d只股票的数据", stocks);
    std::snprintf(text, sizeof text, "%s无法保存, 共耗时约%.02f分钟.", what.c_str(), GetElapsedMinutes());
    title_ = "数据下载 -- 数据未能全部保存";
  }
  progressText_ = text;
}

}  // namespace shell
