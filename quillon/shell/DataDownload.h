// The batch download: walks a list of stocks, asks the quote server for
// what was ticked for each (today's minutes and trades, 5-minute and day
// bars over a date range, information items, company data, ex-rights
// data), then for the general information (exchange announcements, today's
// tips, urgent notices). Downloaded bars are merged into the stock's
// K-line file here; every other live reply is stored by the frame's normal
// saving. A stock moves on when its last awaited reply arrives or when the
// 3-second timer fires, so a missing reply never stops the run. Bars,
// minutes, trades, ex-rights data, company data or information items that
// cannot be written (a full disk) leave the stock's files as they were;
// the run goes on with the next stocks and the general information and
// ends by naming the stocks and what of each, and the information, it
// could not store, never saying 下载完成. Trades that the store holds for
// a market's trace.dat still being made count only once they are written:
// the end waits for them.
//
// The class holds no window: the dialog calls it, then shows what it
// holds (texts, progress, the timer it wants running).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/store/StoreContext.h"

namespace shell {

// The road of the download's requests.
class DataDownloadOwner {
 public:
  // Sent as it is (its serial set), without the local store.
  virtual void SendDownloadPacket(std::vector<uint8_t>& packet) = 0;
  // Sent with the frame's serial, answered from the local store first.
  virtual void SendDownloadRequest(std::vector<uint8_t>& packet) = 0;
  virtual bool IsQuoteConnected() const = 0;

 protected:
  ~DataDownloadOwner() = default;
};

// What the user ticked.
struct DataDownloadChoice {
  bool minutes = false;      // today's minutes
  bool trades = false;       // today's trades
  bool todayInfo = false;    // today's information items
  bool fiveMinute = false;   // 5-minute bars over the range
  bool day = false;          // day bars over the range
  bool rangeInfo = false;    // information items over the range
  bool companyData = false;  // company data items
  bool exRights = false;     // ex-rights data
  std::vector<bool> categories;  // rows of the information categories
  std::vector<bool> markets;     // rows of the exchange announcements
  bool tips = false;
  bool urgent = false;
  int32_t fromDate = 0;  // yyyymmdd
  int32_t toDate = 0;
};

class CDataDownload {
 public:
  static constexpr int kFirstSerial = 15000;
  static constexpr int kStockTimer = 101;
  static constexpr int kInfoTimer = 102;
  // At the end, while trades of the run wait in the trace-file worker.
  static constexpr int kTradesTimer = 103;
  static constexpr int kTimerMs = 3000;
  // Steps of the information phase, by the control that holds them.
  static constexpr int kCategoryStep = 1110;
  static constexpr int kMarketStep = 1111;
  static constexpr int kTipsStep = 1051;
  static constexpr int kUrgentStep = 1052;

  enum class StartResult {
    kStarted,
    kNotConnected,
    kEmptyList,      // only stock data was ticked, and no stock is listed
    kNothingChosen,  // nothing was ticked that a run would fetch
  };
  static constexpr char kNotConnectedText[] = "没有连接服务器!";
  static constexpr char kEmptyListText[] = "股票列表为空, 请添加股票!";
  static constexpr char kNothingChosenText[] = "请选择要下载的数据!";

  CDataDownload(const StoreContext& context, DataDownloadOwner& owner);

  // The stock list: rows of code, name and market short name joined by
  // commas (UTF-8). Adding skips rows the list holds; removing takes the
  // given rows, or all when none is given.
  void AddStocks(const std::vector<std::string>& rows);
  void RemoveStocks(std::vector<int> rows);
  const std::vector<std::string>& GetRows() const { return rows_; }
  const MarketDirectory& GetDirectory() const { return context_.directory; }
  const std::string& GetProgramFolder() const { return context_.programFolder; }
  // The row text of a stock of the directory.
  static std::string StockRowText(const StockEntry31& stock);
  // The names of the stored information categories and of the markets of
  // the directory, as the two information lists show them.
  std::vector<std::string> CategoryNames() const;
  std::vector<std::string> MarketRowNames() const;

  // A run starts only when it would fetch something: the ticked stock
  // data of listed stocks, or general information.
  StartResult Start(const DataDownloadChoice& choice);
  void Stop();
  // Pausing keeps the current stock; resuming sends its requests again.
  void TogglePause();
  // The quote link broke: a running download stops and says so.
  void OnDisconnected();
  // Every live reply while the dialog is open; `stored` is false when the
  // frame's store could not write what it keeps of the reply.
  void OnReply(const uint8_t* reply, size_t length, bool stored = true);
  // The running timer fired.
  void OnTimer(int id);

