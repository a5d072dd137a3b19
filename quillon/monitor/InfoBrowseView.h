// The information browser ("信息浏览", view kind 13): the categories on the
// left (CInfoMainTable), the titles of the chosen category at the top
// right (CInfoSubTable) and the chosen text below them, or the web page
// when the item is one. Its sub-kind is the category it shows.
#pragma once

#include "quillon/objects/BaseView.h"
#include "quillon/monitor/InfoPaneOwner.h"
#include "quillon/objects/Splitter.h"

#include <memory>
#include <string>

class CHtmlCtrl;
class CInfoMainTable;
class CInfoSubTable;
class CText;

class CInfoBrowseView : public CBaseView, public InfoPaneOwner {
  Q_OBJECT

 public:
  static constexpr int kHtmlId = 1001;
  // The urgent notices command opens the browser on this sub-kind.
  static constexpr int kUrgentNotices = 32872 - 2323;

  explicit CInfoBrowseView(MainFrameServices& frame, QWidget* parent = nullptr);
  ~CInfoBrowseView() override;

  void OnInitialUpdate(const StockTable* stocks, const StockList* pages) override;
  void OnLayoutChanged() override;
  void RequestData(bool useCache) override;
  void DrawObjects(QPainter& target, const QRect& clipBox) override;

  void ClearContent() override;
  void ShowText(const std::string& text) override;
  void ShowTextPane() override;
  // Only web addresses are loaded.
  void ShowWebPage(const std::string& address) override;
  void SetSubKind(int sub) override;
  // Turns an open browser to another category, as a second notice
  // command does.
  void OpenCategory(int sub);

  CInfoMainTable* GetMainTable() const { return main_.get(); }
  CInfoSubTable* GetSubTable() const { return sub_.get(); }
  CText* GetTextPane() const { return text_.get(); }
  CHtmlCtrl* GetHtmlCtrl() const { return html_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SelectOpenedCategory();

  CSplitter root_;
  CSplitter right_;
  CHtmlCtrl* html_ = nullptr;  // a child window of the view
  std::unique_ptr<CText> text_;
  std::unique_ptr<CInfoSubTable> sub_;
  std::unique_ptr<CInfoMainTable> main_;
  bool categoryShown_ = false;
};
