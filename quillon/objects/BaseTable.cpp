/*
 * Draws tables of captioned values and turns market figures into their texts. CBaseTable keeps the
 * items, the font and colours, and the units derived from the stock; where an item lies comes from
 * GetItemRects, which CBoxTable answers with a caption strip above a value strip. SetType fixes
 * the order of the items and ShowValues fills them by position, so the two must be changed
 * together. ReloadColors loads the font and colours that Draw uses, and SetStock the decimals and
 * volume unit that ShowValues formats with.
 */
#include "quillon/objects/BaseTable.h"

#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/market/settings/SharedHelpers.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/SchemeFonts.h"
#include "quillon/objects/GridColProp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

enum : int {
  kBoardFont = 3,  // "报价牌"
  kColourBack = 0,
  kColourBoard = 31,
  kColourCaption = 33,
  kColourHot = 36,
  kColourVolume = 40,
  kColourAmount = 41,
  kColourTime = 42,
  kColourSeparator = 53,
};

// A COLORREF holds blue in its high byte, so this is red 255, green 255, blue 192.
constexpr COLORREF kLightYellow = 0xC0FFFF;

// The sign of value against reference; none when equal without decimals.
template <typename T>
std::string SignOf(T value, T reference, int decimals) {
  if (value > reference) return "+";
  if (value < reference) return "-";
  return decimals > 0 ? "=" : "";
}

using platform::Printf;

// An amount in units of ten thousand: whole from 1000000 on, else with two
// decimals.
std::string AmountText(double amount) {
  // The whole form is cut, not rounded: 1234567 gives 123, while 12345 takes the other branch and
  // gives 1.23.
  if (amount >= 1000000) return Printf("%d", static_cast<int>(amount / 10000));
  return Printf("%.2f", amount / 10000);
}

}  // namespace

// The sign compares the undivided figures: 1234 against 1200 with divisor 100 and 2 decimals gives
// +12.34. Negative decimals are a width to pad with zeros: 93000 with -8 gives 00093000, without a
// sign when the reference is equal. Zero becomes the empty mark before any of this.
std::string FormatSignedInt(std::int32_t value, std::int32_t reference, std::int32_t divisor, int decimals) {
  if (value == 0) return std::string(kEmptyCellMark);
  std::string text = SignOf(value, reference, decimals);
  if (decimals < 0)
    text += Printf("%0*ld", -decimals, static_cast<long>(value / divisor));
  else if (decimals == 0)
    text += Printf("%ld", static_cast<long>(value / divisor));
  else
    text += Printf("%.*f", decimals, static_cast<double>(value) / divisor);
  return text;
}

std::string FormatSignedDouble(double value, double reference, double divisor, int decimals) {
  if (value == 0) return std::string(kEmptyCellMark);
  std::string text = SignOf(value, reference, decimals);
  // Padding cuts the quotient to a whole number, while zero decimals round it: 2.7 compared with
  // itself gives 002 for -3 but 3 for 0.
  if (decimals < 0)
    text += Printf("%0*ld", -decimals, static_cast<long>(value / divisor));
  else if (decimals == 0)
    text += Printf("%.0f", value / divisor);
  else
    text += Printf("%.*f", decimals, value / divisor);
  return text;
}

// The price decides, not the figure in text: a volume beside a price of 0 is replaced by the mark
// too.
std::string PriceFigure(double price, std::string text) {
  return price != 0 ? text : std::string(kEmptyCellMark);
}

// ---- CBaseTable ---------------------------------------------------------

CBaseTable::CBaseTable(CObjectHost* owner, StockEntry31 stock) : CBaseObject(owner, &stock) {
  // Runs after the base constructor has set its own name, so the name of the most derived class is
  // the one that stays.
  std::strcpy(m_szClassName, "CBaseTable");
}

void CBaseTable::ReloadColors() {
  CBaseObject::ReloadColors();
  // Draw works with these copies, so a changed scheme shows in them only after this call.
  m_Font = SchemeFont(kBoardFont);
  m_crBack = SchemeColor(kColourBack);
  m_crBoard = SchemeColor(kColourBoard);
  m_crCaption = SchemeColor(kColourCaption);
  m_crHot = SchemeColor(kColourHot);
}

