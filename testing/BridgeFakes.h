// Stand-ins for the two main frames that the ends of the trade bridge ask
// things of: they record what they are asked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "client/bridge/CopyDataWnd.h"
#include "quillon/tradegw/TradeBridge.h"

namespace hollis::test {

// The trading client's frame: requests are recorded, never sent.
struct FakeClientFrame : bridge::CCopyDataOwner {
  int SubmitBridgeRequest(std::span<const uint8_t> request, platform::HWND) override {
    requests.emplace_back(request.begin(), request.end());
    return 0;
  }
  int SubmitBridgeQuery(uint8_t functionCode, platform::HWND) override {
    queries.push_back(functionCode);
    return 0;
  }
  std::string FundAccount() const override { return "800100000001"; }
  std::vector<bridge::BridgeShareholder> Shareholders() const override { return shareholders; }
  void ClearPositionList() override { positions = 0; }
  void AppendPositionRow(std::span<const uint8_t>) override { ++positions; }
  void ClearFundsList() override { funds = 0; }
  void AppendFundsRow(std::span<const uint8_t>) override { ++funds; }
  void ShowTradeWindow() override { ++shown; }

  std::vector<bridge::BridgeShareholder> shareholders{{"A111111111", '1', '1'}};
  std::vector<std::vector<uint8_t>> requests;
  std::vector<uint8_t> queries;
  int positions = 0;
  int funds = 0;
  int shown = 0;
};

// The analysis program's frame.
struct FakeAnalysisFrame : tradegw::CTradeBridgeOwner {
  void SetTradeStateText(const std::string& text) override { pane = text; }
  void ShowStock(int market, const std::string& code) override { shown.emplace_back(market, code); }
  void OnQuickTrade(const std::string& text) override { quick.push_back(text); }

  std::string pane;
  std::vector<std::pair<int, std::string>> shown;
  std::vector<std::string> quick;
};

}  // namespace hollis::test
