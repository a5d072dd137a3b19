// "站点信息": the trade server and the quote site the client works with.
// Until a quote site is chosen the dialog offers "选择行情站点" and looks
// every second whether one was chosen meanwhile.
#pragma once

#include <QDialog>

#include "client/frame/QuoteSiteChoice.h"

class QLabel;
class QPushButton;

class CSiteInfoDlg : public QDialog {
 public:
  static constexpr int kPollMs = 1000;

  CSiteInfoDlg(const frame::SiteLine& tradeServer, frame::QuoteSiteAccess access, QWidget* parent = nullptr);

  bool Polling() const { return timer_ != 0; }
  void OnSelectQuoteSite();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  // Writes the quote-site line when a site is chosen; true then.
  bool ShowQuoteSite();

  frame::QuoteSiteAccess access_;
  QLabel* trade_;
  QLabel* quote_;
  QPushButton* select_;
  int timer_ = 0;
};
