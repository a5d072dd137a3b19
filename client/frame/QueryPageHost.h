// A query or service page in the main frame's page pane: the frame's page
// wrapper around a page of client/queries, so that the frame shows,
// refreshes and tells it as any other page. Messages posted to the wrapper
// reach the page; the page sends its own requests and receives their
// answers itself.
#pragma once

#include <memory>

#include "client/frame/FramePage.h"
#include "client/queries/QueryPage.h"

class CQueryPageHost : public CFramePage {
 public:
  // The page of the type, with the class name of its page, around the page that `makePage` builds as a
  // child of the wrapper it is given.
  template <typename MakePage>
  static std::unique_ptr<CFramePage> Make(int pageType, const char* className, QWidget* parent, MakePage makePage) {
    std::unique_ptr<CQueryPageHost> host(new CQueryPageHost(pageType, className, parent));
    host->Adopt(makePage(static_cast<QWidget*>(host.get())));
    return host;
  }

  CQueryPage* Page() const { return page_; }

  void Refresh() override;
  void Show(frame::PageShow what) override;
  bool ConfirmNotices() override { return page_ != nullptr && page_->ConfirmNotices(); }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  CQueryPageHost(int pageType, const char* className, QWidget* parent);
  void Adopt(CQueryPage* page);

  CQueryPage* page_ = nullptr;
};
