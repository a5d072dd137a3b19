// The store object the main frame uses: CDisk with the market status file,
// MareketStatus.dat of each market, which keeps the last HQ_MARKET_STATUS
// reply (21 + 11 x n bytes: u8 market at 4, i16 entry count at 19, 11-byte
// entries from 21) so that the index table can be filled from disk. A
// changed market initialisation zero-fills it.
#pragma once

#include "quillon/market/store/Disk.h"

class CDisk2 : public CDisk {
 public:
  explicit CDisk2(const StoreContext& context) : CDisk(context) {}
  CDisk2(StoreContext&&) = delete;
  ~CDisk2() override;

  // Stores as CDisk does, and keeps the market status file: written from
  // HQ_MARKET_STATUS replies, reset by a changed HQ_MARKET_INIT. Returns
  // what CDisk::Save returns.
  [[nodiscard]] int Save(const uint8_t* reply, size_t length);
  // Answers an HQ_MARKET_STATUS request from the status file, then every
  // request as CDisk does; returns CDisk::Load's result.
  int Load(const uint8_t* request, size_t length);

  // P/Data/NN/MareketStatus.dat
  std::string GetMarketStatusFilePath(int market) const;

  void SaveMarketStatus(const uint8_t* reply, size_t length);
  void LoadMarketStatus(const uint8_t* request, size_t length);
  // Replaces the status file of an HQ_MARKET_INIT reply's market by
  // 21 + 11 x (class count) zero bytes (an empty file when it has no class).
  void ResetMarketStatusFile(const uint8_t* reply, size_t length);
};