void CBaseTable::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  m_nPriceDecimals = GetPriceDecimals(m_Stock.flags);
  m_fVolumeUnit = static_cast<float>(m_Stock.GetVolumeUnit());
  m_fRefPrice = m_Stock.prevClose;
  // The old figures belong to the previous stock, so they are blanked until new ones are set.
  for (CTableCellProp& item : m_Items) item.m_strValue = kEmptyCellMark;
}

void CBaseTable::AddItem(std::string_view caption, int numberFormat, int flags, COLORREF colour, int valueFormat) {
  m_Items.emplace_back(caption, numberFormat, flags, colour, valueFormat);
}

// Compares whole captions byte for byte, inner spaces included, and gives the first match or null.
// The pointer is good only until the list of items changes.
CTableCellProp* CBaseTable::FindItem(std::string_view caption) {
  for (CTableCellProp& item : m_Items)
    if (item.m_strCaption == caption) return &item;
  return nullptr;
}

void CBaseTable::SetItemColor(std::string_view caption, COLORREF colour) {
  if (CTableCellProp* item = FindItem(caption)) item->m_crValue = colour;
}

void CBaseTable::SetTexts(std::span<const std::string_view> texts) {
  // The shorter list decides: surplus texts are dropped, and items without a text keep their
  // value.
  const std::size_t count = std::min(texts.size(), m_Items.size());
  for (std::size_t i = 0; i < count; ++i) m_Items[i].m_strValue.assign(texts[i]);
}

void CBaseTable::DrawItemValue(platform::Dc& dc, const CTableCellProp& item, RECT value) const {
  // With a number format the colour follows the sign colours of the scheme; the item's own colour
  // serves plain values only.
  if (item.m_nNumberFormat != 0) {
    DrawSignedValue(dc, value, static_cast<unsigned>(item.m_nValueFormat), item.m_strValue,
                    static_cast<unsigned>(item.m_nNumberFormat), GetSignColours(GetScheme()));
    return;
  }
  dc.SetTextColor(item.m_crValue);
  // Only a text of exactly 0 is replaced by the mark; 0.00 is drawn as it stands.
  if (item.m_strValue == "0")
    dc.DrawText(std::string(kEmptyCellMark), value, static_cast<unsigned>(item.m_nValueFormat));
  else
    dc.DrawText(item.m_strValue, value, static_cast<unsigned>(item.m_nValueFormat));
}

void CBaseTable::Draw(platform::Dc* dc, const RECT* clip) {
  if (!m_bVisible) return;
  const QFont oldFont = dc->SelectFont(m_Font);
  // May run CalcLayout, which measures with the selected font and can change m_rect, so it comes
  // after the font is selected and before the rectangle is first used.
  CBaseObject::Draw(dc, clip);
  dc->FillSolidRect(RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom}, m_crBack);
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(SchemeColor(kColourSeparator)), 2));
  if (m_bFrame) {
    // Without a brush the call draws only the outline and keeps the background just filled.
    const QBrush oldBrush = dc->SelectBrush(Qt::NoBrush);
    dc->Rectangle(RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1});
    dc->SelectBrush(oldBrush);
  }
  const COLORREF oldText = dc->GetTextColor();
  int shown = 0;
  for (const CTableCellProp& item : m_Items) {
    if (!(item.m_nFlags & kItemShown)) continue;
    RECT caption, value;
    GetItemRects(caption, value, shown);
    // Positions count shown items only, both for the hot item and for GetItemRects: with the first
    // item hidden, hot item 0 is the second in the list.
    if (shown == m_nHotItem) dc->FillSolidRect(value, m_crHot);
    ++shown;
    if (item.m_nFlags & kItemSeparator) {
      dc->MoveTo(caption.left, caption.bottom);
      dc->LineTo(value.right, value.bottom);
    }
    if (!(item.m_nFlags & kItemNoCaption)) {
      dc->SetTextColor(m_crCaption);
      dc->DrawText(item.m_strCaption, caption, static_cast<unsigned>(m_nCaptionFormat));
    }
    DrawItemValue(*dc, item, value);
  }
  dc->SetTextColor(oldText);
  dc->SelectPen(oldPen);
  dc->SelectFont(oldFont);
}

// ---- CBoxTable ----------------------------------------------------------

