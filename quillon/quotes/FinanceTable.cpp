/*
 * Turns a stock's quote, finance record and earnings record into twenty display texts and shows
 * them as a scrolling list, with the caption on one row and its value on the next. A realtime
 * reply serves as a signal: OnReply takes the records from the market directory and passes them
 * through ShowFinance to FinanceTexts. Captions, formats and texts are joined by item index, so
 * the three must stay in the same order. CalcLayout sets the row height and the item area, on
 * which scrolling and drawing depend.
 */
#include "quillon/quotes/FinanceTable.h"

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/objects/ObjectHost.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/quotes/QuoteRowTexts.h"
#include "quillon/quotes/StockTitle.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/FontColor.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using platform::Printf;

// Single line, vertically centred, left-aligned.
constexpr int kItemTextFormat = platform::DT_VCENTER | platform::DT_SINGLELINE;
constexpr int kPlainNumber = 32;   // the text as it stands
constexpr int kSignedNumber = 1;   // its sign picks the colour and is not drawn
constexpr int kScrollStrip = 18;   // the bar's strip at the right edge

// Indexed like the captions and FinanceTexts. An item whose text comes from FormatSignedFloat or
// may be the empty mark needs kSignedNumber; with kPlainNumber its mark would be drawn as part of
// the text.
constexpr int kFormats[kFinanceItems] = {
    kPlainNumber,  kPlainNumber,  kPlainNumber,  kSignedNumber, kSignedNumber, kSignedNumber, kSignedNumber,
    kSignedNumber, kSignedNumber, kSignedNumber, kSignedNumber, kPlainNumber,  kSignedNumber, kSignedNumber,
    kPlainNumber,  kPlainNumber,  kSignedNumber, kPlainNumber,  kSignedNumber, kSignedNumber,
};

// True from 0 to about 0.000002. Negative values are not blank, so a loss counts as a reported
// figure.
bool Blank(double v) { return std::fabs(v - 0.000001) <= 0.000001; }

std::string Empty() { return std::string(kEmptyCellMark); }

// A price-earnings text: compared with itself, so it carries the flat mark.
std::string RatioText(double price, double earnings) {
  // The callers make sure that earnings is above zero. A price of 10 with earnings of 0.5 gives
  // "=20.00".
  const auto ratio = static_cast<float>(price / earnings);
  return FormatSignedFloat(ratio, ratio, 1, 2);
}

std::string StockText(const char* bytes, std::size_t size) {
  // A code or name that fills its field has no terminator, so the length is bounded by the field
  // size.
  return platform::AnsiToUtf8(std::string(bytes, strnlen(bytes, size)));
}

}  // namespace

FinanceTextArray FinanceCaptions(int year) {
  // The six earnings captions take items 5 to 10, the places where FinanceTexts puts the six
  // profit values.
  const auto earnings = EarningsCaptions(year);
  return {"总股本(万)",   "流通股(万)",     "流通市值(亿)", "市盈率",         "市盈率(修正)",
          earnings[0],    earnings[1],      earnings[2],    earnings[3],      earnings[4],
          earnings[5],    "主营收入(亿)",   "利润总额(万)", "净利润(万)",     "资本公积金(亿)",
          "总资产(亿)",   "股东权益(亿)",   "资产负债比 %", "调整后每股净资产", "净资产收益率%"};
}

FinanceTextArray FinanceTexts(const QuoteRecord129& quote, const FinanceRecord120& f, const ProfitRecord56& profit,
                              int decimals) {
  // A stock that has not traded has no last price; its ratios and market value then use the
  // previous close.
  const double price = Blank(quote.last) ? quote.prevClose : quote.last;
  // Builds the format itself: 2 decimals give "%.2f".
  const std::string fixed = Printf("%%.%df", decimals);
  const auto plain = [&](double v) { return Printf(fixed.c_str(), v); };
  const auto signedText = [&](double v, int places) {
    // Compared with 0, so the mark follows the value's own sign and the number keeps its minus:
    // -1234.5 with 3 decimals gives "--1234.500".
    return FormatSignedFloat(static_cast<float>(v), 0, 1, places);
  };
  FinanceTextArray t;
  t[0] = Printf("%.f", f.totalShares);
  t[1] = Printf("%.f", f.tradableShares);
  // Shares are in ten thousands, so dividing by 10000 gives hundred millions: 7.5 * 50000 / 10000
  // = 37.5.
  t[2] = plain(price * f.tradableShares / 10000);
  const double eps = PeEarnings(profit);
  // A loss or missing earnings gives no ratio; the test also keeps zero out of the division.
  t[3] = eps > 0 ? RatioText(price, eps) : Empty();
  const double annual = AnnualisedEarnings(profit);
  t[4] = annual > 0 ? RatioText(price, annual) : Empty();
  // Earnings per share keep three decimals whatever the stock's price decimals are.
  for (int k = 0; k < 6; ++k) t[5 + k] = Blank(profit.values[k]) ? Empty() : signedText(profit.values[k], 3);
  // From ten thousands to hundred millions, as the caption says: 25000 becomes 2.5.
  t[11] = plain(f.revenue / 10000);
  t[12] = signedText(f.totalProfit, decimals);
  t[13] = signedText(f.netProfit, decimals);
  t[14] = plain(f.capitalReserve / 10000);
  t[15] = plain(f.totalAssets / 10000);
  t[16] = signedText(f.equity / 10000, decimals);
  t[17] = plain(f.debtRatio);
  t[18] = signedText(f.adjustedNetAssetsPerShare, decimals);
  t[19] = signedText(f.returnOnEquity, decimals);
  return t;
}

