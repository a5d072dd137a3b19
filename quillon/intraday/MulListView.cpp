/*
 * Lays small intraday charts out in a square grid and steers them by key, click and wheel. Setup
 * fills the base's page list first, then makes the charts from its current page, then builds a
 * splitter of rows holding one splitter per row. Cell rectangles are worked out from those
 * splitters on demand, both for placing charts and for hit tests. Nearly all input ends in
 * HandleKeyDown, which either turns the page and hands the charts new stocks, changes the grid,
 * opens a stock, or moves the current cell.
 */
#include "quillon/intraday/MulListView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr char kCaption[] = "多股同列";
constexpr char kKeyHint[] =
    "←→↑↓, Tab/Shift + Tab切换子图; PageUp/PageDown翻页; Alt + M/Enter/双击进入分时走势; Alt+2/3切换2/3图;";

// n panes along a splitter: the first takes the rest, the others 100 / n
// percent each.
void SetEqualPanes(CSplitter& splitter, int orientation, int n) {
  splitter.SetPanes(orientation, n);
  splitter.SetPaneInfo(0, CSplitter::kPaneRest, 0, 0);
  // Integer division leaves the remainder to pane 0: with n = 3 the others get 33 percent each and
  // the first keeps 34.
  for (int pane = 1; pane < n; ++pane)
    splitter.SetPaneInfo(pane, CSplitter::kPanePercent | static_cast<std::uint32_t>(100 / n), 0, 0);
}

// Posted events wait for the event loop, and Qt deletes them after delivery, so each must be a
// fresh heap object.
void PostKey(QObject* target, int key) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
}

}  // namespace

CMulListView::CMulListView(MainFrameServices& frame, QWidget* parent) : CBaseView(frame, parent), rows_(this) {
  m_nListType = kKind;
}

CMulListView::~CMulListView() {
  // The object list holds plain pointers to charts owned by charts_, so it is emptied before they
  // are destroyed.
  RemoveAllObjects();
  cells_.clear();
  charts_.clear();
}

void CMulListView::OnInitialUpdate(const StockTable* stocks, const StockList* pages) {
  CBaseView::OnInitialUpdate(stocks, pages);
  // The title names the view; the info bar shows its keys.
  m_strTitle = kCaption;
  setWindowTitle(QString::fromUtf8(kCaption));
  m_strCaption = kKeyHint;
  GetFrame().SetInfoCaption(m_strCaption);
  CreateCharts();
  BuildGrid();
  Refresh();
}

// May return fewer entries than there are cells, as on the last page, so callers compare with
// page.size() before indexing.
std::vector<StockEntry31> CMulListView::Page() const {
  std::vector<StockEntry31> page;
  m_PageList.CopyPage(page, CellCount());
  return page;
}

void CMulListView::CreateCharts() {
  const std::vector<StockEntry31> page = Page();
  charts_.clear();
  for (int cell = 0; cell < CellCount(); ++cell) {
    // Cells beyond the end of the page still get a chart, with an empty stock, so charts_ has an
    // entry for each cell.
    const StockEntry31 stock = cell < static_cast<int>(page.size()) ? page[static_cast<size_t>(cell)] : StockEntry31{};
    auto chart = std::make_unique<CChartStockTrend>(this, this, stock, 1);
    AddObject(chart->GetPricePane());
    AddObject(chart->GetVolumePane());
    AddObject(chart.get());
    // The move comes last because it leaves chart null, and the lines above still need it.
    charts_.push_back(std::move(chart));
  }
}

void CMulListView::BuildGrid() {
  SetEqualPanes(rows_, 0, grid_);
  cells_.clear();
  for (int row = 0; row < grid_; ++row) {
    auto cell = std::make_unique<CSplitter>(this);
    SetEqualPanes(*cell, 1, grid_);
    rows_.SetPaneObject(row, cell.get());
    cells_.push_back(std::move(cell));
  }
  SetRootObject(&rows_);
}

