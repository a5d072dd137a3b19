/*
 * Hosts drawn objects in one widget: it paints them through an off-screen bitmap and hands them
 * mouse, key and timer events and server replies. An optional root splitter gets clicks and the
 * cursor first; then the objects are asked in the order they were added. Keys no object takes, and
 * commands that concern the whole program, go to the frame services. The view keeps a stock table
 * and a page list; Refresh gives the first stock to the objects before it requests data. Objects
 * are held by plain pointer and detached, not deleted, on closing, and m_bDestroyed keeps the view
 * from being removed from the frame twice.
 */
#include "quillon/objects/BaseView.h"

#include "platform/Process.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/MessageWindow.h"
#include "platform/qt/SaveFileDialog.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/uikit/Picture.h"
#include "quillon/objects/BaseObject.h"
#include "quillon/objects/Splitter.h"
#include "quillon/objects/TabObj.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>

namespace {

constexpr char kWelcomeCaption[] = "欢迎使用岚曜证券网上证券委托分析系统";
constexpr int kQuoteListPage = 5;
constexpr int kMultiStockView = 3;
constexpr std::uint8_t kUserStockCategory = 131;

unsigned KeyFlags(Qt::KeyboardModifiers modifiers) {
  unsigned flags = 0;
  if (modifiers & Qt::ShiftModifier) flags |= kKeyShift;
  if (modifiers & Qt::ControlModifier) flags |= kKeyControl;
  if (modifiers & Qt::AltModifier) flags |= kKeyAlt;
  return flags;
}

// The virtual key of a Qt key; 0 for keys the objects do not know.
unsigned VirtualKeyOf(int key) {
  // Qt numbers digits and capital letters by their ASCII codes, as the virtual keys do, so these
  // pass unchanged. The function keys are consecutive in both sets and need only a shift of base.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
    return static_cast<unsigned>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + static_cast<unsigned>(key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    default: return 0;
  }
}

// A system key posted back to the view as a plain key press.
class SystemKeyEvent final : public QKeyEvent {
 public:
  using QKeyEvent::QKeyEvent;
};

}  // namespace

// The view's message window: messages by handle go to the view's
// WindowProc, timer ticks to the callback of their id.
class CBaseView::Window : public platform::MessageWindow {
 public:
  explicit Window(CBaseView& view) : view_(view) {}
  platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    return view_.WindowProc(message, wParam, lParam);
  }
  void OnTimer(std::uint32_t id) override {
    const auto it = view_.m_TimerProcs.find(id);
    if (it == view_.m_TimerProcs.end() || !it->second) return;
    const TimerProc proc = it->second;  // the callback may set or kill its own timer
    proc(id);
  }

 private:
  CBaseView& view_;
};

