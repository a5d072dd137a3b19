// The category list of the information browser: the announcements of each
// exchange, the categories the information vendor defines (IMUserDef.dat),
// urgent announcements and the tips of the day. Choosing a row asks for
// the titles of its category.
#pragma once

#include "quillon/monitor/InfoPaneOwner.h"
#include "quillon/objects/FrameInfoRequests.h"
#include "quillon/objects/Table.h"

#include <cstdint>
#include <string>
#include <vector>

class CObjectHost;
class MainFrameServices;

// One vendor-defined category of IMUserDef.dat: i16 count at 4, 34-byte
// records from 6, the category id at +0 and a 32-byte name at +2.
struct InfoCategory {
  std::uint8_t id = 0;
  std::string name;  // UTF-8
};
std::vector<InfoCategory> ReadInfoCategories(const std::vector<std::uint8_t>& file);

class CInfoMainTable : public CTable {
 public:
  // Kind bytes of the fixed rows.
  static constexpr std::uint8_t kExchangeKind = 4;
  static constexpr std::uint8_t kUrgentKind = 5;
  static constexpr std::uint8_t kTipsKind = 2;
  static constexpr std::uint8_t kNoKind = 0xFF;

  CInfoMainTable(CObjectHost* host, InfoPaneOwner* view, MainFrameServices& frame, StockEntry31 stock);

  void FillCategories();
  void SelectCategory();
  // The market byte of the requests: 0 without a selection, 0xFF without
  // markets, else the selected row's index among the visible rows.
  std::uint8_t GetMarketByte() const;
  std::uint8_t GetKind() const { return kind_; }
  int GetExchangeRows() const { return exchangeRows_; }

  void ReloadColors() override;
  int OnKeyDown(unsigned key, unsigned flags) override;
  void RequestData(bool useCache) override;
  int SetCurSel(int row) override;
  void MoveSelection(int delta) override;

 private:
  InfoPaneOwner* view_;  // not owned
  MainFrameServices& frame_;
  CFrameInfoRequests requests_;
  std::vector<InfoCategory> categories_;
  std::uint8_t kind_ = kNoKind;
  int exchangeRows_ = 0;
  int fixedRows_ = 0;
};
