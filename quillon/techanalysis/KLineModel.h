// The K-line chart's model, free of drawing: the stock and period shown,
// the stock's bar series (bars, ex-rights records, information entries),
// the requests that ask the quote server for them, the replies that fill
// them, and the curves computed over every bar: the K-line itself, the date
// row and one indicator a pane. CTechPanel draws what it holds and turns
// input into its calls; the program folder, the quote session and the
// frame stay with the panel, which hands the model what it read there (the
// stored ex-rights stamp, the information vendor). Which indicator a pane
// shows is CKLineIndicatorSet's choice.
//
// Curve 0 is the K-line, curve i + 1 the indicator of pane i; pane 0 shows
// the K-line with its indicator drawn over it.
#pragma once

#include "quillon/formula/IndicatorRecord234.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/records/QuoteRequests.h"
#include "quillon/techanalysis/TechAnalysisCurve.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFormuEngine;
class MarketTable;

// Period codes in the order F8 and F9 step through them.
inline constexpr std::array<std::uint8_t, 9> kPeriodTable = {1, 2, 4, 7, 8, 16, 32, 64, 128};
enum : std::uint8_t { kStepNextPeriod = 255, kStepPreviousPeriod = 254 };

// The next or previous period of the table (wrapping), for the step codes;
// any other code stands for itself.
std::uint8_t StepPeriodCode(std::uint8_t current, std::uint8_t code);
// Bars a request asks: one and a half screens once the layout is known,
// else 200 in full mode and 20 in mini mode.
int BarsToAsk(int barsPerScreen, bool fullMode);
// What the value box shows of bar i: open, high, low, close, the previous
// close (bar i - 1's, the bar's own open for the first), volume, amount
// (the mean of high and low times the volume for a bar without one), and
// change and amplitude in percent of the previous close (0 for the first
// bar). time: the bar's. All zero outside the bars.
struct KLineBarValues {
  std::int32_t time = 0;
  std::array<double, 9> value{};
};
KLineBarValues ComputeBarValues(const KLineBar* bars, int count, int index);
// The tooltip of an ex-rights marker: "%d(10股)" with the record's date,
// then each non-zero part (bonus and rights shares, rights price,
// dividend); empty without a record.
std::string ExRightsTooltip(const ExRightsRecord168* record);

// What a K-line reply brought.
struct KLineReplyTaken {
  bool merged = false;  // the series took the bars
  int count = 0;        // bars the reply holds
  int liveCount = 0;    // of them, bars of the second count (the live ones)
  std::uint32_t firstTime = 0;
  std::uint32_t lastTime = 0;
};

// What a realtime reply did to the series.
enum class QuoteTaken {
  kIgnored,   // not the stock, a cached reply while connected, or no change
  kNoBar,     // the stock's quote has no complete bar yet
  kFolded,    // the newest bar changed
};

class CKLineModel {
 public:
  CKLineModel(CFormuEngine& engine, const StockEntry31& stock);

  // ---- what is shown ----
  // A new stock: its bars, requests and curves start over.
  void SetStock(const StockEntry31& stock);
  const StockEntry31& GetStock() const { return stock_; }
  // A new period starts over as a new stock does; false when the code is
  // the current one.
  bool SetPeriod(std::uint8_t code);
  std::uint8_t GetPeriod() const { return period_; }
  // The full mode asks 200 bars before the layout is known, and the
  // ex-rights records; the mini mode asks 20 bars and no records.
  void SetFullMode(bool on) { fullMode_ = on; }
  bool IsFullMode() const { return fullMode_; }
  // 1 volume, 2 amount: the first line of "VOL" shows amounts in mode 2.
  void SetVolumeMode(int mode) { volumeMode_ = mode; }
  // The ex-rights adjustment the next recalculation applies (the owner's
  // setting, shared by the panels of a frame).
  void SetAdjustMode(int mode) { adjustMode_ = mode; }
  int GetAdjustMode() const { return adjustMode_; }