// The code must match both characters: "01" gives VK_F1, but "1" gives 0, which OnHotKey takes as
// no key.
unsigned HotKeyOfCode(const std::string& code) {
  static const char* const kCodes[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"};
  static const unsigned kKeys[] = {VK_F1, VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F7, VK_F8, VK_F2, VK_F10};
  for (int i = 0; i < 10; ++i)
    if (code == kCodes[i]) return kKeys[i];
  return 0;
}

// Whatever follows the last dot counts as an extension: "chart" becomes "chart.bmp", while
// "chart.v2" is kept as it is.
std::string PicturePathOf(const std::string& chosen) {
  if (std::filesystem::path(chosen).has_extension()) return chosen;
  return chosen + ".bmp";
}

// The stock code comes first, then the title, then a fixed name. The code field is read with a
// length limit because it may be filled without a terminating zero. A title that starts with a dot
// or holds a slash would not work as a plain file name and is passed over: "a/b" gives the fixed
// name.
std::string DefaultPictureName(const StockEntry31& stock, const std::string& title) {
  const std::string code(stock.key.code, strnlen(stock.key.code, sizeof(stock.key.code)));
  if (!code.empty()) return code + ".bmp";
  const bool namesAFile = !title.empty() && title.front() != '.' && title.find('/') == std::string::npos;
  return (namesAFile ? title : std::string("图像")) + ".bmp";
}

// One nonzero part is enough. A zeroed entry therefore means "no stock", which is how the searches
// here recognise a stock that was not found.
bool IsStockSet(const StockEntry31* stock) {
  return stock && (stock->key.market != 0 || stock->key.classCode != 0 || stock->key.code[0] != 0);
}

CBaseView::CBaseView(MainFrameServices& frame, QWidget* parent)
    : QWidget(parent), m_pWindow(std::make_unique<Window>(*this)), frame_(frame) {
  // Qt does not clear the background of such a widget, so DrawObjects has to fill the whole clip
  // itself before anything else is drawn.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_DeleteOnClose);  // views delete themselves once closed
  // Without tracking, move events would arrive only while a button is held, and the cursor shape
  // could not follow the pointer.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  int width = 0, height = 0;
  frame_.GetViewAreaSize(width, height);
  if (width > 0 && height > 0) resize(width, height);
}

// A view that was closed or left with Escape has already been taken out of the frame. This covers
// one that is deleted without either.
CBaseView::~CBaseView() {
  if (!m_bDestroyed) frame_.RemoveView(this);
}

int CBaseView::OnQuickTrade(const std::string&) { return 0; }

// Brings both lists up to date from the directory without changing their order: quotes are written
// by index, and the page list is built anew and then swapped in.
int CBaseView::ReloadStocks() {
  const MarketDirectory& directory = GetDirectory();
  for (int i = 0; i < m_Stocks.GetCount(); ++i) {
    const QuoteRecord129 quote = directory.GetQuote(m_Stocks.GetStocks()[i].key);
    m_Stocks.SetStockAt(nullptr, &quote, i);
  }
  // The page list's entries are written again from the directory in place;
  // a stock the directory no longer knows keeps its entry.
  StockList pages;
  for (const StockEntry31& entry : m_PageList.GetStocks()) {
    const StockEntry31 found = directory.FindStockByKey(entry.key);
    pages.AddStock(IsStockSet(&found) ? found : entry);
  }
  // The new list knows nothing of the old selection. Each old entry was added once and in order,
  // so the old index can be carried over.
  pages.SetCurrentIndex(m_PageList.GetCurrentIndex());
  m_PageList = pages;
  return 1;
}

// The key is posted, not handled here, so it runs after the events already queued and takes the
// same path through keyPressEvent as a typed one. VK_F3 lies 2 above VK_F1 and so becomes
// Qt::Key_F3. An unknown code does nothing.
void CBaseView::OnHotKey(const std::string& code) {
  const unsigned key = HotKeyOfCode(code);
  if (key == 0) return;
  QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1 + static_cast<int>(key - VK_F1),
                                                   Qt::NoModifier));
}

// Null is allowed and leaves the view with its objects alone. The owner is set before the layout,
// so the root already knows its view when its panes are placed.
void CBaseView::SetRootObject(CSplitter* root) {
  m_pRootObject = root;
  if (!root) return;
  root->SetOwner(this);
  PlaceRoot();
}

// Needs a root; both callers check for one. The root must have the client area before it can
// divide it, and OnLayoutChanged comes last so that it finds the panes in their new places.
void CBaseView::PlaceRoot() {
  const RECT client{0, 0, width(), height()};
  m_pRootObject->MoveTo(&client);
  m_pRootObject->LayoutPanes();
  OnLayoutChanged();
}

// The record count is read at offset 4 and the records start at offset 6, so a packet shorter than
// 6 bytes is not parsed here. The view's own table takes the quotes first; then the objects get
// every packet, whatever its type or length.
void CBaseView::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (packet && length >= 6) {
    const auto type = ReadAt<std::uint16_t>(packet, kPacketTypeOffset);
    const auto count = ReadAt<std::uint16_t>(packet, 4);
    if (type == HQ_REALTIME) m_Stocks.ApplyQuoteReply(packet + 6, count, length - 6);
  }
  for (CBaseObject* object : m_Objects) object->OnReply(packet, length);
}