CBoxTable::CBoxTable(CObjectHost* owner, StockEntry31 stock, int type) : CBaseTable(owner, stock) {
  std::strcpy(m_szClassName, "CBoxTable");
  SetType(type);
}

void CBoxTable::SetType(int type) {
  m_nType = type;
  // The values go with the old items, so the figures have to be set again after a change of type.
  m_Items.clear();
  const int right = kCellRight;
  const auto add = [&](const char* caption, int numberFormat, COLORREF colour) {
    AddItem(caption, numberFormat, kItemShown, colour, right);
  };
  const auto time = [&] { add("时  间", 0, SchemeColor(kColourTime)); };
  const auto volume = [&] { add("成 交 量", 0, SchemeColor(kColourVolume)); };
  const auto amount = [&] { add("成 交 金 额", 0, SchemeColor(kColourAmount)); };
  const auto interest = [&] { add("持  仓", 0, SchemeColor(kColourAmount)); };
  const auto bar = [&] {
    time();
    for (const char* caption : {"开  盘", "最  高", "最    低", "收  盘"}) add(caption, 16, kLightYellow);
    volume();
  };
  const auto minute = [&] {
    time();
    add("最 新 价", 16, kLightYellow);
    add("涨 跌", 20, kLightYellow);
    add("均   价", 16, kLightYellow);
    volume();
  };
  switch (type) {
    case kIndexMinute:
      time();
      add("指  数", 24, kLightYellow);
      add("涨 跌", 20, kLightYellow);
      volume();
      amount();
      break;
    case kStockMinute:
      minute();
      amount();
      break;
    // Nine items, in the order in which ShowValues writes its texts for kind 2.
    case kBar:
      bar();
      amount();
      add("涨幅", 2, kLightYellow);
      add("振幅", 0, SchemeColor(kColourVolume));
      break;
    case kInterestMinute:
      minute();
      interest();
      break;
    case kInterestBar:
      bar();
      interest();
      break;
    // An unknown type leaves the table without items.
    default:
      break;
  }
}

void CBoxTable::ReloadColors() {
  CBaseTable::ReloadColors();
  // Types outside this range keep the colours that SetType gave them.
  if (m_nType < kIndexMinute || m_nType > kBar) return;
  // The captions have to match those in SetType exactly, spaces included; one that finds no item
  // changes nothing.
  SetItemColor("时  间", SchemeColor(kColourTime));
  SetItemColor("成 交 量", SchemeColor(kColourVolume));
  SetItemColor("成 交 金 额", SchemeColor(kColourAmount));
}

void CBoxTable::CalcLayout(platform::Dc* dc) {
  CBaseObject::CalcLayout(dc);
  // Without a context nothing can be measured: the flag is cleared but the rectangle stays.
  if (!dc) return;
  const int h = dc->GetTextExtent(QStringLiteral("SampleText")).height();
  int widest = 0;
  for (const CTableCellProp& item : m_Items)
    widest = std::max(widest, dc->GetTextExtent(QString::fromStdString(item.m_strCaption)).width());
  // Each item takes two lines of h + 1 pixels, and the border adds 2: with h 12 and 5 items the
  // height is 13 * 2 * 5 + 2 = 132. The edges are set directly, because SetRect would raise the
  // layout flag just cleared.
  m_rect.bottom = m_rect.top + (h + 1) * 2 * GetItemCount() + 2;
  // The width only grows here, so a wider rectangle, such as one from EnsureWidth, is kept.
  m_rect.right = m_rect.left + std::max<int>(m_rect.Width(), widest + 2);
  Invalidate(true);
}

void CBoxTable::GetItemRects(RECT& caption, RECT& value, int index) {
  caption = value = RECT{};
  const int count = GetItemCount();
  // Both rectangles stay empty for an index out of range; a count of 0 also ends here, before the
  // division.
  if (index < 0 || index >= count) return;
  const RECT inner{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom - 1};
  const double pitch = static_cast<double>(inner.Height()) / count;
  const int half = static_cast<int>(std::lround(pitch / 2));
  // Each top is rounded from the exact pitch, so rounding errors do not add up. For an inner
  // height of 130 and 5 items the pitch is 26: item 2 starts 52 below the inner top, with 13
  // pixels each for caption and value.
  const int top = inner.top + static_cast<int>(std::lround(index * pitch));
  caption = RECT{inner.left, top, inner.right, top + half};
  value = RECT{inner.left, top + half, inner.right, top + 2 * half};
}

