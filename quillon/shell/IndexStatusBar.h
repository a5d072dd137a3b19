// The monitor bar ("监视栏") at the foot of the main frame: two panes, each
// showing one row of index quotes. A row of two or more indexes rolls from
// one to the next: 50 ms ticks slide the text down a pixel each, and the
// rows rest 3 s whenever the next entry is in place.
#pragma once

#include <cstdint>
#include <string>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/shell/IndexRows.h"
#include "quillon/shell/StatusBarEx.h"

namespace shell {

class CIndexStatusBar : public CStatusBarEx {
  Q_OBJECT

 public:
  static constexpr uint32_t kRollTimer = 4097;
  static constexpr uint32_t kPauseTimer = 4098;
  static constexpr int kRollMs = 50;
  static constexpr int kPauseMs = 3000;
  static constexpr int kNameColor = 43, kAmountColor = 41, kVolumeColor = 40;
  static constexpr int kTextGap = 10;

  CIndexStatusBar(StatusBarOwner& owner, std::string programFolder, const MarketDirectory& directory,
                  QWidget* parent);
  ~CIndexStatusBar() override;

  bool AddEntry(int row, IndexEntry entry);
  bool AddIndex(int row, const StockEntry31& stock, const QuoteRecord129& quote);
  bool SetEntry(int row, int index, IndexEntry entry, bool erase);
  bool UpdateIndex(int row, int index, const StockEntry31& stock, const QuoteRecord129& quote, bool erase);
  void Clear();
  void ReloadColors() override;

  // The monitor-bar dialog; true when it saved a row (the frame then
  // reloads the rows and renews its subscription).
  bool OnMonitorBarOptions();

  const CIndexRows& GetRows() const { return rows_; }
  bool IsRollTimerRunning() const { return rollTimer_; }
  int GetRowHeight() const { return rowHeight_; }

  void OnTimer(uint32_t id) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void StartRolling();
  void PaintRow(QPainter& painter, int row);

  std::string programFolder_;
  const MarketDirectory& directory_;
  CIndexRows rows_;
  COLORREF nameColour_ = 0;
  COLORREF amountColour_ = 0;
  COLORREF volumeColour_ = 0;
  bool rollTimer_ = false;
  int rowHeight_ = 0;
  bool firstPaint_ = true;
};

}  // namespace shell
