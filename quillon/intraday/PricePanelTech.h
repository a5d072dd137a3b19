// The price panel beside the K-line chart of the technical view: the quote
// board over the tick list, a small minute chart, the price table, the
// finance page and the chip distribution of the view's daily bars. The
// minute chart shows today or the day a double click on the K-line chose.
#pragma once

#include "quillon/intraday/PricePanel.h"
#include "quillon/intraday/TrendOwner.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CChartTrend;
class CCyq;

class CPricePanelTech : public CPricePanel, public CTrendOwner {
 public:
  enum Tab { kTabTicks, kTabTrend, kTabPrices, kTabFinance, kTabCyq, kTabCount };
  // Finds the date of a day in the local history-minute store.
  using HistoryLookup = std::function<std::int32_t(const StockKey&, std::int32_t date, int daysBack)>;

  ~CPricePanelTech() override;

  // Shows the page of the tab; pages 0 to 2 ask for their data once per
  // stock. The chip distribution spreads the bars before firstBar (the
  // first bar on the screen) and is drawn again.
  void SelectTab(int tab, int firstBar);
  // The minute chart shows the day: today's minutes or a past day's.
  void ShowDayTrend(std::int32_t date);
  // The chip distribution is computed again (the bars' ex-rights changed).
  void ResetCyq();
  // The store the past-day requests name their stored day from; without
  // one they name none.
  void SetHistoryLookup(HistoryLookup lookup) { historyLookup_ = std::move(lookup); }

  CChartTrend* GetTrendChart() const { return chart_.get(); }
  CCyq* GetCyq() const { return cyq_.get(); }
  CBaseObject* PageOf(int tab) const override;

  void SetVisible(int visible) override;

  // CTrendOwner: the small chart asks through the frame and has no menu of
  // its own.
  void SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) override;
  std::int32_t FindHistoryMinuteDay(const StockKey& key, std::int32_t date, int daysBack) override;
  bool GetInfoVendor(std::uint8_t&) override { return false; }
  std::string GetTrendProgramFolder() override;
  void AddToUserStocks(const StockEntry31&) override {}
  std::vector<std::string> GetUserBlockNames() override { return {}; }
  void RelayoutView() override {}
  CInfoMineDialog* GetInfoMineDialog() override { return nullptr; }

 protected:
  // frame: where the pages send their requests; may be null.
  CPricePanelTech(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int year);
  // The variant's minute chart (hidden) and the captions of its tabs.
  void SetTrendChart(std::unique_ptr<CChartTrend> chart, bool allTabs);

 private:
  void PlacePages(const RECT& page, const RECT& full) override;
  std::vector<CBaseObject*> PageObjects() const override;
  CBaseObject* PressPage() const override;
  CBaseObject* DoubleClickPage() const override;

  MainFrameServices* frame_;
  std::unique_ptr<CChartTrend> chart_;
  std::unique_ptr<CCyq> cyq_;
  HistoryLookup historyLookup_;
};

class CPricePanelTechIndex : public CPricePanelTech {
 public:
  // The index panel holds the finance page and the chip distribution but
  // offers no tab for them.
  CPricePanelTechIndex(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, int year);
};

class CPricePanelTechStock : public CPricePanelTech {
 public:
  CPricePanelTechStock(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade,
                       int year);
};

class CPricePanelTechFutures : public CPricePanelTech {
 public:
  CPricePanelTechFutures(CObjectHost* owner, MainFrameServices* frame, StockEntry31 stock, CQuickTradeHost* trade,
                         int year);
};
