/*
 * Takes replies, live from the link or replayed from the disk store, through OnResponse:
 * HandleOwnType applies them to the directory and the frame's parts, and those it accepts go on to
 * the active view and, when live, to the store. Requests mostly leave through SendRequest, which
 * tries the store before the site. A live login asks for files, reports ready and leads to
 * BeginCommunicate; market stamps then trigger image requests and the quote subscription.
 * m_bCachedReply links both directions: while a stored reply is handled, requests that try the
 * store first do not go on to the site, information texts excepted.
 */
#include "quillon/shell/ReplyDispatcher.h"

#include <algorithm>
#include <cstring>

#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Trace.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/market/store/Disk2.h"
#include "quillon/market/store/InfoStore.h"

namespace shell {

namespace {

// Reply layouts the frame reads (offsets from the start of the body).
constexpr size_t kStampMarket = 4, kStampValue = 9, kStampFlag = 13, kStampDate = 14, kStampSize = 18;
constexpr size_t kShortcutCount = 4, kShortcutEntries = 6;
// The count is two bytes at 5 and 6, so entries start at 7; each is a stock code followed by its
// name.
constexpr size_t kNameMarket = 4, kNameCount = 5, kNameEntries = 7, kNameEntrySize = 14;
// The first line takes bytes 4 to 35, the second 36 to 104, and the four-byte body length ends
// where the body starts, at 109.
constexpr size_t kBroadcastLine1 = 4, kBroadcastLine2 = 36, kBroadcastLength = 105, kBroadcastBody = 109;

// A NUL-padded text field of the reply, as UTF-8; never reads past `end`.
std::string TextField(const uint8_t* reply, size_t offset, size_t end) {
  // A field filled to its last byte has no NUL, so the length is capped at end - offset. The
  // caller must have checked that the reply reaches end.
  const char* text = reinterpret_cast<const char*>(reply + offset);
  return platform::AnsiToUtf8(std::string_view(text, strnlen(text, end - offset)));
}

}  // namespace

CReplyDispatcher::CReplyDispatcher(std::string programFolder, MarketDirectory& directory, QuoteRequestSink& sink,
                                   ReplyDispatcherOwner& owner, DispatcherParts parts)
    : programFolder_(std::move(programFolder)),
      directory_(directory),
      sink_(sink),
      owner_(owner),
      parts_(parts),
      context_{programFolder_, directory_, traceWorker_, this, {}, std::chrono::milliseconds(3000), {}} {
  // Asks the sink at the time of each call. The lambda holds this, so the context must not be used
  // after the dispatcher is gone.
  context_.isConnected = [this] { return sink_.IsConnected(); };
}

CReplyDispatcher::~CReplyDispatcher() = default;

// Writes the serial into the caller's packet, then sends it. True means only that the packet went
// to the site: a request the store answered returns false just like one that failed, so callers
// cannot read false as an error.
bool CReplyDispatcher::SendRequest(uint8_t* packet, size_t length, uint16_t serial, bool cache) {
  if (!packet || length < kPacketHeadSize) return false;
  WriteAt(packet, kPacketSerialOffset, serial);
  if (!cache) return sink_.HasCurrentSession() && sink_.SendPacket(packet, static_cast<int>(length)) > 0;
  CDisk2 disk(context_);
  const int found = disk.Load(packet, length);
  const uint16_t type = ReadAt<uint16_t>(packet, kPacketTypeOffset);
  // Goes to the site only when the store had nothing. Requests made by handlers of a stored reply
  // stop here, so replaying old replies at start does not set off network traffic; information
  // texts are let through.
  if (found == 0 && sink_.IsConnected() && (!m_bCachedReply || type == HQ_INFO_TEXT) && sink_.HasCurrentSession()) {
    return sink_.SendPacket(packet, static_cast<int>(length)) > 0;
  }
  return false;
}

int CReplyDispatcher::SendPacket(const uint8_t* packet, size_t length) {
  if (!sink_.HasCurrentSession()) return 0;
  return sink_.SendPacket(packet, static_cast<int>(length));
}

// The list is emptied once here, so each source has to add to it and not replace what the earlier
// ones put in.
void CReplyDispatcher::CollectSubscriptionStocks(StockTable& out) {
  out.Clear();
  if (parts_.statusBars) parts_.statusBars->CollectBarStocks(out);
  if (parts_.alarms) parts_.alarms->CollectAlarmStocks(out);
  owner_.CollectActiveViewStocks(out);
}

void CReplyDispatcher::SubscribeQuotes() {
  CollectSubscriptionStocks(m_SubscribedStocks);
  const int count = m_SubscribedStocks.GetCount();
  if (count <= 0) return;
  std::vector<StockKey> keys;
  keys.reserve(static_cast<size_t>(count));
  for (const StockEntry31& stock : m_SubscribedStocks.GetStocks()) keys.push_back(stock.key);
  std::vector<uint8_t> packet = BuildRealtimeRequest(keys);
  SendRequest(packet.data(), packet.size(), kFrameSerial, true);
}

void CReplyDispatcher::BeginCommunicate() {
  sink_.SetResync(true);
  HqPacketHead begin = MakeBeginRequest();
  SendRequest(reinterpret_cast<uint8_t*>(&begin), sizeof begin, kFrameSerial, true);
  platform::Trace("CMainFrame::BeginCommunicate");
}

void CReplyDispatcher::AskFixedFile(const std::string& name) {
  platform::Trace("AskFixedFile  %s", name.c_str());
  const std::string ansi = platform::Utf8ToAnsi(name);
  CDisk disk(context_);
  std::string local = name;
  if (name == "NETMENU.INI") local = disk.GetNetMenuPath();
  if (name == "HANGYE.INI") local = disk.GetHangyePath();
  if (name == "BLOCKS.INI") local = disk.GetBlocksPath();
  if (name == "SPROFIT2.BIN") local = disk.GetProfitFilePath();
  const bool upgradeFile = platform::StartsWithIgnoringAsciiCase(name, "UP\\");
  const int32_t stamp = upgradeFile ? 0 : FileByteChecksum(local);
  std::vector<uint8_t> packet = BuildFileRequest(stamp, ansi);
  // Entered before sending, because the store may answer inside SendRequest and TakeAskedFile
  // refuses a file whose name is not in this set. Upper case makes the match independent of how
  // the reply spells the name.
  m_AskedFiles.insert(platform::ToUpperAscii(ansi));
  SendRequest(packet.data(), packet.size(), kFrameSerial, true);
}

void CReplyDispatcher::AskInfoIndex(int kind, uint16_t serial) {
  const uint8_t vendor = GetDefaultInfoVendor(programFolder_);
  std::vector<uint8_t> packet =
      RequestBytes(MakeInfoRequest(HQ_INFO_INDEX, vendor, static_cast<uint8_t>(kind), StockKey{}, -1, 0));
  // Kind 2 bypasses the store and goes straight to the site, so the serial that SendRequest would
  // have written is set here.
  if (kind == 2) {
    WriteAt(packet.data(), kPacketSerialOffset, serial);
    SendPacket(packet.data(), packet.size());
    return;
  }
  SendRequest(packet.data(), packet.size(), serial, true);
}

void CReplyDispatcher::AskFinance(int market) {
  std::vector<uint8_t> packet = RequestBytes(
      MakeFinanceRequest(static_cast<uint8_t>(market), FileWordChecksum(CDisk(context_).GetFinanceFilePath(market))));
  SendRequest(packet.data(), packet.size(), kFrameSerial, true);
}

// Images asked on the lost link will not arrive. If their markets stayed in m_ImagesAsked,
// OnMarketStamp would go on dropping those markets' stamps after a reconnect and not ask again.
void CReplyDispatcher::OnLinkLost() {
  m_Expander.OnLinkLost();
  m_ImagesAsked.clear();
}

// The order matters: the market files fill the directory, the wizard and the status bars take
// their rows from it, and the subscription then collects the bars' stocks.
void CReplyDispatcher::LoadLocalState() {
  ReplayStoredLogin(context_);
  directory_.LoadMarketFiles(programFolder_);
  if (parts_.wizard) parts_.wizard->FillRows(directory_);
  if (parts_.statusBars) parts_.statusBars->LoadBarLists(directory_);
  SubscribeQuotes();
  if (sink_.IsConnected()) owner_.RefreshViews();
}

int CReplyDispatcher::OnResponse(const uint8_t* reply, size_t length, int fromStore) {
  if (!reply || length < kPacketHeadSize) return 0;
  const int outer = m_bCachedReply;
  ++depth_;
  // Stays set while the reply is handled, so that requests made by the handlers see it in
  // SendRequest.
  m_bCachedReply = fromStore;
  const uint16_t type = ReadAt<uint16_t>(reply, kPacketTypeOffset);
  // A false result ends the handling here: the reply is neither shown to the active view nor
  // saved, as with a file nobody asked for.
  if (HandleOwnType(type, reply, length)) {
    owner_.DeliverToActiveView(reply, length);
    if (!fromStore && sink_.IsConnected()) {
      const bool stored = CDisk2(context_).Save(reply, length) != 0;
      owner_.OnLiveReply(reply, length, stored);
    }
    // The second way into BeginCommunicate: when OnLogin held it back for the version file, the
    // handling of a fixed file reports here that it may start.
    if (type == HQ_FILE && parts_.fixedFiles &&
        parts_.fixedFiles->OnFixedFile(reply, length, !fromStore && sink_.IsConnected())) {
      BeginCommunicate();
    }
  }
  // A nested dispatch (an expanded reply, a stored answer replayed by a
  // handler's request) leaves the outer reply's mark as it found it.
  --depth_;
  m_bCachedReply = depth_ > 0 ? outer : 0;
  return 1;
}

bool CReplyDispatcher::HandleOwnType(uint16_t type, const uint8_t* reply, size_t length) {
  switch (type) {
    case HQ_LOGIN: OnLogin(reply, length); return true;
    case HQ_INFO_LOGIN: return false;
    // The first accepted stamp after this finds the count at zero and renews the quote
    // subscription; the stamps that follow only raise the count.
    case HQ_BEGIN: m_nStampCount = 0; return true;
    case HQ_MARKET_STAMP: OnMarketStamp(reply, length); return true;
    case HQ_MARKET_INIT:
      OnMarketInit(reply, length);
      // Runs after OnMarketInit, so the page opened or the list reloaded finds the new stocks in
      // the directory.
      if (length > kMarketInitHeadOffset) OnListsRebuilt(reply[kMarketInitHeadOffset]);
      return true;
    case HQ_BLOCK_TABLE:
      OnBlockTable(reply, length);
      if (length > kBlockTableMarketOffset) OnListsRebuilt(reply[kBlockTableMarketOffset]);
      return true;
    case HQ_SHORTCUT_LIST: OnShortcutList(reply, length); return true;
    case HQ_REALTIME: OnRealtime(reply, length); return true;
    case HQ_NAME_UPDATE: OnNameUpdate(reply, length); return true;
    case HQ_FINANCE: OnFinanceTable(reply, length); return true;
    case HQ_INFO_VENDOR: return OnInfoVendor(reply, length);
    case HQ_INFO_INDEX:
      if (parts_.fixedFiles) parts_.fixedFiles->OnNoticeIndex(reply, length);
      return true;
    case HQ_INFO_TEXT:
      if (parts_.fixedFiles) parts_.fixedFiles->OnInfoText(reply, length);
      return true;
    case HQ_FILE: return TakeAskedFile(reply, length, !m_bCachedReply);
    case HQ_BROADCAST: OnBroadcast(reply, length); return true;
    default:
      if (ReplyExpander::GetPlainType(type) != 0) DispatchExpanded(reply, length);
      return true;
  }
}

void CReplyDispatcher::DispatchExpanded(const uint8_t* reply, size_t length) {
  const std::vector<uint8_t> plain = m_Expander.Expand(std::span<const uint8_t>(reply, length));
  if (plain.empty()) return;
  // The expanded reply is dispatched as a live one, one level deeper, and passes through the whole
  // of OnResponse before the packed reply's own handling continues.
  OnResponse(plain.data(), plain.size(), 0);
}

void CReplyDispatcher::OnLogin(const uint8_t* reply, size_t length) {
  if (length < kLoginAnswerSize) return;
  std::memcpy(m_LoginRecord, reply, kLoginAnswerSize);
  // For a stored login, or without a connection, only the menu and list files are asked for, which
  // the store can answer. The login is not counted as live.
  if (m_bCachedReply || !sink_.IsConnected()) {
    for (const char* name : {"NETMENU.INI", "HANGYE.INI", "BLOCKS.INI"}) AskFixedFile(name);
    return;
  }
  ++m_nLiveLogins;
  for (const char* name : {"UP\\VERSION.INI", "SCROLL.HTM", "TAB.INI"}) AskFixedFile(name);
  ReadyRequest6 ready = MakeReadyRequest();
  SendRequest(reinterpret_cast<uint8_t*>(&ready), sizeof ready, kFrameSerial, true);
  if (!parts_.fixedFiles || !parts_.fixedFiles->WaitsForVersionFile()) BeginCommunicate();
}

void CReplyDispatcher::OnMarketStamp(const uint8_t* reply, size_t length) {
  if (length < kStampSize || reply[kStampFlag] == 0) return;
  const int market = reply[kStampMarket];
  owner_.StartFinanceTimer(market);
  const std::pair<int32_t, int32_t> stamp{ReadAt<int32_t>(reply, kStampValue), ReadAt<int32_t>(reply, kStampDate)};
  // A server repeats the stamp of a market that has not changed: once it is
  // known to match the stored market, nothing on disk or in the menus needs
  // doing again, so a flood of such pushes costs next to nothing. While the
  // market's image is on its way, its pushes are dropped the same way: the
  // image answers them all, where asking again on each push would have the
  // site send the whole image once a push.
  const auto known = m_KnownStamps.find(market);
  if ((known != m_KnownStamps.end() && known->second == stamp) || m_ImagesAsked.count(market) != 0) {
    if (m_nStampCount == 0) SubscribeQuotes();
    ++m_nStampCount;
    return;
  }
  const bool same = stamp.first == GetStoredMarketStamp(programFolder_, market) &&
                    stamp.second == GetStoredMarketDate(programFolder_, market);
  // Only a stamp equal to the stored one is remembered; a differing one is compared again until
  // the image has come.
  if (same) m_KnownStamps[market] = stamp;
  if (!same) {
    AskMarketImage(market);
  } else {
    owner_.OnMarketsKnown();
  }
  if (m_nStampCount == 0) SubscribeQuotes();
  ++m_nStampCount;
  CDisk(context_).MakeDataFolders(market);
}

void CReplyDispatcher::AskMarketImage(int market) {
  std::vector<uint8_t> packet = RequestBytes(MakeMarketInitRequest(static_cast<uint8_t>(market)));
  // Marked only when the request really went out. Marking a failed send would make OnMarketStamp
  // wait for an image that is not coming.
  if (SendRequest(packet.data(), packet.size(), kFrameSerial, true)) m_ImagesAsked.insert(market);
}

void CReplyDispatcher::OnMarketInit(const uint8_t* reply, size_t length) {
  // An image replayed from the store does not answer the request still open at the site, so only a
  // live one clears the mark.
  if (!m_bCachedReply && length > kMarketInitHeadOffset) m_ImagesAsked.erase(reply[kMarketInitHeadOffset]);
  // The stored markets may now differ from what was compared, so the next stamp of each market is
  // checked against the disk again.
  m_KnownStamps.clear();
  directory_.ApplyMarketInit(reply, length, programFolder_);
  if (parts_.wizard) parts_.wizard->FillRows(directory_);
  if (parts_.statusBars) parts_.statusBars->LoadBarLists(directory_);
  SubscribeQuotes();
  owner_.RefreshViews();
  owner_.OnMarketsKnown();
}

void CReplyDispatcher::OnBlockTable(const uint8_t* reply, size_t length) {
  // The reply's buffer belongs to the caller, so the directory is given the member's copy, which
  // lasts until the next block table overwrites it.
  m_BlockReply.assign(reply, reply + length);
  directory_.AddBlockMarket(m_BlockReply.data(), m_BlockReply.size());
  owner_.OnBlocksChanged();
}

void CReplyDispatcher::OnListsRebuilt(uint8_t market) {
  // A reconnect's lists are no choice of the user's: the quote list keeps
  // the class, sort and stock the user chose, filled again only when it
  // shows what was rebuilt.
  if (m_nLiveLogins > 1) {
    owner_.ReloadShownList(market);
    return;
  }
  owner_.OpenHomePage();
}

void CReplyDispatcher::OnShortcutList(const uint8_t* reply, size_t length) {
  if (length < kShortcutEntries || !parts_.wizard) return;
  const size_t fit = (length - kShortcutEntries) / sizeof(ShortcutEntry);
  // The count in the reply is capped by what its length can hold: a count of 5 with room for two
  // entries gives 2.
  const size_t count = std::min<size_t>(ReadAt<uint16_t>(reply, kShortcutCount), fit);
  std::vector<ShortcutEntry> entries(count);
  if (count != 0) std::memcpy(entries.data(), reply + kShortcutEntries, count * sizeof(ShortcutEntry));
  for (ShortcutEntry& entry : entries) {
    if (entry.kind != kShortcutStock) continue;
    StockKey key{};
    key.market = entry.market;
    key.classCode = entry.classCode;
    // A stock entry arrives with its code in the caption. The code has to be read before the
    // caption is cleared and replaced by the stock's name.
    std::memcpy(key.code, entry.caption, sizeof key.code);
    const StockEntry31 stock = directory_.FindStockByKey(key);
    static_assert(sizeof stock.name <= sizeof entry.caption);
    std::memset(entry.caption, 0, sizeof entry.caption);
    std::memcpy(entry.caption, stock.name, sizeof stock.name);
  }
  parts_.wizard->SetShortcuts(entries);
  parts_.wizard->FillRows(directory_);
}

void CReplyDispatcher::OnRealtime(const uint8_t* reply, size_t length) {
  if (parts_.miniWindow) parts_.miniWindow->OnQuoteReply(reply, length);
  if (parts_.alarms) parts_.alarms->CheckAlarms(reply, length);
  if (parts_.statusBars) parts_.statusBars->OnQuoteReply(reply, length);
  // Stored quotes reach the parts above, but their old figures are kept out of the directory.
  if (!m_bCachedReply) directory_.ApplyQuoteReply(reply, length);
}

void CReplyDispatcher::OnNameUpdate(const uint8_t* reply, size_t length) {
  if (length < kNameEntries) return;
  MarketTable* market = directory_.GetMarket(reply[kNameMarket]);
  // Whole entries only: a reply of 40 bytes has 33 after the head, which makes two entries of 14,
  // and the rest is ignored.
  const size_t fit = (length - kNameEntries) / kNameEntrySize;
  const size_t count = std::min<size_t>(ReadAt<uint16_t>(reply, kNameCount), fit);
  for (size_t n = 0; market && n < count; ++n) {
    const uint8_t* entry = reply + kNameEntries + n * kNameEntrySize;
    for (int t = 0; t < market->GetClassCount(); ++t) {
      StockTable* table = market->GetStockTableAt(t);
      for (int i = 0; table && i < table->GetCount(); ++i) {
        StockEntry31 stock = table->GetStocks()[static_cast<size_t>(i)];
        // The search goes on after a match, since a stock can stand in several classes of the
        // market and each copy needs the new name.
        if (std::memcmp(stock.key.code, entry, sizeof stock.key.code) != 0) continue;
        std::memcpy(stock.name, entry + 6, sizeof stock.name);
        table->ReplaceStockAt(stock, i);
      }
    }
  }
  owner_.RefreshViews();
  owner_.OnNamesChanged();
}

void CReplyDispatcher::OnFinanceTable(const uint8_t* reply, size_t length) {
  if (length < kFinanceReplyTableOffset || reply[kFinanceReplyFlagOffset] != 0) return;
  const int32_t tableLength = ReadAt<int32_t>(reply, kFinanceReplyLengthOffset);
  // The length check above keeps the subtraction from wrapping below zero. A table that claims
  // more bytes than arrived is dropped whole.
  if (tableLength < 0 || static_cast<size_t>(tableLength) > length - kFinanceReplyTableOffset) return;
  const int market = reply[kFinanceReplyMarketOffset];
  const uint8_t* financeTable = reply + kFinanceReplyTableOffset;
  const auto size = static_cast<size_t>(tableLength);
  const std::string path = CDisk(context_).GetFinanceFilePath(market);
  MarketTable* table = directory_.GetMarket(market);
  if (platform::WriteFileAtomically(path, financeTable, size)) {
    if (table) table->LoadFinanceRecords(programFolder_);
    return;
  }
  // The file keeps what it held (or stays missing, so the next request asks
  // for the whole table again); the figures of this session come from the
  // table received.
  platform::Trace("finance table of market %d not written to %s", market, path.c_str());
  if (table) table->LoadFinanceTable(financeTable, size);
}

// False for a live list keeps OnResponse from passing it to the view and saving it, which is why
// it is saved here. A stored list returns true and goes to the view.
bool CReplyDispatcher::OnInfoVendor(const uint8_t* reply, size_t length) {
  if (m_bCachedReply || !sink_.IsConnected()) return true;
  // Save tells only of minutes, trades, ex-rights and information items
  // not kept; a vendor list is never among them.
  static_cast<void>(CDisk2(context_).Save(reply, length));
  if (sink_.AskNotices()) AskInfoIndex(2, 0);
  return false;
}

void CReplyDispatcher::OnBroadcast(const uint8_t* reply, size_t length) {
  if (length < kBroadcastBody || !parts_.prompt) return;
  const int32_t bodyLength = ReadAt<int32_t>(reply, kBroadcastLength);
  // A negative length counts as 0, and a length beyond the reply is cut: 500 claimed in a reply of
  // 120 bytes gives 11.
  const size_t body = std::min<size_t>(static_cast<size_t>(std::max<int32_t>(bodyLength, 0)), length - kBroadcastBody);
  const char* text = reinterpret_cast<const char*>(reply + kBroadcastBody);
  parts_.prompt->ShowBroadcast(TextField(reply, kBroadcastLine1, kBroadcastLine2),
                                 TextField(reply, kBroadcastLine2, kBroadcastLength),
                                 platform::AnsiToUtf8(std::string_view(text, strnlen(text, body))));
}

bool CReplyDispatcher::TakeAskedFile(const uint8_t* reply, size_t length, bool live) {
  if (length <= kFileReplyNameOffset) return false;
  const char* name = reinterpret_cast<const char*>(reply + kFileReplyNameOffset);
  const size_t nameLength = strnlen(name, length - kFileReplyNameOffset);
  const auto asked = m_AskedFiles.find(platform::ToUpperAscii(std::string_view(name, nameLength)));
  if (asked == m_AskedFiles.end()) return false;
  // A stored answer leaves the name in the set, so the site's own answer to the same request is
  // still accepted; that one uses it up.
  if (live) m_AskedFiles.erase(asked);
  return true;
}

}  // namespace shell