bool CBoxTable::OnSetCursor(int x, int y) {
  if (!HitTest(x, y)) return false;
  if (m_pOwner) m_pOwner->SetViewCursor(Qt::SizeAllCursor);
  return true;
}

void CBoxTable::OnDrag(int x, int y) {
  // Shifts by the distance from the previous point: from 20,20 to 25,18 is 5 right and 2 up.
  // m_ptDrag is updated last, since the difference needs the old point.
  const RECT moved{m_rect.left + x - m_ptDrag.x, m_rect.top + y - m_ptDrag.y, m_rect.right + x - m_ptDrag.x,
                   m_rect.bottom + y - m_ptDrag.y};
  SetRect(&moved);
  m_ptDrag = POINT{x, y};
}

void CBoxTable::EnsureWidth(int width) {
  if (m_rect.Width() >= width) return;
  m_rect.right = m_rect.left + width;
  Invalidate(true);
}

// Kind 0 gives five texts, kind 1 six and kind 2 nine; any other kind leaves the items as they
// are. A figure compared with itself, like the time or the volume, gets no sign.
void CBoxTable::ShowValues(const BoxValueRecord& record, int kind) {
  const double* v = record.value;
  const int decimals = m_nPriceDecimals;
  std::vector<std::string> texts;
  switch (kind) {
    case 0:
      texts = {FormatSignedInt(record.time, record.time, 1, -8), FormatSignedDouble(v[0], v[3], 1, decimals),
               FormatSignedDouble(v[1], 0, 1, decimals), FormatSignedDouble(v[5], v[5], m_fVolumeUnit, 0),
               AmountText(v[6])};
      break;
    case 1:
      texts = {FormatSignedInt(record.time, record.time, 1, -8), FormatSignedDouble(v[0], v[3], 1, decimals),
               FormatSignedDouble(v[1], 0, 1, decimals), FormatSignedDouble(v[2], v[3], 1, decimals),
               FormatSignedDouble(v[5], v[5], m_fVolumeUnit, 0), FormatSignedDouble(v[6], v[6], 1, 0)};
      break;
    case 2: {
      const bool dated = m_nPeriod == 1 || m_nPeriod == 2 || m_nPeriod == 4;
      // For the other periods the time is packed into fields of 4, 5, 5 and 6 bits, highest first,
      // each written with two digits: 227934 holds 3, 15, 9 and 30 and gives 03150930.
      const unsigned t = static_cast<unsigned>(record.time);
      texts.push_back(dated ? FormatSignedInt(record.time, record.time, 1, -8)
                            : Printf("%02d%02d%02d%02d", (t >> 16) & 0xF, (t >> 11) & 0x1F, (t >> 6) & 0x1F, t & 0x3F));
      for (int i = 0; i < 4; ++i) texts.push_back(FormatSignedDouble(v[i], v[4], 1, decimals));
      texts.push_back(FormatSignedDouble(v[5], v[5], 1, 0));
      // Market 3 keeps the open interest there, its two top bits cleared.
      const int interest = static_cast<int>(static_cast<std::int64_t>(v[6]) & 0x3FFFFFFF);
      texts.push_back(m_Stock.key.market == 3 ? Printf("%d", interest) : AmountText(v[6]));
      const char* change = v[3] > v[4] ? "+%.02f%%" : v[3] < v[4] ? "-%.02f%%" : "=%.02f%%";
      // The mark carries the sign, so the figure is written without one.
      texts.push_back(Printf(change, std::fabs(v[7])));
      texts.push_back(Printf("%.02f%%", v[8]));
      break;
    }
    default:
      return;
  }
  // A minute without a price shows its time alone.
  if (kind != 2)
    for (std::size_t i = 1; i < texts.size(); ++i) texts[i] = PriceFigure(v[0], std::move(texts[i]));
  // The list is never shortened, and the loop below runs over the items: a table of seven takes
  // the first seven of nine texts and ignores the rest.
  texts.resize(std::max(texts.size(), m_Items.size()));  // further items become empty
  for (std::size_t i = 0; i < m_Items.size(); ++i) m_Items[i].m_strValue = texts[i];
  Invalidate(false);
}