// The stock is pushed first because the objects' requests depend on what they show.
int CBaseView::Refresh() {
  PushStock();
  RequestData(true);
  frame_.SubscribeQuotes();
  return 1;
}

void CBaseView::RequestData(bool useCache) {
  for (CBaseObject* object : m_Objects)
    if (object->IsVisible()) object->RequestData(useCache);
}

// Hidden objects receive the stock as well, though RequestData skips them, so one that is shown
// later already holds the current stock. The entry is copied first and stays valid even if an
// object changes m_Stocks. An empty table leaves the objects as they are.
void CBaseView::PushStock() {
  if (m_Stocks.GetCount() == 0) return;
  const StockEntry31 first = m_Stocks.GetStocks().front();
  for (CBaseObject* object : m_Objects) object->SetStock(first);
}

int CBaseView::SelectClass(int, int) { return 1; }

void CBaseView::OnTimer(unsigned id) {
  // HandleKeyDown and ConsumeKeyUp store this count as the moment of the last key. It restarts at
  // 0 after INT_MAX, since overflow of a signed integer is undefined.
  m_nKeyTicks = m_nKeyTicks == INT_MAX ? 0 : m_nKeyTicks + 1;
  for (CBaseObject* object : m_Objects) object->OnTimer(id);
}

// Leaves the entry untouched. Callers in this class pass a zeroed one, so a view that does not
// override this yields "no stock".
void CBaseView::GetCurStock(StockEntry31*) {}

// Everything is drawn into a bitmap the size of the clip and copied to the target in one step, so
// half-drawn states do not reach the screen. The root is drawn before the objects. OnAfterDraw
// runs in either case, also for an empty clip.
void CBaseView::DrawObjects(QPainter& target, const QRect& clipBox) {
  if (clipBox.isEmpty()) {
    OnAfterDraw();
    return;
  }
  const RECT clip = platform::ToRect(clipBox);
  {
    platform::MemoryBitmap bitmap(clipBox.width(), clipBox.height());
    QPainter& painter = bitmap.Painter();
    // The remainder of a negative number is negative in C++, hence the second step: 13 gives 5,
    // and -3 gives -3 + 8 = 5, so the result stays within 0 to 7.
    painter.setBrushOrigin(((clip.left % 8) + 8) % 8, ((clip.top % 8) + 8) % 8);
    // Objects draw in view coordinates: with a clip that starts at x = 100, a point at x = 100
    // lands in column 0 of the bitmap.
    painter.translate(-clip.left, -clip.top);
    platform::Dc& dc = bitmap.GetDc();
    CFontColor& scheme = frame_.GetScheme();
    dc.FillSolidRect(clip, scheme.GetColor(0));
    const int oldMode = dc.SetBkMode(platform::TRANSPARENT);
    const bool reload = m_bSchemeChanged != 0;
    if (m_pRootObject) {
      if (reload) m_pRootObject->ReloadColors();
      m_pRootObject->Draw(&dc, &clip);
    }
    for (CBaseObject* object : m_Objects) {
      // Colours are reloaded before the visibility test because the flag is cleared after this
      // paint. A hidden object would otherwise appear later in the old colours.
      if (reload) object->ReloadColors();
      if (object->IsVisible() != 1) continue;
      // Each object gets only its share of the clip, and one wholly outside it is not drawn at
      // all, so drawing cannot be relied on to update an object's state.
      const RECT area = IntersectRects(object->GetRect(), clip);
      if (!area.IsEmpty()) object->Draw(&dc, &area);
    }
    // This paint may cover just a part of the view. The update is queued, not run at once, and
    // finds the flag at 0, so the repaint does not request another one.
    if (reload) {
      scheme.CacheChartColors();
      m_bSchemeChanged = 0;
      update();  // one more full paint with the new colours everywhere
    }
    dc.SetBkMode(oldMode);
    target.drawImage(clipBox.topLeft(), bitmap.Finish());
  }
  if (m_bSavePicture) {
    // The flag is cleared before the grab, which paints the view again and would otherwise queue a
    // second save. The path is copied because a later request may replace it, and Qt drops the
    // queued call if the view is gone by then.
    m_bSavePicture = 0;
    // The window is grabbed once this paint is over: grabbing paints it.
    const std::string path = m_strPicturePath;
    QMetaObject::invokeMethod(
        this,
        [this, path] {
          if (!CPicture::SaveWindowImage(this, path))
            platform::MessageBox(this, platform::UnwrittenFileText(path), {}, platform::MB_ICONERROR);
        },
        Qt::QueuedConnection);
  }
  OnAfterDraw();
}

