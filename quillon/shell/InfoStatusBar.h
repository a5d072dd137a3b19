// The information bar at the foot of the main frame, five panes: the
// connection icon, the progress of a reply being received with its text,
// the scrolling news page, the trading-login state and the clock. Clicks
// on the first two panes offer the quote sites; a double click on the
// icon connects or disconnects.
#pragma once

#include <cstdint>
#include <string>

#include "quillon/shell/StatusBarEx.h"

class CHtmlCtrl;
class CTextProgressCtrl;

namespace shell {

class CInfoStatusBar : public CStatusBarEx {
  Q_OBJECT

 public:
  static constexpr uint32_t kClockTimer = 2001;
  static constexpr uint32_t kSpeedTimer = 12292;
  static constexpr int kProgressId = 101;
  static constexpr int kNewsId = 119;
  static constexpr int kProgressColor = 30;
  static constexpr char kWelcomeTitle[] = "欢迎使用岚曜证券网上证券委托分析系统";
  static constexpr char kTradeLoggedOut[] = " 交易未登录 ";
  static constexpr char kClockSample[] = "00:00:00";
  enum Pane { kIconPane, kProgressPane, kNewsPane, kTradePane, kClockPane, kPaneCount };

  CInfoStatusBar(StatusBarOwner& owner, std::string programFolder, QWidget* parent);
  ~CInfoStatusBar() override;

  // The speed and visibility of config.ini, the progress control, the
  // news and the clock; false when the progress control cannot be made.
  bool Create();
  // After the frame set the five indicators.
  void InitPanes();
  void ReloadColors() override;

  void SetConnected(bool connected);
  bool IsConnected() const { return connected_; }
  int SetProgressRange(int lower, int upper);
  void SetProgressPos(int position);
  void SetProgressText(const std::string& text);
  void SetTradeState(const std::string& text);
  const std::string& GetTradeState() const { return tradeState_; }
  void SetTitleText(const std::string& text);
  const std::string& GetTitleText() const { return title_; }
  // Keeps the speed; a positive speed runs the speed timer at speed × 10 ms.
  void SetScrollSpeed(double speed);
  double GetScrollSpeed() const { return speed_; }
  bool IsSpeedTimerRunning() const { return speedTimer_; }
  void ShowBar(bool show);
  // The news page: the address "滚动新闻" of NETMENU.INI's first section
  // (web addresses only), else the local SCROLL.HTM. Its links open in the
  // desktop's browser. The page's web view is made with the first page
  // there is to show.
  void LoadScrollNews();
  CHtmlCtrl* GetNewsControl() const { return news_; }
  const std::string& GetNewsLocation() const { return newsLocation_; }
  int GetNewsLoads() const { return newsLoads_; }
  // The status-bar dialog; after OK the bar applies its speed and flag.
  void OnStatusBarOptions();
  // The clock's tick: pane 4 shows the local time.
  void UpdateClock();
  CTextProgressCtrl* GetProgress() const { return progress_; }

  void OnTimer(uint32_t id) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The pane widths, then the progress and news controls over their panes.
  void Relayout();
  void ShowSiteMenu(const QPoint& at);
  void ShowOptionsMenu(const QPoint& at);
  void KeepNewsLocation(const std::string& location);
  // The news page's web view, made once; false when it cannot be.
  bool MakeNewsControl();

  std::string programFolder_;
  CTextProgressCtrl* progress_ = nullptr;  // owned as a child
  CHtmlCtrl* news_ = nullptr;              // owned as a child
  std::string newsLocation_;
  int newsLoads_ = 0;
  bool connected_ = false;
  std::string title_;
  double speed_ = 1.0;
  bool speedTimer_ = false;
  bool relayout_ = false;
  std::string tradeState_ = kTradeLoggedOut;
};

}  // namespace shell
