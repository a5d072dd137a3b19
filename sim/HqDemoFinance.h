// The finance figures of the demo market's shares, as a quote site keeps
// them: one finance table a market (the NN.cw file the HQ_FINANCE answer
// carries whole) and the earnings file SPROFIT2.BIN of both markets.
//
// Each share's figures are drawn from a stream of the demo's seed and the
// share's place, apart from the stream that moves the quotes, and fit its
// previous close: earnings per share at a price-earnings ratio of 10 to
// 55 (a few shares make a loss), net assets at a return on equity of 4%
// to 20%, float shares that the demo's day volume turns over 0.6% to 5%,
// total shares of which the float is a third or more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testing/DemoMarket.h"

namespace hqsim {

// One share's figures; shares in 10^4 shares, money in 10^4 yuan, per-share
// figures in yuan, ratios in percent.
struct DemoFinance {
  double totalShares = 0;
  double floatShares = 0;
  double earnings = 0;   // last year's, per share
  double netAssets = 0;  // per share
  double equity = 0;
  double totalAssets = 0;
  double debtRatio = 0;
  double revenue = 0;
  double totalProfit = 0;
  double netProfit = 0;
  double capitalReserve = 0;
  double returnOnEquity = 0;
  // Earnings per share in the order of SPROFIT2.BIN: the year two years
  // back, last year's three quarters, last year, this year's first quarter,
  // half year and three quarters; 0 for a report of this year that is not
  // out by the demo's trading date.
  double profit[6] = {};
};

// Whether the stock is a share (A or B) and so has figures.
bool HasDemoFinance(const StockEntry31& stock);
// The figures of the stock at `position` of the demo's stocks; all zero
// for a stock that has none.
DemoFinance DemoFinanceOf(const DemoMarket& market, int position);

// The finance table of market 0 or 1: one row a share, in market order;
// the code and every column the finance records read but 11, the numbers
// as floats. Empty for another market.
std::vector<uint8_t> BuildDemoFinanceTable(const DemoMarket& market, int marketId);
// SPROFIT2.BIN of the shares of both markets, sorted by code, in
// thousandths of a yuan.
std::vector<uint8_t> BuildDemoProfitFile(const DemoMarket& market);

// The answer to HQ_FINANCE: the market's table with flag 0, or flag 1 and
// no table when the request's checksum is that of the table or the market
// has none. None for a request shorter than its 9 bytes.
std::vector<std::vector<uint8_t>> AnswerDemoFinance(const DemoMarket& market, const uint8_t* body, size_t size);

}  // namespace hqsim