// Objects are removed first, so a view that is initialised again does not keep its earlier ones
// beside the new.
void CBaseView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  RemoveAllObjects();
  m_strCaption = kWelcomeCaption;
  SetStocks(stocks, pages);
}

// A null pointer keeps the list the view already has, so either one can be replaced alone.
void CBaseView::SetStocks(const StockTable* stocks, const StockList* pages) {
  if (stocks) m_Stocks = *stocks;
  if (pages) m_PageList = *pages;
}

void CBaseView::SetPageIndex(const int pageIndex[2]) {
  if (!pageIndex) return;
  m_nPageIndex[0] = pageIndex[0];
  m_nPageIndex[1] = pageIndex[1];
}

platform::HWND CBaseView::GetSafeHwnd() const { return m_pWindow->GetHandle(); }

// lParam carries the address of a zero-terminated text that must stay valid during the call. Null
// and other messages are answered with 0.
platform::LRESULT CBaseView::WindowProc(std::uint32_t message, platform::WPARAM, platform::LPARAM lParam) {
  if (message == WM_OPEN_STOCK_TEXT && lParam)
    return OnOpenStockText(reinterpret_cast<const char*>(lParam));
  return 0;
}

// The ranges come first, and the distance from the first id is the zero-based position in the menu
// or tab row. False tells the caller that the command is not one of the view's.
bool CBaseView::OnCommand(unsigned id) {
  if (id >= ID_ADD_USER_STOCK_FIRST && id <= ID_ADD_USER_STOCK_LAST) {
    OnAddToUserStocks(static_cast<int>(id - ID_ADD_USER_STOCK_FIRST));
    return true;
  }
  if (id >= ID_ADD_USER_BLOCK_FIRST && id <= ID_ADD_USER_BLOCK_LAST) {
    OnAddToUserBlock(static_cast<int>(id - ID_ADD_USER_BLOCK_FIRST));
    return true;
  }
  if (id >= ID_TAB_ITEM_FIRST && id <= ID_TAB_ITEM_LAST) {
    SelectClass(-1, static_cast<int>(id - ID_TAB_ITEM_FIRST));
    return true;
  }
  StockEntry31 stock{};
  switch (id) {
    // Commands with a key of their own go through HandleKeyDown, so the objects see them just as
    // they see the real key.
    case ID_F10_DATA: HandleKeyDown(VK_F10, 0); return true;
    case ID_SH_INDEX: HandleKeyDown(VK_F3, 0); return true;
    case ID_SZ_INDEX: HandleKeyDown(VK_F4, 0); return true;
    case ID_QUOTE_LIST: frame_.OnWizardResult(2, "0"); return true;
    case ID_RANKING: OnRanking(); return true;
    case ID_MULTI_STOCK: OnMultiStock(); return true;
    case ID_BLOCK_PART_OF:
      GetCurStock(&stock);
      frame_.ShowBlockPartOf(stock);
      return true;
    case ID_SET_HOME_PAGE: SaveHomePage(); return true;
    case ID_GO_BACK:
      HandleKeyDown(VK_ESCAPE, 0);
      // A menu choice brings no key release, so the release is recorded by hand for ConsumeKeyUp.
      // The view still exists at this point because Escape only queues its closing.
      m_bKeyReleased = 1;
      return true;
    case ID_OPEN_HOME_PAGE: frame_.OpenHomePage(); return true;
    case ID_SAVE_IMAGE: OnSaveImage(); return true;
    case ID_USER_STOCK_SETTINGS: OnUserStockSettings(); return true;
    case ID_FULL_SCREEN: frame_.ToggleFullScreen(); return true;
    default: return false;
  }
}

