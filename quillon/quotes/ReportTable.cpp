/*
 * Keeps a grid whose focus is a single style bit: a press inside sets it, a press outside clears
 * it, a double click acts only while it is set, and drawing then adds an inverted rectangle over
 * the finished grid.
 */
#include "quillon/quotes/ReportTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/objects/ObjectHost.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstring>
#include <vector>

namespace {

constexpr int kReportFont = 8;

}  // namespace

CReportTable::CReportTable(CObjectHost* owner, StockEntry31 stock) : CTable(owner, stock) {
  std::strcpy(m_szClassName, "CReportTable");
  Create(kReportStyle);
  SetFont(SchemeFont(kReportFont));
}

int CReportTable::SetFocused(bool focused) {
  if (focused != IsFocused()) {
    SetStyleBit(kTableFocus, focused);
    Invalidate(true);
  }
  return focused ? 1 : 0;
}

void CReportTable::GetSelectedCode(std::string& out) const {
  if (GetRowCount() <= 0 || GetCurSel() < 0) return;
  std::vector<std::string> texts;
  // The selection counts from the top visible row, so top row 5 with selection 2 reads row 7.
  if (GetRowText(GetTopRow() + GetCurSel(), texts) < 0 || texts.empty()) return;
  out = texts.front();
}

void CReportTable::ReloadColors() {
  CTable::ReloadColors();
  SetFont(SchemeFont(kReportFont));
}

int CReportTable::OnLButtonDown(unsigned flags, int x, int y) {
  const bool inside = x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
  // Runs before the early return, because a press elsewhere must take the focus away.
  SetFocused(inside);
  if (!inside) return 0;
  return CTable::OnLButtonDown(flags, x, y);
}

int CReportTable::OnLButtonDblClk(unsigned, int, int) {
  if (!IsFocused()) return 0;
  if (m_pOwner) {
    if (QWidget* window = m_pOwner->GetHostWindow()) {
      // sendEvent delivers before it returns, so an event on the stack lives long enough.
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(window, &enter);
    }
  }
  return 1;
}

void CReportTable::Draw(platform::Dc* dc, const RECT* clip) {
  CTable::Draw(dc, clip);
  if (!dc || !m_bVisible || !IsFocused()) return;
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(m_crFrame)));
  const QBrush oldBrush = dc->SelectBrush(Qt::NoBrush);
  // R2_NOT inverts the pixels beneath, so the grid has to be drawn first; a second pass over the
  // same pixels would erase the rectangle.
  const int rop = dc->SetROP2(platform::R2_NOT);
  dc->Rectangle(RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1});
  dc->SetROP2(rop);
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
}
