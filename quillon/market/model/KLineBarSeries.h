// The bars of one stock in one period with the stock's ex-rights events and
// information items: the raw bars as they came from the server or the
// files, a copy adjusted for the ex-rights events (forward or backward),
// per-bar marks, the fold of realtime quotes into the last bar and the
// merge of new bars in time order.
#pragma once

#include <cstdint>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/MarketRecords.h"

class MarketTable;

// The cumulative volume and amount of one trading day that bars already
// hold. A quote carries the day's running totals: a bar takes only what it
// adds to them, and a quote of another trading date counts from nothing.
struct DayTotals {
  int32_t date = 0;
  double volume = 0;
  double amount = 0;

  // What the day's totals add to the held ones (all of them for another
  // date); the given totals become the held ones.
  void Advance(int32_t day, double dayVolume, double dayAmount, double& addedVolume, double& addedAmount);
};

class KLineBarSeries {
 public:
  enum AdjustMode { kAdjustNone = 0, kAdjustForward = 1, kAdjustBackward = 2 };
  // Per-bar flag bits.
  static constexpr uint8_t kFlagInfo = 1;
  static constexpr uint8_t kFlagExRights = 2;

  KLineBarSeries() = default;
  ~KLineBarSeries() { Clear(); }
  KLineBarSeries(const KLineBarSeries&) = delete;
  KLineBarSeries& operator=(const KLineBarSeries&) = delete;

  // Frees bars, flags, records and items; keeps mode, period and unit.
  void Clear();

  void SetPeriod(uint8_t period) { m_byPeriod = period; }
  uint8_t GetPeriod() const { return m_byPeriod; }
  // Shares per volume unit of the bars; set before bars are merged.
  void SetVolumeUnit(float unit) { m_fVolumeUnit = unit; }
  float GetVolumeUnit() const { return m_fVolumeUnit; }
  int GetAdjustMode() const { return m_nAdjustMode; }

  int GetCount() const { return static_cast<int>(m_RawBars.size()); }
  // The adjusted bars when a mode is set, else the raw bars.
  const KLineBar* GetBars() const;
  const KLineBar* GetBar(int index) const;
  const KLineBar* GetRawBars() const { return m_RawBars.data(); }
  void SetBar(int index, const KLineBar& bar);
  const uint8_t* GetBarFlags() const { return m_Flags.data(); }
  static int BarHasInfo(uint8_t flag) { return flag & 1; }
  static int BarHasExRights(uint8_t flag) { return (flag >> 1) & 1; }
  int IndexFromEnd(int i) const;

  const ExRightsRecord168* GetExRightsRecords(int& count) const;
  const InfoIndexEntry* GetInfoEntries(int& count) const;
  const ExRightsRecord168* FindExRightsRecord(int32_t date) const;

  int FindBarByTime(uint32_t time) const;
  int CountBarsBetween(uint32_t a, uint32_t b) const;
  // The time of the bar n places after the bar of the time; -1 when either
  // is missing.
  int64_t TimeAfter(uint32_t time, int n) const;

  // Whether time b lies in the same bar of the series' period as time a
  // (never when b < a). Weeks run from Sunday to Saturday.
  bool IsSamePeriod(uint32_t a, uint32_t b) const;

  // The factor of an ex-rights event in the current mode: f forward, 1 / f
  // backward, 1 without a mode or when the event cannot be computed.
  double GetExRightsFactor(const ExRightsRecord168& record) const;

  void SetAdjustMode(int mode);
  // Replaces the ex-rights records (nothing when n <= 0).
  void SetExRightsRecords(const ExRightsRecord168* records, int n);
  // Adds information items ahead of the kept ones; an item replaces a kept
  // one of the same id; the rest sorted by time. False when none is left.
  bool AddInfoEntries(const InfoIndexEntry* entries, int n);
  // Merges bars in time order (volumes divided by unit); see the .cpp.
  bool MergeBars(int32_t date, const KLineBar* bars, int n, float unit, bool replace);
  // A week or month answer ends with the open period as the bar of its days
  // before the trading date and the trading date's own bar: folds that pair
  // into the period's one bar, dated the trading date. When the last bar is
  // the trading date's, `held` becomes that day's volume and amount, which
  // the bars hold, and the result is true.
  bool FoldOpenPeriod(int32_t date, std::vector<KLineBar>& bars, DayTotals& held) const;
  // Folds one realtime quote into the series.
  bool UpdateFromQuote(const QuotePushEntry& entry, float unit, const MarketTable& market);
  // Removes every bar whose time lies in [a, b].
  void RemoveBarsBetween(uint32_t a, uint32_t b);

 private:
  bool IsMinutePeriod() const;
  // Binary search over the raw times for the bar in the same period as the
  // given bar's time; -1 when none.
  int FindBar(const KLineBar& bar) const;
  // The time of the bar that holds the minute index on the market's
  // trading date (the date itself for day, week and month bars).
  uint32_t MakeBarTime(int minuteIndex, const MarketTable& market) const;
  void RebuildAdjusted();
  void AccumulateBar(int index, const KLineBar& bar);
  // Takes the days of an older bar of the same period into a newer one:
  // its open, its range, its volume and amount.
  static void TakeOlderBar(KLineBar& newer, const KLineBar& older);
  uint32_t BarDate(const KLineBar& bar) const;
  void RecreateFlags();
  void MarkInfoBars();
  void MarkExRights();
  void AdjustForward();
  void AdjustBackward();
  void ForwardLong(size_t& r, bool month);
  void BackwardLong(size_t& r, bool month);

  int m_nAdjustMode = kAdjustNone;
  std::vector<KLineBar> m_RawBars;
  std::vector<KLineBar> m_AdjustedBars;
  std::vector<uint8_t> m_Flags;
  std::vector<InfoIndexEntry> m_InfoEntries;
  std::vector<ExRightsRecord168> m_ExRights;
  uint8_t m_byPeriod = 0;
  float m_fVolumeUnit = 0;
  // The trading day's volume (in units) and amount the bars already hold.
  DayTotals m_Baseline;
};

// The first bar in [first, end) whose date (from its packed minute time)
// is at or after the date; end when none.
int FindBarFromDate(const KLineBar* bars, int first, int end, int32_t date);
