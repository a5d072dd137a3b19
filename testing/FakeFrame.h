// The main frame as the views see it, for tests: it writes down every call
// as a line of text, answers from the fields below, and gives the views a
// market directory and a program folder of its own (a fresh folder under
// the test's temporary folder).
#pragma once

#include "quillon/objects/MainFrameServices.h"
#include "testing/BuiltinScheme.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hollis::test {

class FakeFrame : public MainFrameServices {
 public:
  FakeFrame();

  std::vector<std::string> calls;
  MarketDirectory directory;
  BuiltinScheme ownScheme;
  // The scheme handed to the views: the frame's own (the built-in one)
  // unless a test sets another.
  CFontColor* scheme = &ownScheme;
  std::string programFolder;
  std::vector<CBaseView*> views;  // not owned
  CBaseView* home = nullptr;      // not owned
  CBaseView* active = nullptr;    // not owned
  ViewRequest lastRequest;
  bool homeListHasStock = false;
  std::vector<std::vector<std::uint8_t>> requests;  // bodies sent, serial unstamped
  std::vector<bool> requestsFromCache;              // the cache flag of each
  bool cachedReply = false;
  bool showInfoTips = true;
  bool quoteConnected = false;

  const MarketDirectory& GetDirectory() override { return directory; }
  CFontColor& GetScheme() override { return scheme ? *scheme : ownScheme; }
  std::string GetProgramFolder() override { return programFolder; }
  bool IsQuoteConnected() const override { return quoteConnected; }
  void GetViewAreaSize(int& width, int& height) override;
  std::vector<CBaseView*> GetViews() override { return views; }
  CBaseView* GetHomeView() override { return home; }
  CBaseView* GetActiveView() override { return active; }
  void RemoveView(CBaseView*) override { calls.push_back("RemoveView"); }
  void SubscribeQuotes() override { calls.push_back("SubscribeQuotes"); }
  void SendRequest(std::vector<std::uint8_t>& body, bool useCache) override {
    requests.push_back(body);
    requestsFromCache.push_back(useCache);
  }
  bool IsCachedReply() const override { return cachedReply; }
  void SetInfoCaption(const std::string& caption) override { calls.push_back("Caption " + caption); }
  void RepaintFrame() override { calls.push_back("RepaintFrame"); }
  void ToggleFullScreen() override { calls.push_back("FullScreen"); }
  void OnViewKeyDown(unsigned key, unsigned flags) override;
  void OnViewChar(const std::string& text) override { calls.push_back("Char " + text); }
  void OnWizardResult(int kind, const std::string& text) override;
  CBaseView* OpenIndexIntraday(int kind) override;
  void ShowQuoteBoard(int show) override { calls.push_back("QuoteBoard " + std::to_string(show)); }
  void OnTrade() override { calls.push_back("Trade"); }
  void ShowBlockPartOf(const StockEntry31&) override { calls.push_back("BlockPartOf"); }
  void OpenHomePage() override { calls.push_back("HomePage"); }
  void OpenRanking(int tab, int item) override;
  void OpenRankingForKey(std::uint8_t market, std::uint8_t classCode) override;
  // Chooses view kind 6 for every stock.
  int ChooseAnalysisView(int& kind, int& sub, const StockEntry31&) override;
  CBaseView* OpenView(const ViewRequest& request) override;
  bool SelectStockInHomeList(const StockEntry31&) override;
  void ReloadHomeUserStocks() override { calls.push_back("ReloadHomeUserStocks"); }
  void SelectHomeMarket(int key) override { calls.push_back("SelectHomeMarket " + std::to_string(key)); }
  bool EditUserStocks(int kind) override;
  bool GetShowInfoTips() const override { return showInfoTips; }
  void SetShowInfoTips(bool shown) override { showInfoTips = shown; }
  // Writes "MiniWindow <code> <current index>/<count>".
  void ShowMiniWindow(const StockList& pages, const StockEntry31& stock) override;
};

}  // namespace hollis::test
