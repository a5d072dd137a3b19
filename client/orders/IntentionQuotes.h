// The third-board intention-quote query: a list with fixed columns that
// the page asks the server for on every refresh.
#pragma once

#include "client/shell/PageServices.h"
#include "client/widgets/FramePage.h"

class CSortReportListCtrl;

class CIntentionQuotes : public CFramePage {
 public:
  explicit CIntentionQuotes(CPageServices& owner, QWidget* parent = nullptr);
  ~CIntentionQuotes() override;

  void Refresh() override;
  CSortReportListCtrl& List() const { return *list_; }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  void OnAnswer();

  CPageServices& owner_;
  CSortReportListCtrl* list_;
};