CFinanceTable::CFinanceTable(CObjectHost* owner, StockEntry31 stock, int year) : CBaseTable(owner, stock) {
  std::strcpy(m_szClassName, "CFinanceTable");
  const COLORREF value = SchemeColor(56);
  const FinanceTextArray captions = FinanceCaptions(year);
  for (int i = 0; i < kFinanceItems; ++i)
    AddItem(captions[i], kFormats[i], kItemShown | kItemSeparator, value, kItemTextFormat);
  m_nCaptionFormat = kItemTextFormat;
  scroll_ = std::make_unique<CScrollObj>(owner, this, 1);
  ReloadColors();
  // Virtual calls made while the base class is being built do not reach this class, so code_ and
  // name_ are filled by this call.
  SetStock(stock);
}

// Defined here because the header only declares CScrollObj, and unique_ptr needs the complete type
// to delete it.
CFinanceTable::~CFinanceTable() = default;

void CFinanceTable::ReloadColors() {
  CBaseTable::ReloadColors();
  titleLine_ = SchemeColor(32);
  codeColour_ = SchemeColor(44);
  nameColour_ = SchemeColor(43);
}

void CFinanceTable::SetVisible(int visible) {
  CBaseTable::SetVisible(visible);
  // scroll_ is null until the constructor has made the bar.
  if (scroll_) scroll_->SetVisible(visible);
}

void CFinanceTable::SetStock(StockEntry31 stock) {
  // The base call comes first, since the texts below are read from m_Stock.
  CBaseTable::SetStock(stock);
  code_ = StockText(m_Stock.key.code, sizeof(m_Stock.key.code));
  name_ = StockText(m_Stock.name, sizeof(m_Stock.name));
}

void CFinanceTable::ShowFinance(const QuoteRecord129& quote, const FinanceRecord120& finance,
                                const ProfitRecord56& profit) {
  const FinanceTextArray texts = FinanceTexts(quote, finance, profit, m_nPriceDecimals);
  for (int i = 0; i < kFinanceItems; ++i) m_Items[static_cast<std::size_t>(i)].m_strValue = texts[i];
  Invalidate(true);
}

void CFinanceTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The type is the 16-bit word at offset 2, so four bytes are the least that can be read. The
  // rest of the packet is not used.
  if (!packet || length < 4 || ReadAt<std::uint16_t>(packet, 2) != HQ_REALTIME || !m_pOwner) return;
  const StockTable* table = m_pOwner->GetDirectory().GetStockTable(m_Stock.key.market, m_Stock.key.classCode);
  if (!table) return;
  const int index = table->FindStock(m_Stock.key);
  FinanceRecord120 finance{};
  // Without a finance record the old texts stay.
  if (index < 0 || !table->GetFinanceRecord(finance, index)) return;
  ProfitRecord56 profit{};
  // Missing earnings are no reason to stop: a zeroed record makes the earnings and ratio items
  // show the empty mark.
  if (!table->GetProfitRecord(profit, index)) profit = ProfitRecord56{};
  QuoteRecord129 quote{};
  table->GetQuote(quote, index);
  ShowFinance(quote, finance, profit);
}

int CFinanceTable::PairsOnScreen() const {
  if (rowHeight_ <= 0) return 0;
  // A pair takes two rows and a part of a pair does not count: 10.5 rows hold 5 pairs. Before the
  // first layout the row height is 0 and the answer is 0.
  return (items_.bottom - items_.top) / rowHeight_ / 2;
}

