// The kinds of view the main frame opens, with the class that serves each,
// and the choice between the intraday and the technical analysis of a
// stock. Kinds 6, 14, 15 are intraday analysis (stock, index, futures),
// 9, 16, 17 technical analysis; kind 1 and kinds past 17 make no view.
#pragma once

#include <string>

class CBaseView;
class MainFrameServices;

namespace shell {

enum ViewKind {
  kF10View = 0,
  kNoView = 1,
  kIntSortView = 2,
  kMulListView = 3,
  kPDetailView = 4,
  kQuotationView = 5,
  kRealAnaViewStock = 6,
  kRePortView = 7,
  kTDetailView = 8,
  kTechAnaViewStock = 9,
  kKLinePDetailView = 10,
  kKLineTDetailView = 11,
  kIndexDetailView = 12,
  kInfoBrowseView = 13,
  kRealAnaViewIndex = 14,
  kRealAnaViewFutures = 15,
  kTechAnaViewIndex = 16,
  kTechAnaViewFutures = 17,
  kViewKindCount = 18,
};

// Analysis modes: which analysis a stock opens in.
inline constexpr int kIntradayMode = 0;
inline constexpr int kTechnicalMode = 1;
// The futures market.
inline constexpr int kFuturesMarket = 3;

// The class name of the kind's view; empty for a kind that makes none.
std::string ViewClassName(int kind);
bool IsIntradayKind(int kind);
bool IsTechnicalKind(int kind);
// The mode an analysis kind sets; -1 for other kinds.
int AnalysisModeOf(int kind);

// The analysis kind to open a stock in. From an analysis kind, Enter or F5
// switches: mode 1 (technical shown last) gives the intraday kind, mode 0
// the technical kind. From any other kind the last used analysis opens:
// mode 0 intraday, mode 1 technical. Another mode keeps the kind.
int ChooseAnalysisKind(int kind, int mode, bool futures, bool index);

// A new view of the kind, or null for a kind that makes none. Views whose
// class the program does not hold yet open as placeholders.
CBaseView* CreateView(int kind, MainFrameServices& frame);

}  // namespace shell
