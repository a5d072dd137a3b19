// The frame of a fund page test against jysim: it files the answers sent
// to it into the document's table of their code, as the main frame does,
// tells `afterFiling` the code, and keeps the start-page and close
// messages posted to it.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "common/TradeRequestQueue.h"
#include "sim/QueryPageFrame.h"

namespace jysim::test {

class FilingFrame : public QueryPageFrame {
 public:
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_OPEN_START_PAGE || message == WM_CLOSE) posted.push_back(message);
    const platform::LRESULT result = QueryPageFrame::WindowProc(message, wParam, lParam);
    if (message != WM_TRADE_ANSWER) return result;
    const std::span<const uint8_t> reply = TradeRequests().LastAnswer();
    const TradeAnswer head(reply);
    if (head.IsValid() && document.FillFromAnswer(head.FunctionCode(), reply) && afterFiling) {
      afterFiling(head.FunctionCode());
    }
    return result;
  }

  std::function<void(uint8_t)> afterFiling;
  std::vector<uint32_t> posted;
};

}  // namespace jysim::test
