// A business page of the trading client: a form in the main frame's right
// pane with a window handle of its own, so that the answers it asked for
// and the frame's notices reach it. Order, query, fund and service pages
// all derive from it; the frame holds them by this class alone and reaches
// what a page kind offers through the virtuals below, the page row saying
// which page takes which.
#pragma once

#include <cstdint>
#include <string>

#include <QWidget>

#include "client/shell/FrameMessages.h"
#include "platform/qt/MessageWindow.h"

class CFramePage : public QWidget, public platform::MessageWindow {
 public:
  explicit CFramePage(QWidget* parent);

  // The frame's page type, also the page's control id, and its class name
  // as the page row gives them; 0 for a page outside the frame.
  int PageType() const { return pageType_; }
  void SetPageType(int pageType, const char* className);

  // Asks the server for the page's data again (showing a page always does).
  virtual void Refresh() {}
  // The frame filed rows into the document that the page shows.
  virtual void Show(shell::PageShow what);
  // The fund account opening page asks the customer to confirm its notices
  // before the requests it needs are sent.
  virtual bool ConfirmNotices() { return false; }
  // The quote site sent a new stock list: order pages refill their code box.
  virtual void FillStockList() {}

  // What another page hands over when it selects this one. The position
  // at that index of the document's position table becomes the order's
  // (a sell page); -1 chooses none.
  virtual void PresetPosition(int /*documentIndex*/) {}
  // The page is refreshed and the code typed into its code box, which
  // looks it up (the buy page).
  virtual void PresetCode(const std::string& /*code*/) {}
  // The fund share at that index of the document's table is chosen (the
  // fund redemption page).
  virtual void PresetFundShare(int /*documentIndex*/) {}

 protected:
  // Gives the box the focus while the page is the one in view. Answers
  // reach pages behind the one in view too, and filling such a page must
  // not take the keys from the page the customer types into.
  void FocusInView(QWidget& box);
  // Tab and Shift+Tab move over the page's own boxes and buttons in the
  // order of where they stand (widgets::NextTabStop).
  bool focusNextPrevChild(bool next) override;

 private:
  int pageType_ = 0;
};