// Each action must carry its command id as data. A menu closed without a choice gives 0.
unsigned CBaseView::TrackPopupMenu(QMenu& menu, const QPoint& globalPos) {
  QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toUInt() : 0;
}

// The callback is stored before the timer starts, so the first tick finds it. Setting a known id
// again replaces its callback.
void CBaseView::SetObjectTimer(unsigned id, int elapseMs, TimerProc proc) {
  m_TimerProcs[id] = proc;
  m_pWindow->SetTimer(id, elapseMs);
}

void CBaseView::KillObjectTimer(unsigned id) {
  m_pWindow->KillTimer(id);
  m_TimerProcs.erase(id);
}

void CBaseView::InvalidateArea(const RECT& rect) { update(platform::ToQRect(rect)); }

POINT CBaseView::GetCursorPos() const {
  const QPoint p = mapFromGlobal(QCursor::pos());
  return POINT{p.x(), p.y()};
}

void CBaseView::HandleLButtonDown(unsigned flags, int x, int y) {
  if (m_pRootObject && m_pRootObject->OnLButtonDown(flags, x, y)) return;
  if (CBaseObject* object = ObjectFromPoint(POINT{x, y})) object->OnLButtonDown(flags, x, y);
}

// The frame's function keys do not end the handling: the objects are still asked, and a key none
// of them takes goes on to the frame. The first visible object that takes a key stops it, and this
// includes Escape, which then does not leave the view.
void CBaseView::HandleKeyDown(unsigned key, unsigned flags) {
  m_nTicksAtLastKey = m_nKeyTicks;
  // The frame's keys come first, whatever the objects do with them.
  if (key == VK_F3) frame_.OpenIndexIntraday(3);
  if (key == VK_F4) frame_.OpenIndexIntraday(4);
  if (key == VK_F6) frame_.ShowQuoteBoard(1);
  if (key == VK_F12) frame_.OnTrade();
  for (CBaseObject* object : m_Objects)
    if (object->IsVisible() && object->OnKeyDown(key, flags)) return;
  if (key != VK_ESCAPE) {
    frame_.OnViewKeyDown(key, flags);
    return;
  }
  // Escape closes any view but the home view. It leaves the frame at once, but the closing is
  // queued: the widget deletes itself when closed, and this method and its callers are still using
  // it. A view in a window of its own closes itself, otherwise the window around it closes.
  if (frame_.GetHomeView() != this) {
    frame_.RemoveView(this);
    m_bDestroyed = true;
    QMetaObject::invokeMethod(this, [this] { window() == this ? close() : parentWidget()->close(); },
                              Qt::QueuedConnection);
  }
  // Runs for the home view too. The title is set from the stored one before the earlier view is
  // activated.
  if (CBaseView* previous = m_pPrevView.data()) {
    previous->raise();
    previous->setWindowTitle(QString::fromStdString(previous->m_strTitle));
    previous->Activate();
  }
}

// Takes the name between the first and second tab of the first 99 bytes: "1\tABC\t9" gives "ABC".
// The part before the first tab is not used but must not be empty. Returns 0 if no stock results
// from the text, and 1 once one is found, even if no view is opened for it.
int CBaseView::OnOpenStockText(const std::string& text) {
  const std::string limited = text.substr(0, 99);
  const std::size_t tab = limited.find('\t');
  if (tab == std::string::npos || tab == 0) return 0;
  std::string name = limited.substr(tab + 1);
  name = name.substr(0, name.find('\t'));
  if (name.empty()) return 0;
  const MarketDirectory& directory = GetDirectory();
  StockEntry31 stock{};
  directory.FindStockByNameInAll(stock, name);
  if (!IsStockSet(&stock)) return 0;
  // When the home view gets the text and the quote list is the active page, selecting the row
  // there is enough and no new view is opened.
  CBaseView* active = frame_.GetActiveView();
  if (frame_.GetHomeView() == this && active && active->GetPageMain() == kQuoteListPage &&
      frame_.SelectStockInHomeList(stock))
    return 1;
  ViewRequest request;
  if (!frame_.ChooseAnalysisView(request.kind, request.sub, stock)) return 1;
  // The whole class of the stock becomes the page list, so the new view can leaf through it. The
  // current stock is set afterwards, because it has to be in the list to be found.
  if (const StockTable* table = directory.GetStockTable(stock.key.market, stock.key.classCode))
    for (const StockEntry31& entry : table->GetStocks()) request.pages.AddStock(entry);
  request.pages.SetCurrentStock(stock.key);
  request.stocks.SetStocks({stock});
  frame_.OpenView(request);
  return 1;
}

