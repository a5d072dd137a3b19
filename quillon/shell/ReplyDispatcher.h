// The road of every request and reply of the analysis program: requests
// are stamped with their serial and offered to the local store first
// (stored answers come back at once, flagged as stored), then sent through
// the current quote session; every reply is expanded when packed, handled
// by the frame's own handlers, handed to the active view and stored when
// it came live.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "quillon/market/link/ReplyExpander.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/market/store/StoreContext.h"
#include "quillon/market/store/StoredReplyDispatcher.h"
#include "quillon/market/store/TraceFileWorker.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/QuoteRequestSink.h"

namespace shell {

// What the dispatcher asks of the main frame and its views.
class ReplyDispatcherOwner {
 public:
  virtual void DeliverToActiveView(const uint8_t* reply, size_t length) = 0;
  // The stocks the active view needs quotes of.
  virtual void CollectActiveViewStocks(StockTable& out) = 0;
  virtual void OpenHomePage() = 0;
  // A market's image or the block list came with a later link: the quote
  // list fills again when it shows that market's list.
  virtual void ReloadShownList(uint8_t /*market*/) {}
  // Every open view re-reads its stocks and asks for its data.
  virtual void RefreshViews() = 0;
  // Names changed: every view asks for its data again and repaints.
  virtual void OnNamesChanged() = 0;
  // The block pseudo-market was rebuilt: the quote list's market tabs.
  virtual void OnBlocksChanged() = 0;
  // A market is known as it stands (its stamp is that of the stored copy,
  // or it was just built): the menus of the markets and notices.
  virtual void OnMarketsKnown() = 0;
  // Starts the one-shot timer after which a market's finance table is asked.
  virtual void StartFinanceTimer(int market) = 0;
  // A live reply, stored as it came while the quote link is up; `stored`
  // is false when the store could not write what it keeps of it.
  virtual void OnLiveReply(const uint8_t*, size_t, bool /*stored*/) {}

 protected:
  ~ReplyDispatcherOwner() = default;
};

// The parts of the frame the dispatcher feeds; each may be null.
struct DispatcherParts {
  FixedFiles* fixedFiles = nullptr;
  KeyboardWizard* wizard = nullptr;
  StatusBars* statusBars = nullptr;
  MiniWindow* miniWindow = nullptr;
  AlarmWatch* alarms = nullptr;
  BroadcastPrompt* prompt = nullptr;
};

class CReplyDispatcher : public StoredReplyDispatcher {
 public:
  static constexpr uint16_t kFrameSerial = 1;
  static constexpr int kFinanceTimerBase = 5000;

  CReplyDispatcher(std::string programFolder, MarketDirectory& directory, QuoteRequestSink& sink,
                   ReplyDispatcherOwner& owner, DispatcherParts parts);
  ~CReplyDispatcher() override;

  // The request path. The packet's first two bytes get the serial. True
  // when the packet went to the quote session.
  bool SendRequest(uint8_t* packet, size_t length, uint16_t serial, bool cache);
  int SendPacket(const uint8_t* packet, size_t length);
  bool IsCachedReply() const { return m_bCachedReply != 0; }

  // The stocks whose quotes are needed now, and one HQ_REALTIME for them.
  void CollectSubscriptionStocks(StockTable& out);
  void SubscribeQuotes();
  const StockTable& GetSubscribedStocks() const { return m_SubscribedStocks; }

  void BeginCommunicate();
  void AskFixedFile(const std::string& name);
  void AskInfoIndex(int kind, uint16_t serial);
  void AskFinance(int market);
  // Replays the stored login and loads the stored markets.
  void LoadLocalState();
  // The quote link is gone: what was learnt from it and what was asked on
  // it no longer holds.
  void OnLinkLost();

  // The dispatcher: replies of the sessions (fromStore 0) and of the store
  // (fromStore 1).
  int OnResponse(const uint8_t* reply, size_t length, int fromStore) override;

  ReplyExpander& GetExpander() { return m_Expander; }
  // The last HQ_BLOCK_TABLE push, as it came.
  const std::vector<uint8_t>& GetBlockReply() const { return m_BlockReply; }
  const StoreContext& GetStoreContext() const { return context_; }
  // The window a changed market initialisation shows while it fills the
  // market's files.
  void SetProgressFactory(DiskProgressFactory factory) { context_.progressFactory = std::move(factory); }
  const uint8_t* GetLoginRecord() const { return m_LoginRecord; }
  // Fixed files asked for and not yet answered (upper case).
  const std::set<std::string>& GetAskedFiles() const { return m_AskedFiles; }

 private:
  // Returns false when the dispatch ends after the frame's own handling.
  bool HandleOwnType(uint16_t type, const uint8_t* reply, size_t length);
  void OnLogin(const uint8_t* reply, size_t length);
  void OnMarketStamp(const uint8_t* reply, size_t length);
  void AskMarketImage(int market);
  void OnMarketInit(const uint8_t* reply, size_t length);
  void OnBlockTable(const uint8_t* reply, size_t length);
  void OnShortcutList(const uint8_t* reply, size_t length);
  void OnRealtime(const uint8_t* reply, size_t length);
  void OnNameUpdate(const uint8_t* reply, size_t length);
  void OnFinanceTable(const uint8_t* reply, size_t length);
  bool OnInfoVendor(const uint8_t* reply, size_t length);
  void OnBroadcast(const uint8_t* reply, size_t length);
  // An HQ_FILE reply names a file that was asked for; the name is taken
  // off the asked list when the reply is live.
  bool TakeAskedFile(const uint8_t* reply, size_t length, bool live);
  void DispatchExpanded(const uint8_t* reply, size_t length);
  // After a market's image or the block list: the home page as the start
  // of the first link; a later link leaves the user's choice.
  void OnListsRebuilt(uint8_t market);

  std::string programFolder_;
  MarketDirectory& directory_;
  QuoteRequestSink& sink_;
  ReplyDispatcherOwner& owner_;
  DispatcherParts parts_;
  CTraceFileWorker traceWorker_;
  StoreContext context_;
  ReplyExpander m_Expander;
  StockTable m_SubscribedStocks;
  std::vector<uint8_t> m_BlockReply;
  std::set<std::string> m_AskedFiles;
  uint8_t m_LoginRecord[14] = {};
  int m_bCachedReply = 1;
  int m_nStampCount = 0;
  // Live logins since the program started: the first one's lists open the
  // home page.
  int m_nLiveLogins = 0;
  // Markets whose stored file matches the stamp last pushed for them: the
  // stamp value and date.
  std::map<int, std::pair<int32_t, int32_t>> m_KnownStamps;
  // Markets whose image was asked of the link and has not come yet.
  std::set<int> m_ImagesAsked;
  int depth_ = 0;  // dispatches under way, the outer one included
};

}  // namespace shell
