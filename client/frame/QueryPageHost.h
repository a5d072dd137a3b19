// A query or service page in the main frame's page pane: the frame's page
// wrapper around a page of client/queries, so that the frame shows,
// refreshes and tells it as any other page. Messages posted to the wrapper
// reach the page; the page sends its own requests and receives their
// answers itself.
#pragma once

#include <memory>

#include "client/frame/FramePage.h"
#include "client/frame/PageTable.h"

class CAccountOwner;
class CQueryPage;
class CQueryPageOwner;

class CQueryPageHost : public CFramePage {
 public:
  // The wrapper of the entry's page; null for a page type that is no
  // query page. The funds page also opens order pages through `account`.
  static std::unique_ptr<CQueryPageHost> Make(CQueryPageOwner& owner, CAccountOwner& account,
                                              const frame::PageEntry& entry, QWidget* parent);

  CQueryPage* Page() const { return page_; }

  void Refresh() override;
  void Show(frame::PageShow what) override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 private:
  CQueryPageHost(int pageType, QWidget* parent);
  void Adopt(CQueryPage* page);

  CQueryPage* page_ = nullptr;
};
