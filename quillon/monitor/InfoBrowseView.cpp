/*
 * Arranges a category list, a title list and a content area in two nested splitters.
 * OnInitialUpdate builds the panes, and the first painting queues the choice of the opening
 * category. The InfoPaneOwner calls then clear or fill the content, where the text pane and the
 * web control share one rectangle and take turns being visible.
 */
#include "quillon/monitor/InfoBrowseView.h"

#include "platform/CodePage.h"
#include "platform/qt/WebAddress.h"
#include "quillon/monitor/InfoMainTable.h"
#include "quillon/monitor/InfoSubTable.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/Text.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "quillon/uikit/RichEditCtrlEx.h"

#include <QUrl>

namespace {

constexpr char kKeyHelp[] =
    "Ctrl + ↑↓/PageDown: 选择/翻动主列表, Shift + ↑↓/PageDown: 选择/翻动子列表;  Esc退出;Ctrl + F:查找，Ctrl + S:保存.";
constexpr char kTitle[] = "信息浏览";
constexpr int kCategoryWidth = 150;
constexpr int kTitlesHeight = 120;
constexpr int kTitlesMinimum = 60;

}  // namespace

CInfoBrowseView::CInfoBrowseView(MainFrameServices& frame, QWidget* parent)
    : CBaseView(frame, parent), root_(this), right_(this) {
  SetTitle(kTitle);
}

CInfoBrowseView::~CInfoBrowseView() {
  // The splitters and panes are members, destroyed after this body, so the view must let go of
  // them first.
  RemoveAllObjects();
  SetRootObject(nullptr);
}

void CInfoBrowseView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  m_strCaption = kKeyHelp;
  SetTitle(kTitle);
  // The web control is made once and kept over repeated updates, while the panes below are built
  // anew.
  if (!html_) {
    html_ = new CHtmlCtrl(this);
    html_->CreateInParent(kHtmlId, this);
  }
  html_->hide();
  RemoveAllObjects();
  SetRootObject(nullptr);
  const StockEntry31 first = m_Stocks.GetCount() > 0 ? m_Stocks.GetStocks().front() : StockEntry31{};
  text_ = std::make_unique<CText>(this, &first, true);
  main_ = std::make_unique<CInfoMainTable>(this, this, GetFrame(), first);
  // The title table takes a reference to the category table, which must therefore exist first.
  sub_ = std::make_unique<CInfoSubTable>(this, this, GetFrame(), *main_, first);
  AddObject(text_.get());
  AddObject(sub_.get());
  if (CScrollObj* scroll = sub_->GetVScroll()) AddObject(scroll);
  AddObject(main_.get());
  root_.SetPanes(1, 2);
  root_.SetPaneInfo(0, 0, kCategoryWidth, 0);
  root_.SetPaneInfo(1, CSplitter::kPaneRest | CSplitter::kPaneDraggable, 0, 0);
  right_.SetPanes(0, 2);
  right_.SetPaneInfo(0, 0, kTitlesHeight, kTitlesMinimum);
  right_.SetPaneInfo(1, CSplitter::kPaneRest | CSplitter::kPaneDraggable, 0, 0);
  // The right splitter fills the rest beside the 150 wide category pane and divides it into titles
  // above and content below.
  root_.SetPaneObject(1, &right_);
  SetRootObject(&root_);
  main_->FillCategories();
  categoryShown_ = false;
  OnLayoutChanged();
}

void CInfoBrowseView::resizeEvent(QResizeEvent* event) {
  CBaseView::resizeEvent(event);
  OnLayoutChanged();
}

void CInfoBrowseView::OnLayoutChanged() {
  // A resize may arrive before the panes are built.
  if (!main_) return;
  RECT left, top, bottom;
  if (!root_.GetPaneRect(0, &left) || !right_.GetPaneRect(0, &top) || !right_.GetPaneRect(1, &bottom)) return;
  // The insets leave gaps between the panes: 1 off the left pane and 1 off the titles make 2
  // between them.
  left.right -= 1;
  main_->SetRect(&left);
  top.bottom -= 1;
  top.left += 1;
  sub_->SetRect(&top);
  bottom.top += 2;
  bottom.left += 2;
  text_->SetRect(&bottom);
  if (html_) html_->setGeometry(bottom.left, bottom.top, bottom.Width(), bottom.Height());
}

void CInfoBrowseView::RequestData(bool useCache) {
  for (CBaseObject* object : GetObjects()) object->RequestData(useCache);
}

void CInfoBrowseView::DrawObjects(QPainter& target, const QRect& clipBox) {
  CBaseView::DrawObjects(target, clipBox);
  // The first painting chooses the category the view was opened with;
  // its requests go out after the painting.
  if (categoryShown_ || !main_) return;
  // Set before queuing, so that another painting does not queue a second selection.
  categoryShown_ = true;
  QMetaObject::invokeMethod(this, [this] { SelectOpenedCategory(); }, Qt::QueuedConnection);
}

void CInfoBrowseView::SelectOpenedCategory() {
  if (!main_) return;
  int row = GetPageSub();
  // The urgent notices sub-kind is no row number but stands for the last row but one: row 8 of 10.
  if (row == kUrgentNotices) row = main_->GetRowCount() - 2;
  main_->SetCurSel(row);
}

void CInfoBrowseView::ClearContent() {
  if (sub_) sub_->DeleteAllRows();
  ShowText("");
}

void CInfoBrowseView::ShowText(const std::string& text) {
  if (text_) text_->SetText(text);
}

void CInfoBrowseView::ShowTextPane() {
  if (html_) html_->hide();
  if (text_) text_->SetVisible(1);
}

void CInfoBrowseView::ShowWebPage(const std::string& address) {
  const std::string url = platform::AnsiToUtf8(address);
  // A refused address returns before anything is hidden, so the present content stays.
  if (!html_ || !platform::IsWebAddress(url)) return;
  if (text_) text_->SetVisible(0);
  html_->show();
  html_->load(QUrl(QString::fromStdString(url)));
}

void CInfoBrowseView::SetSubKind(int sub) {
  const int page[2] = {GetPageMain(), sub};
  SetPageIndex(page);
}

void CInfoBrowseView::OpenCategory(int sub) {
  // The sub-kind is stored first because SelectOpenedCategory reads it back from the page index.
  SetSubKind(sub);
  // Before the first painting the painting chooses it.
  if (categoryShown_) SelectOpenedCategory();
}
