// The local data store: stores server replies in the files of the Data
// folder (DataFiles.h, DataPaths.h) and answers requests from them by
// handing stored reply images to the reply dispatcher
// (StoredReplyDispatcher.h), as if the server had answered.
//
// A CDisk lives for one call: the caller makes one on the store's context
// (StoreContext.h), calls Save or Load (or a path or file function) and
// destroys it. Files are opened and closed inside each call. Failures are
// quiet: a file that cannot be opened, read or written leaves the call
// without effect, and the request then simply goes to the server; only
// Save's result tells of minutes, trades, ex-rights or information not
// written. Stocks are placed in now.dat, minute.dat and
// trace.dat by their slot (MarketDirectory::GetStockIndex); a stock whose
// market or slot is unknown is neither stored nor answered.
//
// Slot and day-block updates write in place, one seek and one write; whole
// files (market.dat, CQ files, server files, the preallocated slot files)
// are replaced through a temporary file and a rename.
#pragma once

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/store/StoreContext.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CDisk {
 public:
  // The context is kept by reference and must outlive the CDisk.
  explicit CDisk(const StoreContext& context);
  CDisk(StoreContext&&) = delete;
  virtual ~CDisk();
  CDisk(const CDisk&) = delete;
  CDisk& operator=(const CDisk&) = delete;

  // Stores a reply image by its packet type; returns 1, or 0 when a
  // minute, trade, ex-rights or information reply could not be written
  // (its files keep what they held, a slot not written whole holds no
  // stock), so that a caller that asked for it can say so. Trades that
  // arrive while the trace-file worker makes their market's file are held
  // for it (TraceFileWorker.h) and count as kept; HeldTradesOf tells later
  // whether they reached the file.
  [[nodiscard]] int Save(const uint8_t* reply, size_t length);
  // What became of the trades last stored of a stock that Save held for the
  // trace-file worker: still waiting for their market's new file, not
  // written there, or neither (written, or never held).
  enum class HeldTrades { kNone, kWaiting, kNotWritten };
  HeldTrades HeldTradesOf(const StockKey& stock) const;
  // Answers a request image from the files through the context's
  // dispatcher; returns 0 when the request still goes to the server, 1
  // for an information text whose stored copy has the asked version.
  int Load(const uint8_t* request, size_t length);

  // Paths under the context's program folder P (DataPaths.h); empty when
  // a stock code or a file name is not safe in a path. GetConfigFilePath
  // creates the folder of the file (P/config, or P/Up for "UP\NAME").
  std::string GetConfigFilePath(std::string_view name) const;
  std::string GetNetMenuPath() const;
  std::string GetHangyePath() const;
  std::string GetBlocksPath() const;
  std::string GetProfitFilePath() const;
  std::string GetKLineFilePath(const StockKey& stock, int period) const;
  std::string GetCQFilePath(const StockKey& stock) const;
  std::string GetCQExFilePath(const StockKey& stock) const;
  std::string GetHisMinFilePath(const StockKey& stock) const;
  std::string GetTraceFilePath(int market) const;
  std::string GetMinuteFilePath(int market) const;
  std::string GetNowFilePath(int market) const;
  std::string GetMarketFilePath(int market) const;
  std::string GetLoginFilePath() const;
  std::string GetFinanceFilePath(int market) const;

  // Folders: the folder set of a market (with one folder a vendor of
  // IMVendor.dat in imrt, imhs and Base); the same for the market of an
  // HQ_MARKET_INIT reply; Data/NN/paint alone; one "%02d" folder a vendor
  // record of a vendor image inside parent. False when one could not be
  // made.
  bool MakeDataFolders(int market) const;
  bool MakeMarketFolders(const uint8_t* reply, size_t length) const;
  bool MakePaintFolder(int market) const;
  static bool MakeVendorFolders(const std::string& parent, const uint8_t* vendorImage, size_t length);

  // Replaces the file by the bytes; false when the length is 0 or the file
  // cannot be written.
  [[nodiscard]] static bool WriteWholeFile(const std::string& path, const void* data, size_t length);
  // True when market.dat of the reply's market holds the reply's stamp and
  // trading date.
  bool IsSameMarketFile(const uint8_t* reply, size_t length) const;
  // The first 4 bytes (serial and type) of the stock's CQ or CQEx file, the
  // stamp of the local copy in requests; 0 when it is missing.
  int32_t ReadCQHeader(const StockKey& stock) const;
  int32_t ReadExRightsHeader(const StockKey& stock) const;

 protected:
  const StoreContext& context_;

  void SaveLoginReply(const uint8_t* reply, size_t length);
  void SaveMarketInit(const uint8_t* reply, size_t length);
  void PreallocateNowFile(const uint8_t* reply, size_t length);
  void PreallocateMinuteFile(const uint8_t* reply, size_t length);
  void StartTracePreallocation(int market);
  void SaveNowReply(const uint8_t* reply, size_t length);
  // False when the reply's slot could not be written.
  [[nodiscard]] bool SaveTraceReply(const uint8_t* reply, size_t length);
  [[nodiscard]] bool SaveMinuteReply(const uint8_t* reply, size_t length);
  void SaveHisMinReply(const uint8_t* reply, size_t length);
  [[nodiscard]] bool SaveExRightsReply(const uint8_t* reply, size_t length, size_t recordSize, const std::string& path);
  void SaveConfigFileReply(const uint8_t* reply, size_t length);

  void LoadNowFile(const uint8_t* request, size_t length);
  void LoadTraceSlot(const uint8_t* request, size_t length);
  void LoadTraceReply(const uint8_t* request, size_t length);
  void LoadMinuteSlot(const uint8_t* request, size_t length);
  void LoadHisMinFile(const uint8_t* request, size_t length);
  void LoadWholeFile(const std::string& path);
  void LoadConfigFile(const uint8_t* request, size_t length);

 private:
  std::unique_ptr<DiskProgress> m_pProgressDlg;
};

// Sum of the file's bytes taken as signed 8-bit values (wrapping in 32
// bits); 1 when the sum is 0, 0 when the file cannot be opened. The stamp
// of a local copy in HQ_FILE requests.
int32_t FileByteChecksum(const std::string& path);
// The same checksum of bytes held in memory (a file's whole contents).
int32_t ByteChecksum(const uint8_t* data, size_t size);
// Sum of the file's unsigned 16-bit little-endian words, a trailing odd
// byte added as an unsigned byte, wrapping in 32 bits; 0 when the file
// cannot be opened. The stamp of the finance table in HQ_FINANCE requests.
uint32_t FileWordChecksum(const std::string& path);
// The same checksum of bytes held in memory.
uint32_t WordChecksum(const uint8_t* data, size_t size);

// The first kMarketFileHeadSize bytes of the market's market.dat under the
// program folder; false unless all were read.
bool ReadMarketFileHead(const std::string& programFolder, int market, uint8_t* head);
// The data stamp (+4) and trading date (+29) of market.dat; 0 when it is
// missing or short.
int32_t GetStoredMarketStamp(const std::string& programFolder, int market);
int32_t GetStoredMarketDate(const std::string& programFolder, int market);

// Hands login.dat to the context's dispatcher when it is exactly 14 bytes
// long.
void ReplayStoredLogin(const StoreContext& context);

// The version value of a stored history-minute day of the stock: day
// daysBack (> 0) counted from the file's stored date, or (daysBack <= 0)
// the day whose date equals date among the first 10 blocks. 0 when there
// is none.
int32_t FindHistoryMinuteDay(const StoreContext& context, const StockKey& stock, int32_t date, int daysBack);
