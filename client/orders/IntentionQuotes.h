// The third-board intention-quote query: a list with fixed columns that
// the page asks the server for on every refresh.
#pragma once

#include <QWidget>

#include "client/orders/OrderPageOwner.h"
#include "platform/qt/MessageWindow.h"

class CSortReportListCtrl;


class CIntentionQuotes : public QWidget, public platform::MessageWindow {
 public:
  explicit CIntentionQuotes(COrderPageOwner& owner, QWidget* parent = nullptr);
  ~CIntentionQuotes() override;

  void Refresh();
  CSortReportListCtrl& List() const { return *list_; }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void OnAnswer();

  COrderPageOwner& owner_;
  CSortReportListCtrl* list_;
};
