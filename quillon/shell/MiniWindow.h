// The mini quote window: a small floating, semi-transparent strip that the
// main frame shows instead of itself when it goes to the tray. One line
// holds the code, last price and change of a stock and, when chosen, the
// Shanghai and Shenzhen main indexes. The wheel pages through the stock
// list the frame hands it, a drag moves it, a drag with Ctrl held changes
// its transparency, and a double click brings the frame back. Position,
// transparency and what the line shows are kept in section MINIWINDOWS
// of config.ini.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/GdiTypes.h"
#include "quillon/shell/FrameParts.h"
#include "quillon/shell/MiniQuotes.h"

class CFontColor;

namespace shell {

// What the mini window asks of the frame that owns it.
class CMiniWindowOwner {
 public:
  // Sends a request with the frame's serial, the local store allowed.
  virtual void SendMiniRequest(std::vector<uint8_t>& packet) = 0;
  // Double click: the tray icon goes, the frame comes back, the mini
  // window hides.
  virtual void RestoreFromMini() = 0;

 protected:
  ~CMiniWindowOwner() = default;
};

class CMiniWindow : public QWidget, public MiniWindow {
  Q_OBJECT

 public:
  static constexpr int kTimerMs = 1000;
  static constexpr char kSection[] = "MINIWINDOWS";

  // It draws in the scheme's colours.
  CMiniWindow(CMiniWindowOwner& owner, CFontColor& scheme, const MarketDirectory& directory, std::string programFolder);

  // Takes the index entries and quotes of the directory, reads the
  // settings, places the window and starts the one-second repaint.
  void Create();
  // The stock list to page through and the stock shown, with the
  // directory's quote of it; the window is shown topmost without moving
  // and asks for its quotes.
  void ShowFor(const StockList& list, const StockEntry31& stock);
  // The 30-byte HQ_REALTIME request of the stock and both indexes.
  void RequestQuotes();

  // MiniWindow: every HQ_REALTIME reply of the frame.
  void OnQuoteReply(const uint8_t* reply, size_t length) override;

  // Flips a display switch (SHOWCODE, SHOWSHINDEX, SHOWSZINDEX, AUTOHIDE),
  // writes it and lays the line out again; returns the new value.
  int ToggleSetting(const char* key);
  const MiniSettings& GetSettings() const { return settings_; }
  const CMiniQuotes& GetQuotes() const { return quotes_; }
  // The parts of the line as last laid out, in window coordinates.
  const std::vector<QRect>& GetPartRects() const { return partRects_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ReadSettings();
  void WriteSetting(const char* key, int value);
  // Measures the parts of the line and sizes the window to them, keeping
  // its position; then repaints.
  void Relayout();

  // The colour of a part of the line.
  COLORREF ColourOf(MiniTone tone) const;

  CMiniWindowOwner& owner_;
  CFontColor& scheme_;
  const MarketDirectory& directory_;
  std::string configPath_;
  CMiniQuotes quotes_;
  MiniSettings settings_;
  std::vector<MiniPart> parts_;
  std::vector<QRect> partRects_;
  QTimer timer_;
  QPoint dragStart_;
  QPoint moveOffset_;
  bool changingAlpha_ = false;
  bool moving_ = false;
};

}  // namespace shell