// Splits the index into row and column, then intersects the row's pane with the column's pane in
// that row's splitter. In a 3 x 3 grid cell 5 is row 1, column 2. The size test comes first so
// that cells_ is not indexed before the grid is built; a failed lookup gives an empty rectangle.
RECT CMulListView::GetCellRect(int cell) const {
  RECT row{}, column{};
  const int r = cell / grid_, c = cell % grid_;
  if (r >= static_cast<int>(cells_.size()) || !rows_.GetPaneRect(r, &row) ||
      !cells_[static_cast<size_t>(r)]->GetPaneRect(c, &column))
    return RECT{};
  return RECT{std::max(row.left, column.left), std::max(row.top, column.top), std::min(row.right, column.right),
              std::min(row.bottom, column.bottom)};
}

void CMulListView::LayoutCharts() {
  // Both limits matter: a 2 x 2 grid has 4 cells while charts_ may still hold 9.
  for (int cell = 0; cell < CellCount() && cell < static_cast<int>(charts_.size()); ++cell)
    charts_[static_cast<size_t>(cell)]->SetChartRect(GetCellRect(cell), true);
}

void CMulListView::OnLayoutChanged() {
  // Charts are placed at once and again after the next draw, which picks up pane rectangles that
  // change while drawing.
  layoutPending_ = true;
  LayoutCharts();
}

void CMulListView::OnAfterDraw() {
  if (!layoutPending_) return;
  LayoutCharts();
  // Cleared after the layout, so a layout change raised by placing the charts does not ask for yet
  // another pass.
  layoutPending_ = false;
}

void CMulListView::RelayoutView() { SetRootObject(&rows_); }

void CMulListView::SetGridSize(int n) {
  if (n == grid_ || n < 2 || n > kMaxGrid) return;
  // Must be set before the loop, since CellCount() reads it. Going from 3 to 2 hides charts 4 to 8
  // but keeps them alive for a later return to 3; current cell 3 stays, while 4 or more falls back
  // to 0.
  grid_ = n;
  for (int cell = 0; cell < static_cast<int>(charts_.size()); ++cell)
    charts_[static_cast<size_t>(cell)]->SetVisible(cell < CellCount() ? 1 : 0);
  if (current_ >= CellCount()) current_ = 0;
  BuildGrid();
  update();
}

void CMulListView::PushStock() { PushPage(); }

void CMulListView::PushPage() {
  const std::vector<StockEntry31> page = Page();
  m_Stocks.SetStocks(page);
  // Runs over hidden charts too, so those past the page lose their old stock.
  for (size_t cell = 0; cell < charts_.size(); ++cell)
    charts_[cell]->SetStock(cell < page.size() ? page[cell] : StockEntry31{});
}

void CMulListView::GetCurStock(StockEntry31* out) {
  // Leaves *out untouched when there is no current chart, so callers clear it beforehand.
  if (!out || current_ < 0 || current_ >= static_cast<int>(charts_.size())) return;
  *out = charts_[static_cast<size_t>(current_)]->GetStock();
}

void CMulListView::SendTrendRequest(std::vector<std::uint8_t>& body, bool useCache) {
  GetFrame().SendRequest(body, useCache);
}

void CMulListView::DrawObjects(QPainter& target, const QRect& clipBox) {
  // The charts are drawn first, because the inverted frame depends on the pixels already there.
  CBaseView::DrawObjects(target, clipBox);
  const RECT cell = GetCellRect(current_);
  if (cell.IsEmpty()) return;
  // The current cell's frame inverts the pixels under it.
  target.save();
  target.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  target.setPen(QPen(Qt::white, 2));
  target.setBrush(Qt::NoBrush);
  // The inset of 1 keeps the two-pixel pen inside the cell, off its neighbours.
  target.drawRect(QRect(cell.left + 1, cell.top + 1, cell.Width() - 2, cell.Height() - 2));
  target.restore();
}

void CMulListView::SetCurrentCell(int cell) {
  if (cell == current_) return;
  current_ = cell;
  update();
}

void CMulListView::HandleLButtonDown(unsigned flags, int x, int y) {
  CBaseView::HandleLButtonDown(flags, x, y);
  for (int cell = 0; cell < CellCount(); ++cell) {
    if (!GetCellRect(cell).Contains(x, y)) continue;
    SetCurrentCell(cell);
    return;
  }
}

void CMulListView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base passes the double click on as a press, which makes the cell
  // under it current.
  CBaseView::mouseDoubleClickEvent(event);
  // Takes the same path as Enter, which acts on the cell the press has just chosen.
  if (event->button() == Qt::LeftButton) HandleKeyDown(VK_RETURN, 0);
}

