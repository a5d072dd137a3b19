// The class that serves each kind of view the main frame opens, and the
// choice between the intraday and the technical analysis of a stock.
#pragma once

#include <memory>
#include <string>

#include "quillon/objects/FrameIds.h"
#include "quillon/techanalysis/TechPanelFamily.h"

class CBaseView;
class CFormuEngine;
class MainFrameServices;

namespace shell {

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

// A new view of the kind, or null for a kind that makes none. The
// technical analysis kinds need the formula engine their indicators run on
// and make no view without one; the intraday kinds then open without the
// day K-line of their price panel.
// The K-line views and the intraday views' day K-line need the engine and
// the family of K-line panels they join; without them the K-line views do
// not open.
CBaseView* CreateView(int kind, MainFrameServices& frame, CFormuEngine* engine = nullptr,
                      std::shared_ptr<TechPanelFamily> family = nullptr);

}  // namespace shell
