/*
 * Turns a set of quotes into nine ranked lists. RankStocks walks the quotes once and offers each
 * usable value to one TopRows per list, whose direction comes from kAscending. RanksBefore is the
 * single ordering behind admission, eviction and the final sort, so the three can't disagree. Take
 * empties each TopRows after the last quote.
 */
#include "sim/HqRanking.h"

#include <algorithm>

namespace hqsim {
namespace {

// Lists 1 (fall) and 7 (lowest order ratio) put the smallest value first.
constexpr bool kAscending[kRankListCount] = {false, true, false, false, true, false, false, true, false};

// a ranks before b: the better value, then the earlier stock.
struct RanksBefore {
  bool ascending;
  bool operator()(const RankPick& a, const RankPick& b) const {
    if (a.value != b.value) return ascending ? a.value < b.value : a.value > b.value;
    return a.index < b.index;
  }
};

// The best `rows` picks of one list, kept as a heap whose top is the worst.
class TopRows {
 public:
  // A negative row count becomes 0 before the cast, which would otherwise wrap to a huge size.
  TopRows(int rows, bool ascending) : rows_(static_cast<size_t>(std::max(rows, 0))), ascending_(ascending) {
    heap_.reserve(rows_);
  }

  void Offer(int index, float value) {
    if (rows_ == 0) return;
    const RankPick pick{index, value};
    if (heap_.size() < rows_) {
      heap_.push_back(pick);
      std::push_heap(heap_.begin(), heap_.end(), Before());
      return;
    }
    // The top is the worst pick held, so a newcomer that doesn't beat it changes nothing. With two
    // rows holding +10% and -10%, another +10% evicts the -10%.
    if (!Before()(pick, heap_.front())) return;
    // pop_heap moves the worst pick to the back, where the new one overwrites it; push_heap then
    // restores the heap.
    std::pop_heap(heap_.begin(), heap_.end(), Before());
    heap_.back() = pick;
    std::push_heap(heap_.begin(), heap_.end(), Before());
  }

  std::vector<RankPick> Take() {
    // Sorting by Before leaves the best first and ends the heap order, so no Offer may follow.
    std::sort_heap(heap_.begin(), heap_.end(), Before());
    return std::move(heap_);
  }

 private:
  RanksBefore Before() const { return RanksBefore{ascending_}; }

  size_t rows_;
  bool ascending_;
  std::vector<RankPick> heap_;
};

}  // namespace

RankLists RankStocks(const std::vector<RankQuote>& quotes, int rows) {
  std::vector<TopRows> lists;
  lists.reserve(kRankListCount);
  for (bool ascending : kAscending) lists.emplace_back(rows, ascending);
  for (size_t i = 0; i < quotes.size(); ++i) {
    const RankQuote& q = quotes[i];
    // Also keeps the divisions by prevClose below from dividing by zero.
    if (q.last <= 0 || q.prevClose <= 0) continue;
    const int index = static_cast<int>(i);
    const float change = (q.last - q.prevClose) / q.prevClose;
    lists[0].Offer(index, change);
    lists[1].Offer(index, change);
    lists[2].Offer(index, (q.high - q.low) / q.prevClose);
    if (q.price5Ago > 0) {
      const float change5 = (q.last - q.price5Ago) / q.price5Ago;
      lists[3].Offer(index, change5);
      lists[4].Offer(index, change5);
    }
    if (q.volumeBase > 0) lists[5].Offer(index, q.volume / q.volumeBase);
    const float book = q.bidVolume + q.askVolume;
    if (book > 0) {
      const float ratio = (q.bidVolume - q.askVolume) / book;
      lists[6].Offer(index, ratio);
      lists[7].Offer(index, ratio);
    }
    lists[8].Offer(index, q.amount);
  }
  RankLists out;
  for (size_t k = 0; k < out.size(); ++k) out[k] = lists[k].Take();
  return out;
}

}  // namespace hqsim