void CMulListView::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // One wheel event turns one page however large its delta; a purely horizontal turn has a delta
  // of 0 and posts nothing.
  if (delta != 0) PostKey(this, delta < 0 ? Qt::Key_PageDown : Qt::Key_PageUp);
  event->accept();
}

void CMulListView::keyPressEvent(QKeyEvent* event) {
  // Alt with 2, 3 or M is the view's own; the base turns other Alt keys
  // into plain ones.
  const Qt::KeyboardModifiers held = event->modifiers();
  const int key = event->key();
  if ((held & Qt::AltModifier) && !(held & Qt::ControlModifier) &&
      (key == Qt::Key_2 || key == Qt::Key_3 || key == Qt::Key_M)) {
    // Qt's codes for these keys equal the characters '2', '3' and 'M', which is what HandleKeyDown
    // compares against.
    HandleKeyDown(static_cast<unsigned>(key), kKeyAlt);
    return;
  }
  CBaseView::keyPressEvent(event);
}

void CMulListView::OpenCurrentStock() {
  StockEntry31 stock{};
  GetCurStock(&stock);
  if (!IsStockSet(&stock)) return;
  ViewRequest request;
  if (!GetFrame().ChooseAnalysisView(request.kind, request.sub, stock)) return;
  // The request carries the single stock to show, plus the whole list for paging there.
  request.stocks.SetStocks({stock});
  request.pages = m_PageList;
  GetFrame().OpenView(request);
}

// Cases that break go on to the wrapping and SetCurrentCell below; cases that return leave the
// current cell alone.
void CMulListView::HandleKeyDown(unsigned key, unsigned flags) {
  const int cells = CellCount();
  const bool ctrl = (flags & kKeyControl) != 0;
  const bool alt = (flags & kKeyAlt) != 0;
  int cell = current_;
  switch (key) {
    case VK_TAB:
      cell += (flags & kKeyShift) ? -1 : 1;
      break;
    case VK_ESCAPE:
      // Queued so that closing happens after this handler has returned, not while the view is
      // still working on the key.
      QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
      return;
    case VK_PRIOR:
      // On the first page PageBack fails and nothing is reloaded; paging back does not wrap.
      if (ctrl || !m_PageList.PageBack(cells)) return;
      PushPage();
      RequestData(true);
      GetFrame().SubscribeQuotes();
      update();
      break;
    case VK_NEXT:
      if (ctrl) break;
      // Past the last page it starts over: 20 stocks in 9 cells give start indices 0, 9, 18, then
      // 0.
      if (!m_PageList.PageForward(cells)) m_PageList.ResetToFirst();
      PushPage();
      RequestData(true);
      GetFrame().SubscribeQuotes();
      update();
      break;
    case VK_LEFT:
      --cell;
      break;
    case VK_RIGHT:
      ++cell;
      break;
    case VK_UP:
      // Up and Down stop at the edge rows instead of wrapping: from cell 1 of a 3 x 3 grid, 1 - 3
      // is negative, so it stays.
      if (cell - grid_ >= 0) cell -= grid_;
      break;
    case VK_DOWN:
      if (cell + grid_ < cells) cell += grid_;
      break;
    case VK_RETURN:
      OpenCurrentStock();
      return;
    default:
      if (alt && (key == '2' || key == '3')) {
        SetGridSize(static_cast<int>(key - '0'));
        // SetGridSize may have reset current_, so the copy taken at the top is read again. The old
        // count in cells does no harm, as current_ is below both the old and the new count.
        cell = current_;
        break;
      }
      if (alt && (key == 'M' || key == 'm')) {
        OpenCurrentStock();
        return;
      }
      // The current chart is offered the key first; the base sees it only if the chart declines.
      if (current_ >= 0 && current_ < static_cast<int>(charts_.size()) &&
          charts_[static_cast<size_t>(current_)]->OnKeyDown(key, flags))
        return;
      CBaseView::HandleKeyDown(key, flags);
      return;
  }
  // Tab and the arrows wrap round the grid.
  if (cell >= cells) cell = 0;
  // With 9 cells, Right from 8 gives 9 and lands on 0, and Left from 0 gives -1 and lands on 8.
  if (cell < 0) cell = cells - 1;
  SetCurrentCell(cell);
}
