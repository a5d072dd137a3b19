// An order page in the main frame's page pane: the frame's page wrapper
// around the order form, so that the frame shows, refreshes and notifies it
// as any other page. Messages posted to the wrapper reach the form; the
// form sends its own requests and receives their answers itself.
#pragma once

#include "client/frame/FramePage.h"
#include "client/orders/ENtrust.h"

class COrderPageHost : public CFramePage {
 public:
  COrderPageHost(COrderPageOwner& owner, const OrderPageKind& kind, QWidget* parent);

  CENtrust& Form() { return *form_; }

  void Refresh() override { form_->Refresh(); }
  void FillStockList() override { form_->FillStockList(); }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    return form_->WindowProc(message, wParam, lParam);
  }

 private:
  CENtrust* form_;  // a child of the wrapper
};