  bool IsRunning() const { return running_; }
  bool IsPaused() const { return paused_; }
  bool IsFinished() const { return finished_; }
  // The timer that should run now: 0, kStockTimer, kInfoTimer or
  // kTradesTimer.
  int GetTimer() const { return timer_; }
  // Counts the times a timer was (re)armed: each arming starts its 3
  // seconds anew.
  int GetTimerArms() const { return timerArms_; }
  const std::string& GetProgressText() const { return progressText_; }
  const std::string& GetTitle() const { return title_; }
  int GetProgressPos() const { return progressPos_; }
  int GetProgressUpper() const { return progressUpper_; }
  int GetCurrentRow() const { return row_; }
  int GetInfoStep() const { return infoStep_; }
  double GetElapsedMinutes() const { return static_cast<double>(elapsedMs_) / 60000.0; }
  // What of the run could not be written, in the order first met: a stock
  // by its row (as StockRowText) with what of it was not kept, by the texts
  // of the boxes that ask for it ("日线", "分时明细", "除权数据" ...); or
  // general information by the name of its box or row ("今日提示",
  // "紧急通知", "上海交易所公告"), without kinds.
  struct Unstored {
    std::string row;
    std::vector<std::string> kinds;
  };
  const std::vector<Unstored>& GetUnstored() const { return unstored_; }
  // The stocks among them.
  int GetUnstoredStockCount() const;

 private:
  void StockStep();
  void NextStock();
  void BeginInfoPhase() { NextInfoStep(); }
  void NextInfoStep();
  void SendInfoIndex(int kind, const StockKey& key, bool takeSerial, const char* text);
  void Finish();
  // Trades of the run that the store held for a market's new trace.dat are
  // kept only once the worker wrote them there: true while any still
  // waits; else notes those it could not write.
  bool AwaitHeldTrades();
  void OnStockReply(uint16_t type, const uint8_t* reply, size_t length);
  // Merges downloaded day or 5-minute bars into the stock's K-line file.
  void StoreBars(uint16_t type, const uint8_t* reply, size_t length);
  // Notes a reply of a listed stock that the frame's store could not
  // write: today's minutes or trades, ex-rights data, company data or
  // information items; in the information phase, its step's items.
  void NoteNotStored(uint16_t type, const uint8_t* reply, size_t length);
  void NoteInformationNotStored(uint16_t type, const uint8_t* reply, size_t length);
  // A row not kept, with a kind of it, or none for general information.
  void AddUnstored(const std::string& row, const char* kind);
  // The row text of a stock by its key, as the list holds it.
  std::string RowOf(const StockKey& key) const;
  void OnInfoReply(uint16_t type, const uint8_t* reply, size_t length);
  void RequestTexts(const uint8_t* reply, size_t length, const StockKey& key, uint16_t serial);
  bool IsAwaitedReply(uint16_t type, const uint8_t* reply, size_t length) const;
  uint16_t TakeSerial() { return static_cast<uint16_t>(serial_++); }
  std::vector<uint8_t> Packet(uint16_t type, size_t size, const StockKey& key, size_t keyOffset) const;
  void SendPacket(std::vector<uint8_t>& packet, uint16_t serial);
  void AddRunningTime();
  void ArmTimer(int id) {
    timer_ = id;
    ++timerArms_;
  }

  const StoreContext& context_;
  DataDownloadOwner& owner_;
  std::vector<std::string> rows_;
  DataDownloadChoice choice_;

  int count_ = 0;  // rows of the run; 0 during the information phase
  int row_ = -1;
  int serial_ = kFirstSerial;
  int infoStep_ = 0;
  int infoRow_ = -1;
  StockEntry31 stock_;
  int timer_ = 0;
  int timerArms_ = 0;
  std::chrono::steady_clock::time_point startTick_;
  int64_t elapsedMs_ = 0;
  bool hasVendors_ = false;
  uint8_t vendor_ = 0;
  uint8_t lastKind_ = 0;
  uint16_t infoSerial_ = 0;
  StockKey infoKey_{};
  int32_t lastEntryId_ = 0;
  std::vector<InfoIndexEntry> entries_;
  std::vector<Unstored> unstored_;
  std::vector<StockKey> storedTrades_;  // stocks of the run whose trades the store kept

  bool running_ = false;
  bool paused_ = false;
  bool finished_ = false;
  std::string progressText_;
  std::string title_ = "数据下载";
  int progressPos_ = 0;
  int progressUpper_ = 100;
};

}  // namespace shell
