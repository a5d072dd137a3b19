/*
 * Turns the number of a view kind into its class name, its analysis mode or a new view, and picks
 * the kind in which a stock's analysis opens. The functions share no changing state, only the kind
 * numbers and a constant name table. The two group tests feed AnalysisModeOf, which tells
 * ChooseAnalysisKind whether an analysis is already open, and the kind chosen there is one that
 * CreateView can build. CreateView handles the kinds that can do without the formula engine first
 * and the technical ones last.
 */
#include "quillon/shell/ViewKinds.h"

#include "quillon/intraday/IntradayView.h"
#include "quillon/intraday/MulListView.h"
#include "quillon/intraday/RealAnaView.h"
#include "quillon/monitor/F10View.h"
#include "quillon/monitor/InfoBrowseView.h"
#include "quillon/monitor/IntSortView.h"
#include "quillon/monitor/RePortView.h"
#include "quillon/quotes/QuotationView.h"
#include "quillon/techanalysis/DayKLinePanel.h"
#include "quillon/techanalysis/DetailSideView.h"
#include "quillon/techanalysis/PDetailView.h"
#include "quillon/techanalysis/TechAnaView.h"

namespace shell {

namespace {

// The class of every kind, in kind order.
constexpr const char* kViewClasses[kViewKindCount] = {
    "CF10View",          "",                   "CIntSortView",      "CMulListView",      "CPDetailView",
    "CQuotationView",    "CRealAnaViewStock",  "CRePortView",       "CTDetailView",      "CTechAnaViewStock",
    "CKLinePDetailView", "CKLineTDetailView",  "CIndexDetailView",  "CInfoBrowseView",   "CRealAnaViewIndex",
    "CRealAnaViewFutures", "CTechAnaViewIndex", "CTechAnaViewFutures",
};

}  // namespace

// The kind is the index into the table, so the table must keep the order of the kind numbers. Kind
// 1 is in range but has an empty name, and so gives the same result as a number out of range.
std::string ViewClassName(int kind) {
  if (kind < 0 || kind >= kViewKindCount) return {};
  // A kind added to the count without a name in the table would leave a null pointer here, from
  // which no string can be built.
  return kViewClasses[kind];
}

bool IsIntradayKind(int kind) {
  return kind == kRealAnaViewStock || kind == kRealAnaViewIndex || kind == kRealAnaViewFutures;
}

bool IsTechnicalKind(int kind) {
  return kind == kTechAnaViewStock || kind == kTechAnaViewIndex || kind == kTechAnaViewFutures;
}

// The -1 lies outside both modes, so callers can test for an analysis kind with >= 0.
int AnalysisModeOf(int kind) {
  if (IsIntradayKind(kind)) return kIntradayMode;
  if (IsTechnicalKind(kind)) return kTechnicalMode;
  return -1;
}

int ChooseAnalysisKind(int kind, int mode, bool futures, bool index) {
  // Futures goes before index when both flags are set. The flags alone pick the variant: from the
  // stock intraday kind with mode 0 and index set, the result is the index technical kind.
  const int intraday = futures ? kRealAnaViewFutures : index ? kRealAnaViewIndex : kRealAnaViewStock;
  const int technical = futures ? kTechAnaViewFutures : index ? kTechAnaViewIndex : kTechAnaViewStock;
  // From an analysis view the other analysis opens.
  const bool fromAnalysis = AnalysisModeOf(kind) >= 0;
  if (mode == kIntradayMode) return fromAnalysis ? technical : intraday;
  if (mode == kTechnicalMode) return fromAnalysis ? intraday : technical;
  return kind;
}

CBaseView* CreateView(int kind, MainFrameServices& frame, CFormuEngine* engine,
                      std::shared_ptr<TechPanelFamily> family) {
  if (kind == kQuotationView) return new CQuotationView(frame);
  if (IsIntradayKind(kind)) {
    // The panel's day K-line runs its bars through the formula engine.
    if (!engine || !family) return new CRealAnaView(frame, nullptr, kind);
    // The maker is a local that ends with this return, so the view may use the pointer only inside
    // its constructor.
    CDayKLineMaker dayKLine(frame, *engine, family);
    return new CRealAnaView(frame, nullptr, kind, &dayKLine);
  }
  if (kind == kMulListView) return new CMulListView(frame);
  if (kind == kF10View) return new CF10View(frame);
  if (kind == kRePortView) return new CRePortView(frame);
  if (kind == kInfoBrowseView) return new CInfoBrowseView(frame);
  if (kind == kIntSortView) return new CIntSortView(frame);
  if (kind == kTDetailView) return new CTDetailView(frame);
  if (kind == kKLineTDetailView) return new CKLineTDetailView(frame);
  if (kind == kIndexDetailView) return new CIndexDetailView(frame);
  if (kind == kPDetailView) return new CPDetailView(frame);
  if (kind == kKLinePDetailView) return new CKLinePDetailView(frame);
  // The K-line views draw through the formula engine; without one they cannot open.
  if (!engine || !family) return nullptr;
  // The check above makes the engine safe to dereference in these three branches, so they must
  // stay below it.
  if (kind == kTechAnaViewStock) return new CTechAnaViewStock(frame, *engine, family);
  if (kind == kTechAnaViewIndex) return new CTechAnaViewIndex(frame, *engine, family);
  if (kind == kTechAnaViewFutures) return new CTechAnaViewFutures(frame, *engine, family);
  return nullptr;
}

}  // namespace shell