unsigned CBaseView::MouseFlags(const QMouseEvent* event) {
  unsigned flags = 0;
  if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
  if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
  if (event->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// The order of adding is the order of drawing, of the hit test and of key handling. The view keeps
// only the pointer, so the object must live until it is removed. Null is ignored.
void CBaseView::AddObject(CBaseObject* object) {
  if (!object) return;
  m_Objects.push_back(object);
  object->SetOwner(this);
}

// Clearing the owner keeps the objects from calling a view that is going away. They are not
// deleted, and the root is left alone.
void CBaseView::RemoveAllObjects() {
  for (CBaseObject* object : m_Objects) object->SetOwner(nullptr);
  m_Objects.clear();
}

CBaseObject* CBaseView::ObjectFromPoint(POINT point) const {
  for (CBaseObject* object : m_Objects)
    if (object->IsVisible() == 1 && object->GetRect().Contains(point.x, point.y)) return object;
  return nullptr;
}

// Inside an MDI area the area must switch its active window; a view in its own window is activated
// directly and takes the focus.
void CBaseView::Activate() {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (frame && frame->mdiArea()) {
    frame->mdiArea()->setActiveSubWindow(frame);
    return;
  }
  activateWindow();
  setFocus();
}

void CBaseView::OnMdiActivate(bool active) {
  if (!active) return;
  setWindowTitle(QString::fromStdString(m_strTitle));
  int width = 0, height = 0;
  frame_.GetViewAreaSize(width, height);
  if (width > 0 && height > 0) resize(width, height);
  frame_.SetInfoCaption(m_strCaption);
  frame_.RepaintFrame();
  // Comes last, so data is requested once the view has its final size.
  Refresh();
}

// Reports a release once: the first call after it returns true and clears the flag, and further
// calls return false until the next release.
bool CBaseView::ConsumeKeyUp() {
  if (!m_bKeyReleased) return false;
  m_nTicksAtLastKey = m_nKeyTicks;
  m_bKeyReleased = 0;
  return true;
}

void CBaseView::SetSchemeChanged(bool allViews, bool redraw) {
  m_bSchemeChanged = 1;
  if (redraw) update();
  if (!allViews) return;
  // The inner calls pass false for all views, so each view marks itself and the recursion ends
  // there. They do not repaint either; those views reload their colours at their next paint.
  for (CBaseView* view : frame_.GetViews())
    if (view) view->SetSchemeChanged(false, false);
}

void CBaseView::OnSchemeChanged() {
  SetSchemeChanged(true, true);
  frame_.ReloadStatusBars();
}

// The table is replaced by this single stock, which Refresh then passes to the objects. The page
// list stays as it was.
void CBaseView::ShowStock(const StockEntry31* stock) {
  if (!stock) return;
  m_Stocks.SetStocks({*stock});
  Refresh();
}

void CBaseView::SetViewCursor(Qt::CursorShape shape) { setCursor(shape); }

bool CBaseView::GetQuoteRows(std::vector<int>&, int&, int&) { return false; }

// Tabs with a key up to 128 open the ranking by tab and sub-item. Higher keys, and views without
// tabs, go by the market and class of the current stock. A tab without a key does nothing.
void CBaseView::OnRanking() {
  CTabObjEx* tabs = GetMarketTabs();
  if (tabs) {
    const int tab = tabs->GetCurTab();
    std::uint8_t key = 0;
    if (!tabs->GetTabKey(key, tab)) return;
    if (key <= 128) {
      frame_.OpenRanking(tab, tabs->GetCurSubItem());
      return;
    }
  }
  StockEntry31 stock{};
  GetCurStock(&stock);
  frame_.OpenRankingForKey(stock.key.market, stock.key.classCode);
}

void CBaseView::OnMultiStock() {
  ViewRequest request;
  request.kind = kMultiStockView;
  request.sub = -1;
  std::vector<int> rows;
  int firstRow = 0, selectedRow = 0;
  if (GetQuoteRows(rows, firstRow, selectedRow)) {
    for (int index : rows) {
      // Rows outside the table are skipped, so a stale row number cannot read past its end.
      if (index < 0 || index >= m_Stocks.GetCount()) continue;
      request.pages.AddStock(m_Stocks.GetStocks()[index]);
    }
    request.pages.SetCurrentIndex(firstRow + selectedRow);
  } else {
    request.pages = m_PageList;
  }
  frame_.OpenView(request);
}

bool CBaseView::AddCurrentStockTo(std::uint8_t kind, int n, bool sort) {
  StockEntry31 stock{};
  GetCurStock(&stock);
  const CUserStocks::AddResult result =
      CUserStocks(frame_.GetProgramFolder(), GetDirectory()).AddToBlock(kind, n, stock, sort);
  // A stock listed already is no news; a list that could not be written is.
  if (result == CUserStocks::AddResult::kSaveFailed)
    platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, platform::MB_ICONWARNING);
  // True means the list really changed. A stock already listed and a failed save both give false,
  // so OnAddToUserStocks does not reload the home list for them.
  return result == CUserStocks::AddResult::kAdded;
}

void CBaseView::OnAddToUserStocks(int n) {
  const bool sort = CConfigIni(frame_.GetProgramFolder()).GetUserStockCodeSort() != 0;
  if (AddCurrentStockTo(kUserListUserBlocks, n, sort)) frame_.ReloadHomeUserStocks();
}

void CBaseView::OnAddToUserBlock(int n) { AddCurrentStockTo(kUserListBlocks, n, false); }

void CBaseView::OnUserStockSettings() {
  if (frame_.EditUserStocks(kUserStockCategory)) frame_.ReloadHomeUserStocks();
}

namespace {

// The save-as dialog: asks before overwriting; suffix empty adds none. A
// name that is only an extension is refused with a box.
bool AskSavePath(QWidget* parent, const std::string& defaultName, const QString& filter, const QString& suffix,
                 std::string& chosen) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(suffix);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  dialog.selectFile(QString::fromStdString(defaultName));
  platform::UseDefaultLocaleDates(dialog);
  return platform::ExecSaveDialog(dialog, chosen);
}

}  // namespace