void CFinanceTable::UpdateScrollBar(bool redraw) {
  // The bar works in pixels, so items are converted at two rows each.
  scroll_->SetScrollInfo(items_.top, rowHeight_ * GetItemCount() * 2, items_.bottom - items_.top,
                         rowHeight_ * first_ * 2, redraw);
}

void CFinanceTable::ScrollTo(int first) {
  // The last position is the one that fills the area with the final items: 20 items with 5 on
  // screen stop at 15. The inner max keeps the upper bound from falling below 0, which std::clamp
  // does not allow.
  first = std::clamp(first, 0, std::max(0, GetItemCount() - PairsOnScreen()));
  if (first == first_) return;
  first_ = first;
  UpdateScrollBar(true);
  Invalidate(true);
}

void CFinanceTable::CalcLayout(platform::Dc* dc) {
  CBaseTable::CalcLayout(dc);
  // Measured from the font and not from dc, so layout also works with a null dc.
  rowHeight_ = QFontMetrics(m_Font).boundingRect(QStringLiteral("Sample Text")).height() + 4;
  title_ = RECT{m_rect.left, m_rect.top, m_rect.right, std::min(m_rect.top + rowHeight_, m_rect.bottom)};
  items_ = RECT{m_rect.left, title_.bottom, m_rect.right - kScrollStrip, m_rect.bottom};
  const RECT bar{m_rect.right - kScrollStrip, items_.top, m_rect.right + 2, items_.bottom};
  // The bar gets its place before its range is set from the same item area.
  scroll_->MoveTo(&bar);
  UpdateScrollBar(false);
}

void CFinanceTable::GetItemRects(RECT& caption, RECT& value, int index) {
  // index is a position on screen, counted from the first pair shown; Draw subtracts first_ before
  // calling.
  if (index >= GetItemCount()) {
    caption = value = RECT{};
    return;
  }
  const int top = items_.top + index * 2 * rowHeight_;
  caption = RECT{items_.left, top, items_.right, top + rowHeight_};
  value = RECT{items_.left, top + rowHeight_, items_.right, top + 2 * rowHeight_};
}

int CFinanceTable::OnKeyDown(unsigned key, unsigned flags) {
  const bool control = (flags & kKeyControl) != 0;
  switch (key) {
    case VK_PRIOR:
      // With Control held the key is left unhandled, and 0 tells the caller so.
      if (control) return 0;
      PageUp();
      return 1;
    case VK_NEXT:
      if (control) return 0;
      PageDown();
      return 1;
    // Asks for the last item; ScrollTo cuts this back to the last full page.
    case VK_END: ScrollTo(GetItemCount() - 1); return 1;
    case VK_HOME: ScrollTo(0); return 1;
    case VK_UP: LineUp(); return 1;
    case VK_DOWN: LineDown(); return 1;
    default: return 0;
  }
}

void CFinanceTable::Draw(platform::Dc* dc, const RECT* clip) {
  if (!dc || !m_bVisible) return;
  CBaseObject::Draw(dc, clip);
  // Has to run before title_, items_ and rowHeight_ are used below.
  if (m_bNeedLayout) CalcLayout(dc);
  const QFont oldFont = dc->SelectFont(m_Font);
  const COLORREF oldText = dc->GetTextColor();
  dc->FillSolidRect(RECT{m_rect.left + 1, m_rect.top + 1, m_rect.right - 1, m_rect.bottom}, m_crBack);

  DrawStockTitle(*dc, title_, title_.right, code_, name_, {codeColour_, nameColour_, titleLine_});
  const QPen oldPen = dc->SelectPen(QPen(platform::ToQColor(SchemeColor(53))));

  // Pairs that fit only in part are not drawn.
  const int last = std::min(GetItemCount(), first_ + PairsOnScreen());
  for (int i = first_; i < last; ++i) {
    const CTableCellProp& item = m_Items[static_cast<std::size_t>(i)];
    RECT caption, value;
    GetItemRects(caption, value, i - first_);
    // The separator goes under the value row, so it divides pairs and not a caption from its
    // value.
    dc->MoveTo(value.left, value.bottom - 1);
    dc->LineTo(value.right, value.bottom - 1);
    dc->SetTextColor(m_crCaption);
    dc->DrawText(item.m_strCaption, caption, static_cast<unsigned>(m_nCaptionFormat));
    DrawItemValue(*dc, item, value);
  }
  dc->SelectPen(oldPen);
  dc->SetTextColor(oldText);
  dc->SelectFont(oldFont);
}
