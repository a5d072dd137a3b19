/*
 * Hosts one CInfoBrowser and passes it the view's stock, size, keys and list messages.
 * OnInitialUpdate fixes the sub-kind, builds the browser and lays it out; the handlers that can
 * run earlier test browser_ first. The sub-kind also decides the help text and how a new stock
 * reaches the objects.
 */
#include "quillon/monitor/F10View.h"

#include "quillon/monitor/InfoBrowser.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/Text.h"
#include "quillon/uikit/BaseUIOptDlg.h"
#include "quillon/uikit/InfoUIOptDlg.h"
#include "quillon/uikit/RichEditCtrlEx.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

constexpr char kF10Help[] = "←→↑↓键选择类别; PgUp, PgDn翻动文本; Esc返回上一层";
constexpr char kListHelp[] = "↑↓←→键选择标题; Enter或鼠标双击进入内容; Esc返回上一层; ";

}  // namespace

CF10View::CF10View(MainFrameServices& frame, QWidget* parent) : CBaseView(frame, parent) {}

// The settings sheet goes first, while the view is still whole. Objects and root are then detached
// before the browser_ member is destroyed.
CF10View::~CF10View() {
  if (sheet_) {
    sheet_->ForgetOwner();
    delete sheet_.data();
  }
  RemoveAllObjects();
  SetRootObject(nullptr);
}

void CF10View::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  subKind_ = GetPageSub();
  m_strCaption = subKind_ == CInfoBrowser::kKindF10 ? kF10Help : kListHelp;
  // On a repeated call the old browser still exists here; it is destroyed only by the assignment
  // below, after the view has let go of its objects.
  RemoveAllObjects();
  SetRootObject(nullptr);
  // Opened without a stock, the view lists what the server has for none.
  const StockEntry31 first = m_Stocks.GetCount() > 0 ? m_Stocks.GetStocks().front() : StockEntry31{};
  browser_ = std::make_unique<CInfoBrowser>(this, GetFrame(), subKind_, first);
  browser_->Build();
  browser_->ReloadColors();
  OnLayoutChanged();
}

void CF10View::resizeEvent(QResizeEvent* event) {
  CBaseView::resizeEvent(event);
  OnLayoutChanged();
}

void CF10View::OnLayoutChanged() {
  if (browser_) browser_->Layout();
}

void CF10View::PushStock() {
  if (subKind_ == CInfoBrowser::kKindF10) {
    CBaseView::PushStock();
    return;
  }
  // The other kinds skip the base handling and hand each object the first stock, or an empty entry
  // when the list is empty.
  const StockEntry31 first = m_Stocks.GetCount() > 0 ? m_Stocks.GetStocks().front() : StockEntry31{};
  for (CBaseObject* object : GetObjects()) object->SetStock(first);
}

void CF10View::GetCurStock(StockEntry31* out) {
  if (out && browser_) *out = browser_->GetStock();
}

platform::LRESULT CF10View::WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_INFO_LIST_SELECT && browser_) {
    // The top bit asks to open the entry's text.
    if (lParam < 0) {
      // The mask removes the sign and keeps a 31-bit index: -2147483645 opens entry 3.
      browser_->OpenEntry(static_cast<int>(lParam & 0x7FFFFFFF));
    } else {
      browser_->SelectEntry(static_cast<int>(lParam));
    }
    return 0;
  }
  if (message == WM_OPTIONS_CHANGED) {
    // Forgets the sheet without deleting it, so that OnProperties, which returns while the pointer
    // is set, can make a new one.
    sheet_ = nullptr;
    return 0;
  }
  return CBaseView::WindowProc(message, wParam, lParam);
}

bool CF10View::OnCommand(unsigned id) {
  if (id == kCmdProperties) {
    OnProperties();
    return true;
  }
  return CBaseView::OnCommand(id);
}

void CF10View::OnProperties() {
  if (sheet_) return;
  sheet_ = new COptPropSheet("F10公告信息画面设置", this);
  sheet_->AddPage(new CInfoUIOptDlg(GetScheme(), this, this), "界面设置");
  sheet_->show();
}

void CF10View::HandleKeyDown(unsigned key, unsigned flags) {
  CText* text = browser_ ? browser_->GetTextPane() : nullptr;
  if ((key == VK_PRIOR || key == VK_NEXT) && text && text->GetWindow()) {
    // sendEvent delivers before it returns, so the event may live on the stack. The base class
    // still gets the key afterwards.
    QKeyEvent page(QEvent::KeyPress, key == VK_PRIOR ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
    QCoreApplication::sendEvent(text->GetWindow(), &page);
  }
  CBaseView::HandleKeyDown(key, flags);
}