bool CBaseView::AskPicturePath(const std::string& defaultName, std::string& chosen) {
  return AskSavePath(this, defaultName, QStringLiteral("位图文件 (*.bmp)"), QStringLiteral("bmp"), chosen);
}

// No suffix is passed, so a name typed without an extension stays that way, unlike in
// AskPicturePath.
bool CBaseView::AskSaveFileName(const std::string& defaultName, const std::string& filter, std::string& chosen) {
  return AskSavePath(this, defaultName, QString::fromStdString(filter), QString(), chosen);
}

void CBaseView::OpenDocument(const std::string& path) { platform::OpenDocument(path); }

bool CBaseView::SaveHomePage() {
  StockEntry31 stock{};
  GetCurStock(&stock);
  if (CConfigIni(frame_.GetProgramFolder()).SetHomePage(m_nPageIndex[0], m_nPageIndex[1], stock)) return true;
  platform::MessageBox(this, "首页设置无法保存到config.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

// Only notes the request: the picture is written after the next paint, which update() brings
// about. Cancelling the dialog changes nothing.
void CBaseView::OnSaveImage() {
  StockEntry31 stock{};
  GetCurStock(&stock);
  std::string chosen;
  if (!AskPicturePath(DefaultPictureName(stock, GetTitle()), chosen)) return;
  m_strPicturePath = PicturePathOf(chosen);
  m_bSavePicture = 1;
  update();
}

void CBaseView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  DrawObjects(painter, event->rect());
}

void CBaseView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_pRootObject) PlaceRoot();
}

