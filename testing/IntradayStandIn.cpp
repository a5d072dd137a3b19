/*
 * Paints two framed panes with a small label in the first, and counts the minute and trace replies
 * it is handed. CalcLayout has to run before Draw, since it places the splitter and the label that
 * Draw paints. Owner and colour changes are passed on to both child objects.
 */
#include "testing/IntradayStandIn.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/uikit/FontColor.h"

#include <cstring>

CIntradayStandIn::CIntradayStandIn(CObjectHost* owner)
    : CBaseObject(owner, nullptr), m_Layout(owner), m_Label(owner) {
  std::strcpy(m_szClassName, "CIntradayStandIn");
  m_Layout.SetPanes(0, 2);
  m_Layout.SetPaneInfo(0, CSplitter::kPaneRest, 0, 40);
  m_Layout.SetPaneInfo(1, CSplitter::kPanePercent | CSplitter::kPaneDraggable | 30, 0, 20);
  ReloadColors();
}

int CIntradayStandIn::OnQuickTrade(const std::string& code) { return code == "21" || code == "23" ? 1 : 0; }

void CIntradayStandIn::SetOwner(CObjectHost* owner) {
  CBaseObject::SetOwner(owner);
  m_Layout.SetOwner(owner);
  m_Label.SetOwner(owner);
}

void CIntradayStandIn::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  m_Layout.MoveTo(&m_rect);
  // Must follow MoveTo and precede GetPaneRect, as the label is placed from pane 0.
  m_Layout.LayoutPanes();
  RECT price;
  m_Layout.GetPaneRect(0, &price);
  // 60 by 16 pixels, 2 in from the pane's corner: a pane at 100, 50 gives 102, 52, 162, 68.
  const RECT label{price.left + 2, price.top + 2, price.left + 62, price.top + 18};
  m_Label.SetLabel(&label, "09:30", 1, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
}

void CIntradayStandIn::ReloadColors() {
  m_crFrame = SchemeColor(kColourFrame);
  m_crText = SchemeColor(8);
  m_Layout.ReloadColors();
  m_Label.ReloadColors();
  CBaseObject::ReloadColors();
}

void CIntradayStandIn::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (!dc) return;
  m_Layout.Draw(dc, clip);
  // The old pen and brush are put back after the loop, before the label draws.
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(m_crFrame)));
  const QBrush oldBrush = dc->SelectBrush(Qt::NoBrush);
  for (int i = 0; i < m_Layout.GetPaneCount(); ++i) {
    RECT pane;
    if (m_Layout.GetPaneRect(i, &pane)) dc->Rectangle(pane);
  }
  dc->SelectBrush(oldBrush);
  dc->SelectPen(oldPen);
  if (m_Label.IsVisible()) m_Label.Draw(dc, clip);
}

void CIntradayStandIn::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The type takes two bytes at offset 2, so a shorter packet cannot be read and is ignored.
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_MINUTE || type == HQ_HISMINUTE || type == HQ_TRACE) ++m_nReplies;
}
