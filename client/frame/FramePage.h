// A business page of the trading client's main frame: a form in the right
// pane with a window handle of its own, so that the answers it asked for
// and the frame's notices reach it. Pages that are not built yet are shown
// as a placeholder that says so.
#pragma once

#include <cstdint>
#include <vector>

#include <QWidget>

#include "client/shell/FrameMessages.h"
#include "platform/qt/MessageWindow.h"

class QLabel;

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

class CPlaceholderPage : public CFramePage {
 public:
  CPlaceholderPage(int pageType, const char* className, QWidget* parent);

  void Refresh() override { ++refreshes_; }
  void Show(frame::PageShow what) override { shown_.push_back(what); }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  // What reached the page, for the frame's tests.
  int Refreshes() const { return refreshes_; }
  const std::vector<frame::PageShow>& Shown() const { return shown_; }
  const std::vector<uint32_t>& Messages() const { return messages_; }

 private:
  QLabel* text_;
  int refreshes_ = 0;
  std::vector<frame::PageShow> shown_;
  std::vector<uint32_t> messages_;
};
