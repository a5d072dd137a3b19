// A business page of the trading client's main frame: a form in the right
// pane with a window handle of its own, so that the answers it asked for
// and the frame's notices reach it.
#pragma once

#include <cstdint>

#include <QWidget>

#include "client/shell/FrameMessages.h"
#include "platform/qt/MessageWindow.h"

class CFramePage : public QWidget, public platform::MessageWindow {
 public:
  CFramePage(int pageType, QWidget* parent);

  int PageType() const { return pageType_; }
  // Asks the server for the page's data again (showing a page always does).
  virtual void Refresh() {}
  // The frame filed rows into the document that the page shows.
  virtual void Show(frame::PageShow what);
  // The fund account opening page asks the customer to confirm its notices
  // before the requests it needs are sent.
  virtual bool ConfirmNotices() { return false; }
  // The quote site sent a new stock list: order pages refill their code box.
  virtual void FillStockList() {}

 private:
  int pageType_;
};
