// An order page in the main frame's page pane: the frame's page wrapper
// around an order form (buy, sell, market-price orders, exchange-listed
// funds, warrant exercise, third-board orders and intention quotes), so
// that the frame shows, refreshes and notifies it as any other page.
// Messages posted to the wrapper reach the form; the form sends its own
// requests and receives their answers itself.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include <QVBoxLayout>

#include "client/frame/FramePage.h"
#include "client/orders/ENtrust.h"

class COrderPageHost : public CFramePage {
 public:
  // How long an order waits for its answer before its outcome is unknown.
  static constexpr int kOrderWaitMs = 120000;

  // The page of the type, with the class name of its page, around the form that `makeForm` builds as a
  // child of the page it is given.
  template <typename MakeForm>
  static std::unique_ptr<CFramePage> Make(int pageType, const char* className, QWidget* parent, MakeForm makeForm) {
    std::unique_ptr<COrderPageHost> host(new COrderPageHost(pageType, className, parent));
    host->Adopt(makeForm(static_cast<QWidget*>(host.get())));
    return host;
  }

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
  COrderPageHost(int pageType, const char* className, QWidget* parent);

  // Shows the form, a child of the wrapper, filling the page.
  template <typename Form>
  void Adopt(Form* form) {
    layout()->addWidget(form);
    setFocusProxy(form);
    window_ = form;
    refresh_ = [form] { form->Refresh(); };
    if constexpr (std::is_base_of_v<CENtrust, Form>) {
      entrust_ = form;
      fillStockList_ = [form] { form->FillStockList(); };
    }
  }

  platform::MessageWindow* window_ = nullptr;
  CENtrust* entrust_ = nullptr;
  std::function<void()> refresh_;
  std::function<void()> fillStockList_;
};
