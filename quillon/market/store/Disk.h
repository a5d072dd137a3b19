// The local data store: stores server replies in the files of the Data
// folder (DataFiles.h, DataPaths.h) and answers requests from them by
// handing stored reply images to the reply dispatcher
// (StoredReplyDispatcher.h), as if the server had answered.
//
// A CDisk lives for one call: the caller makes one, calls Save or Load (or a
// path or file function) and destroys it. Files are opened and closed
// inside each call. Failures are silent: a file that cannot be opened,
// read or written leaves the call without effect, and the request then
// simply goes to the server. Stocks are placed in now.dat, minute.dat and
// trace.dat by their slot (MarketDirectory::GetStockIndex); a stock whose
// market or slot is unknown is neither stored nor answered.
//
// Slot and day-block updates write in place, one seek and one write; whole
// files (market.dat, CQ files, server files, the preallocated slot files)
// are replaced through a temporary file and a rename.
#pragma once

#include "quillon/market/records/DataFiles.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The progress window a changed market initialisation shows while it fills
// the minute file. The window layer supplies it through the factory; with
// no factory there is no window.
class DiskProgress {
 public:
  virtual ~DiskProgress() = default;
  virtual bool IsWindow() const = 0;
  virtual void SetStatusText(const std::string& text) = 0;  // UTF-8
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void SetRange(int lower, int upper) = 0;
  virtual void SetStep(int step) = 0;
  virtual void SetPos(int pos) = 0;
  virtual void StepIt() = 0;
};

// Makes a modeless progress window, not yet shown, with a caption and a
// text (UTF-8).
using DiskProgressFactory =
    std::function<std::unique_ptr<DiskProgress>(const std::string& caption, const std::string& text)>;
void SetDiskProgressFactory(DiskProgressFactory factory);

// How long the trace.dat worker waits before it writes (3 s unless set).
void SetTracePreallocationPause(std::chrono::milliseconds pause);

class CDisk {
 public:
  CDisk();
  virtual ~CDisk();
  CDisk(const CDisk&) = delete;
  CDisk& operator=(const CDisk&) = delete;

  // Stores a reply image by its packet type; returns 1.
  int Save(const uint8_t* reply, size_t length);
  // Answers a request image from the files through PostStoredReply;
  // returns 0: the request still goes to the server.
  int Load(const uint8_t* request, size_t length);

  // Paths under the program folder P; empty when a stock code or a file
  // name is not safe in a path. GetConfigFilePath creates the folder of
  // the file (P/config, or P/Up for "UP\NAME").
  static std::string GetConfigFilePath(std::string_view name);
  static std::string GetNetMenuPath();
  static std::string GetHangyePath();
  static std::string GetBlocksPath();
  static std::string GetProfitFilePath();
  static std::string GetKLineFilePath(const StockKey& stock, int period);
  static std::string GetCQFilePath(const StockKey& stock);
  static std::string GetCQExFilePath(const StockKey& stock);
  static std::string GetHisMinFilePath(const StockKey& stock);
  static std::string GetTraceFilePath(int market);
  static std::string GetMinuteFilePath(int market);
  static std::string GetNowFilePath(int market);
  static std::string GetMarketFilePath(int market);
  static std::string GetLoginFilePath();
  static std::string GetFinanceFilePath(int market);

  // Folders: the folder set of a market (with one folder a vendor of
  // IMVendor.dat in imrt, imhs and Base); the same for the market of an
  // HQ_MARKET_INIT reply; Data/NN/paint alone; one "%02d" folder a vendor
  // record of a vendor image inside parent. False when one could not be
  // made.
  static bool MakeDataFolders(int market);
  static bool MakeMarketFolders(const uint8_t* reply, size_t length);
  static bool MakePaintFolder(int market);
  static bool MakeVendorFolders(const std::string& parent, const uint8_t* vendorImage, size_t length);

  // Replaces the file by the bytes; false when the length is 0 or the file
  // cannot be written.
  static bool WriteWholeFile(const std::string& path, const void* data, size_t length);
  // True when market.dat of the reply's market holds the reply's stamp and
  // trading date.
  static bool IsSameMarketFile(const uint8_t* reply, size_t length);
  // The first 4 bytes (serial and type) of the stock's CQ or CQEx file, the
  // stamp of the local copy in requests; 0 when it is missing.
  static int32_t ReadCQHeader(const StockKey& stock);
  static int32_t ReadExRightsHeader(const StockKey& stock);

 protected:
  void SaveLoginReply(const uint8_t* reply, size_t length);
  void SaveMarketInit(const uint8_t* reply, size_t length);
  void PreallocateNowFile(const uint8_t* reply, size_t length);
  void PreallocateMinuteFile(const uint8_t* reply, size_t length);
  void StartTracePreallocation(int market);
  void SaveNowReply(const uint8_t* reply, size_t length);
  void SaveTraceReply(const uint8_t* reply, size_t length);
  void SaveMinuteReply(const uint8_t* reply, size_t length);
  void SaveHisMinReply(const uint8_t* reply, size_t length);
  void SaveExRightsReply(const uint8_t* reply, size_t length, size_t recordSize, const std::string& path);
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
// Sum of the file's unsigned 16-bit little-endian words, a trailing odd
// byte added as an unsigned byte, wrapping in 32 bits; 0 when the file
// cannot be opened. The stamp of the finance table in HQ_FINANCE requests.
uint32_t FileWordChecksum(const std::string& path);

// The first kMarketFileHeadSize bytes of the market's market.dat; false
// unless all were read.
bool ReadMarketFileHead(int market, uint8_t* head);
// The data stamp (+4) and trading date (+29) of market.dat; 0 when it is
// missing or short.
int32_t GetStoredMarketStamp(int market);
int32_t GetStoredMarketDate(int market);

// Hands login.dat to the dispatcher when it is exactly 14 bytes long.
void ReplayStoredLogin();

// The version value of a stored history-minute day of the stock: day
// daysBack (> 0) counted from the file's stored date, or (daysBack <= 0)
// the day whose date equals date among the first 10 blocks. 0 when there
// is none.
int32_t FindHistoryMinuteDay(const StockKey& stock, int32_t date, int daysBack);
