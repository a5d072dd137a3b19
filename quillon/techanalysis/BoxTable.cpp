/*
 * Paints the values of one bar as a bordered column of caption and value pairs. ShowValues copies
 * the record and invalidates the box; Draw later formats every row from that copy, so the caller's
 * record need not outlive the call. Type and period play no part in the drawing.
 */
#include "quillon/techanalysis/BoxTable.h"

#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

CBoxTable::CBoxTable(CObjectHost* owner, const StockEntry31* stock, int type) : CBaseObject(owner, stock), type_(type) {
  std::snprintf(m_szClassName, sizeof(m_szClassName), "CBoxTable");
}

void CBoxTable::ShowValues(const BarValueRecord& values) {
  values_ = values;
  Invalidate(true);
}

void CBoxTable::Draw(platform::Dc* dc, const RECT* clip) {
  CBaseObject::Draw(dc, clip);
  if (dc == nullptr || !m_bVisible || m_rect.IsEmpty()) return;
  dc->FillSolidRect(m_rect, GetSchemeColor(0));
  dc->SelectPen(QPen(platform::ToQColor(GetSchemeColor(53))));
  dc->SelectBrush(Qt::NoBrush);
  dc->Rectangle(m_rect);
  // The rows are rebuilt on each paint, and their order here is their order on screen. In the two
  // percent rows "%%" prints the percent sign itself.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"时间", FormatDateSlashed(values_.date)},
      {"开盘", platform::Printf("%.2f", values_.open)},
      {"最高", platform::Printf("%.2f", values_.high)},
      {"最低", platform::Printf("%.2f", values_.low)},
      {"收盘", platform::Printf("%.2f", values_.close)},
      {"成交量", platform::Printf("%.0f", values_.volume)},
      {"成交额", platform::Printf("%.0f", values_.amount)},
      {"涨幅", platform::Printf("%.2f%%", values_.changePercent)},
      {"振幅", platform::Printf("%.2f%%", values_.amplitudePercent)},
  };
  const QFont oldFont = dc->SelectFont(GetSchemeQFont(1));
  dc->SetBkMode(platform::TRANSPARENT);
  // Each row takes two lines, the caption above its value, so nine rows split the height by 18:
  // 360 pixels give 20 a line, while 180 would give 10 and is raised to 12.
  const int rowHeight = std::max(12, m_rect.Height() / static_cast<int>(rows.size() * 2));
  int y = m_rect.top + 2;
  for (const auto& row : rows) {
    RECT label{m_rect.left + 2, y, m_rect.right - 2, y + rowHeight};
    dc->SetTextColor(GetSchemeColor(8));
    dc->DrawText(row.first, label, platform::DT_LEFT | platform::DT_SINGLELINE);
    RECT value{m_rect.left + 2, y + rowHeight, m_rect.right - 2, y + 2 * rowHeight};
    dc->SetTextColor(GetSchemeColor(11));
    dc->DrawText(row.second, value, platform::DT_RIGHT | platform::DT_SINGLELINE);
    y += 2 * rowHeight;
  }
  // Puts back the font that was selected before the rows were drawn.
  dc->SelectFont(oldFont);
}