  // ---- requests ----
  // The K-line request for the stock and period, counted back from the
  // bars already held; it becomes the current request.
  std::vector<std::uint8_t> BuildKLineRequest(int barsPerScreen);
  // Older bars than those held; empty when it would repeat the last one
  // asked this way (a server without older bars answers it with nothing
  // new, and asking again would loop).
  std::vector<std::uint8_t> BuildMoreBarsRequest(int barsPerScreen);
  // The extended ex-rights request, with the stamp of the stored file.
  std::vector<std::uint8_t> BuildExRightsRequest(std::int32_t storedStamp) const;
  // The information index of the days a K-line reply covered (and ten
  // bars past them).
  std::vector<std::uint8_t> BuildInfoIndexRequest(std::uint8_t vendor, const KLineReplyTaken& reply) const;
  // The newest bars through the first one the chart shows, which the bar
  // detail tables are handed: counted from the newest bar, at least as
  // many as a first request of the chart asks, and no more than the
  // signed count of a reply holds. barsShown: the bars from the first
  // shown to the newest. The requests of the chart stay as they are.
  KLineRequest29 BuildShownBarsRequest(int barsPerScreen, int barsShown) const;
  // The last older-bars request sent.
  const KLineRequest29& GetLastRequest() const { return lastRequest_; }
  // The current K-line request: the stock, the period and the bars asked.
  const KLineRequest29& GetRequest() const { return request_; }
  int GetBarsHeld() const { return barsHeld_; }
  // The information kind the chart asks for and marks on its bars.
  static constexpr std::uint8_t kInfoKind = 1;

  // ---- replies ----
  // A K-line reply of the stock and period merged into the series; the
  // counts are the server's and never read past the bars the packet holds.
  // Live replies (not answered from the local store) add their live bars
  // to those held. tradeDate: the market's trading day.
  KLineReplyTaken TakeKLineReply(const std::uint8_t* packet, std::size_t length, std::int32_t tradeDate, bool live);
  // An ex-rights reply of the stock: the extended one replaces the
  // records, the plain one only asks for a recalculation. True when the
  // curves should be calculated again.
  bool TakeExRightsReply(const std::uint8_t* packet, std::size_t length);
  // The stock's quote of a realtime reply folded into the newest bar.
  // skipCached: the reply came from the local store while the session is
  // connected, so a fresher one follows.
  QuoteTaken TakeRealtimeReply(const std::uint8_t* packet, std::size_t length, const MarketTable& market,
                               bool skipCached);
  // The stock's information index entries added to the series; false for
  // another stock or kind, or no entries.
  bool TakeInfoIndexReply(const std::uint8_t* packet, std::size_t length);

  // ---- marker tooltips ----
  // The information entry nearest the day as "date: title"; empty without
  // entries.
  std::string InfoTooltip(std::uint32_t date) const;
  // The ex-rights record of the day; empty without one.
  std::string ExRightsTooltip(std::uint32_t date) const;

  // ---- curves ----
  // Curves and records for n panes (and the date row), all empty.
  void CreateCurves(int paneCount, bool withDate);
  // No curves and no bars; the period code back to day bars (the series
  // keeps its own until the next SetPeriod).
  void FreeCurves();
  // The formulas of the K-line and date curves (after the curves were
  // made or the stock changed).
  void InitKLineCurves();
  // Pane `pane`'s indicator: its record and its curve's formula. The curve
  // is computed by CalculateCurve(pane + 1) or the next Recalculate.
  void SetIndicator(int pane, const std::string& name, const IndicatorRecord234& record);
  // Applies the adjust mode to the series and computes every curve over
  // all bars; returns the bars held in the series.
  int Recalculate();
  // Computes one curve again over the series as it stands.
  void CalculateCurve(int index);

  int GetPaneCount() const { return paneCount_; }
  bool HasDateRow() const { return withDate_; }
  CTechAnalysisCurve* GetCurve(int i) const { return curves_[i].get(); }
  CTechAnalysisCurve* GetDateCurve() const { return dateCurve_.get(); }
  int GetCurveCount() const { return static_cast<int>(curves_.size()); }
  const IndicatorRecord234& GetRecord(int i) const { return records_[i]; }
  const KLineBarSeries& GetSeries() const { return series_; }

 private:
  // The bars, requests and curves of the stock and period start over.
  void Clear();

  CFormuEngine& engine_;
  StockEntry31 stock_;
  std::uint8_t period_ = 1;
  bool fullMode_ = true;
  int volumeMode_ = 0;
  int adjustMode_ = 0;
  float volumeUnit_ = 1;

  KLineBarSeries series_;
  int barsHeld_ = 0;
  KLineRequest29 request_{};
  KLineRequest29 lastRequest_{};

  int paneCount_ = 0;
  bool withDate_ = true;
  std::vector<std::unique_ptr<CTechAnalysisCurve>> curves_;
  std::vector<IndicatorRecord234> records_;
  std::unique_ptr<CTechAnalysisCurve> dateCurve_;
  IndicatorRecord234 dateRecord_;
};
