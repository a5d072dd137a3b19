// The F10 and announcement view (view kind 0): for one stock the list of
// its company information items and the text of the chosen one (sub-kind
// 1, the quote list's F10), or the exchanges' announcements (2, 3) and the
// broker's information (4), list and text one at a time. It hosts one
// CInfoBrowser and opens the information display settings (属性).
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/uikit/BaseUIOptDlg.h"

#include <QPointer>

#include <memory>

class CInfoBrowser;

class CF10View : public CBaseView {
  Q_OBJECT

 public:
  static constexpr unsigned kCmdProperties = 32807;

  explicit CF10View(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CF10View() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void OnLayoutChanged() override;
  void PushStock() override;
  void GetCurStock(StockEntry31* out) override;
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  bool OnCommand(unsigned id) override;
  void HandleKeyDown(unsigned key, unsigned flags) override;

  // The information kind the view was built for: its sub-kind (1 to 4)
  // when it was first opened.
  int GetSubKind() const { return subKind_; }
  CInfoBrowser* GetBrowser() const { return browser_.get(); }
  COptPropSheet* GetSettingsSheet() const { return sheet_.data(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnProperties();

  int subKind_ = 0;
  std::unique_ptr<CInfoBrowser> browser_;
  QPointer<COptPropSheet> sheet_;
};
