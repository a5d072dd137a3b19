// The quote server's comprehensive ranking: nine top lists over a set of
// stocks, found in one pass that keeps each list's best rows in a small
// heap, so a whole market costs one walk and no full sort.
#pragma once

#include <array>
#include <vector>

#include "quillon/market/records/QuoteProtocol.h"

namespace hqsim {

// What the ranking reads of one stock.
struct RankQuote {
  float last = 0;
  float prevClose = 0;
  float high = 0;
  float low = 0;
  float volume = 0;
  float amount = 0;
  float bidVolume = 0;   // the five bid levels together
  float askVolume = 0;   // the five ask levels together
  float price5Ago = 0;   // the last price five minutes ago; 0 when unknown
  float volumeBase = 0;  // the usual volume up to this minute; 0 when unknown
};

// One row of a list: the stock's position in the input and its value.
struct RankPick {
  int index;
  float value;
};

// The lists in their order: rise, fall and range of the day (fractions of
// the previous close), 5-minute rise and fall, volume ratio, highest and
// lowest order ratio, turnover.
using RankLists = std::array<std::vector<RankPick>, kRankListCount>;

// Ranks the stocks into at most `rows` rows a list, best first; equal
// values keep input order. A stock without a trade today (suspended) or
// without a previous close is in no list; a list whose value a stock lacks
// (no earlier price, no usual volume, an empty order book) leaves it out.
RankLists RankStocks(const std::vector<RankQuote>& quotes, int rows);

}  // namespace hqsim