void CBaseView::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    HandleLButtonDown(MouseFlags(event), p.x(), p.y());
  } else if (event->button() == Qt::RightButton) {
    CBaseObject* object = ObjectFromPoint(POINT{p.x(), p.y()});
    // A right click that an object takes ends here. Otherwise it goes on to the base class, as
    // left clicks do in either case.
    if (object && object->OnRButtonDown(MouseFlags(event), p.x(), p.y())) return;
  }
  QWidget::mousePressEvent(event);
}

void CBaseView::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    if (CBaseObject* object = ObjectFromPoint(POINT{p.x(), p.y()}))
      object->OnLButtonUp(MouseFlags(event), p.x(), p.y());
  QWidget::mouseReleaseEvent(event);
}

void CBaseView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton)
    if (CBaseObject* object = ObjectFromPoint(POINT{p.x(), p.y()}))
      object->OnLButtonDblClk(MouseFlags(event), p.x(), p.y());
  QWidget::mouseDoubleClickEvent(event);
}

void CBaseView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // The cursor: the root's bars first, then the object under the point.
  bool cursorSet = m_pRootObject && m_pRootObject->OnSetCursor(p.x(), p.y());
  if (!cursorSet)
    if (CBaseObject* object = ObjectFromPoint(POINT{p.x(), p.y()})) cursorSet = object->OnSetCursor(p.x(), p.y());
  if (!cursorSet) unsetCursor();
  const unsigned flags = MouseFlags(event);
  // Moves go to the visible objects in turn, even those not under the pointer, until one takes the
  // move. An object can therefore follow a drag beyond its own rectangle.
  for (CBaseObject* object : m_Objects)
    if (object->IsVisible() && object->OnMouseMove(flags, p.x(), p.y())) break;
}

void CBaseView::keyPressEvent(QKeyEvent* event) {
  const unsigned key = VirtualKeyOf(event->key());
  const bool alt = event->modifiers() & Qt::AltModifier;
  // The cast recognises a key that has come back. Alt is still set in it, so without this test it
  // would be posted again without end. Ctrl+Alt combinations are handled at once.
  if (key != 0 && alt && !(event->modifiers() & Qt::ControlModifier) && !dynamic_cast<SystemKeyEvent*>(event)) {
    // A system key comes back as a plain key press after the events
    // already queued; Alt is still held then, and the objects see it so
    // (Alt+M of the quote list and the charts).
    QCoreApplication::postEvent(this, new SystemKeyEvent(QEvent::KeyPress, event->key(), event->modifiers()));
    return;
  }
  if (key != 0) HandleKeyDown(key, KeyFlags(event->modifiers()));
  // Still valid after Escape, since the closing is only queued.
  ForwardTypedChar(event);
}

void CBaseView::ForwardTypedChar(const QKeyEvent* event) {
  // Characters typed without Alt and Ctrl go to the keyboard wizard, also
  // those of keys that have no virtual-key code here (".") and of keys
  // whose key-down a view keeps for itself.
  if (event->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) return;
  const QString text = event->text();
  // Enter, Escape and Tab also carry a text, but a control character below 0x20, and are held
  // back; a space passes.
  if (!text.isEmpty() && text.front().unicode() >= 0x20) frame_.OnViewChar(text.toStdString());
}

void CBaseView::keyReleaseEvent(QKeyEvent* event) {
  m_bKeyReleased = 1;
  QWidget::keyReleaseEvent(event);
}

void CBaseView::closeEvent(QCloseEvent* event) {
  Destroyed();
  QWidget::closeEvent(event);
}

// Can run after Escape has already removed the view, so the frame is told only if the flag is not
// yet set. Setting it also keeps the destructor from removing the view again.
void CBaseView::Destroyed() {
  RemoveAllObjects();
  if (!m_bDestroyed) frame_.RemoveView(this);
  m_bDestroyed = true;
}
