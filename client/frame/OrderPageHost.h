// An order page in the main frame's page pane: the frame's page wrapper
// around an order form (buy, sell, market-price orders, exchange-listed
// funds, warrant exercise, third-board orders and intention quotes), so
// that the frame shows, refreshes and notifies it as any other page.
// Messages posted to the wrapper reach the form; the form sends its own
// requests and receives their answers itself.
#pragma once

#include <functional>
#include <memory>

#include "client/frame/FramePage.h"
#include "client/frame/PageTable.h"

class CENtrust;
class COrderPageOwner;

class COrderPageHost : public CFramePage {
 public:
  // The page of the entry with its order form; null for a page that has
  // no order form.
  static std::unique_ptr<COrderPageHost> Make(COrderPageOwner& owner, const frame::PageEntry& entry,
                                              QWidget* parent);

  // The form when it is one of the order-entry forms; null otherwise.
  CENtrust* Entrust() const { return entrust_; }
  // The form's window, whatever its class.
  platform::MessageWindow* Window() const { return window_; }

  void Refresh() override { refresh_(); }
  void FillStockList() override {
    if (fillStockList_) fillStockList_();
  }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    return window_->WindowProc(message, wParam, lParam);
  }

 private:
  explicit COrderPageHost(int pageType, QWidget* parent);
  // Shows the form, a child of the wrapper, filling the page.
  template <typename Form>
  void Adopt(Form* form);

  platform::MessageWindow* window_ = nullptr;
  CENtrust* entrust_ = nullptr;
  std::function<void()> refresh_;
  std::function<void()> fillStockList_;
};
