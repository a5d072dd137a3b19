/*
 * Paints the quote table in 16 rows and two value columns from the texts that CQuoteCells holds.
 * Code, name, close, decimals and context are set first and cause no repaint; ShowPriceLimits and
 * ShowQuote then work out the texts and repaint if they report success. Each paint reads prices
 * and volumes back from those texts, so colours and bars follow what the cells show.
 */
#include "client/orders/QuotePanel.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const QColor kUp(255, 0, 0);
const QColor kDown(0, 0, 165);
const QColor kSeparator(168, 4, 77);

// The vertical offset of row `row` (0-based): 4 more pixels before rows 6,
// 7, 12 and 13 (1-based).
int RowTop(int row, int rowHeight) {
  // With 18-pixel rows, row 5 starts at 2 + 90 + 4 = 96 and row 12, below all four gaps, at 2 +
  // 216 + 16 = 234.
  int top = 2 + row * rowHeight;
  for (int gapBefore : {5, 6, 11, 12}) top += row >= gapBefore ? 4 : 0;
  return top;
}

long long VolumeOf(const std::string& text) { return std::max(0LL, std::atoll(text.c_str())); }

}  // namespace

CQuotePanel::CQuotePanel(QWidget* parent, QColor text, QColor background, QuotePanelMetrics metrics)
    : QWidget(parent),
      rowHeight_(metrics.cellHeight + 2),
      fontHeight_(metrics.fontHeight),
      barWidth_(metrics.barWidth) {
  SetColors(text, background);
}

void CQuotePanel::SetColors(QColor text, QColor background) {
  // The fallback is resolved here and stored, so a later palette change has no effect until the
  // next call.
  text_ = text.isValid() ? text : palette().color(QPalette::WindowText);
  background_ = background.isValid() ? background : palette().color(QPalette::Button);
  update();
}

void CQuotePanel::Clear() {
  cells_.Clear();
  update();
}

void CQuotePanel::ShowPriceLimits(char currency) {
  if (cells_.ShowPriceLimits(currency, context_)) update();
}

void CQuotePanel::ShowQuote(std::span<const uint8_t> record) {
  if (cells_.ShowQuote(record, context_)) update();
}

QColor CQuotePanel::PriceColour(const std::string& text) const {
  if (text.empty()) return Qt::black;
  // Both sides become whole thousandths, so that equal prices compare equal despite binary
  // rounding: 10.01 against 10.00 is 10010 against 10000 and red. With a close of 0, a price such
  // as 5.00 is red too.
  const long value = std::lround(std::atof(text.c_str()) * 1000);
  const long close = std::lround(cells_.PreviousClose() * 1000);
  if (value > close) return kUp;
  if (value < close) return kDown;
  return Qt::black;
}

void CQuotePanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), background_);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(fontHeight_);
  font.setStyleHint(QFont::SansSerif);
  painter.setFont(font);
  const QFontMetrics metrics(font);
  // Both right edges are measured from sample texts in the current font, so the columns grow with
  // the font height.
  const int priceEdge = metrics.horizontalAdvance(QStringLiteral("买卖  88888.888"));
  const int volumeEdge = barWidth_ + metrics.horizontalAdvance(QStringLiteral("888888888")) + priceEdge + 5;
  const orders::QuoteTextCells& cells = cells_.Cells();

  auto label = [&](int row, int x, const char* text) {
    painter.setPen(text_);
    painter.drawText(QRect(x, RowTop(row, rowHeight_), width(), rowHeight_), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8(text));
  };
  auto value = [&](int row, int edge, const std::string& text, QColor colour) {
    painter.setPen(colour);
    painter.drawText(QRect(0, RowTop(row, rowHeight_), edge - 2, rowHeight_), Qt::AlignRight | Qt::AlignVCenter,
                     QString::fromStdString(text));
  };

  static const char* const kRowLabels[] = {"卖五", "卖四", "卖三", "卖二", "卖一", "最新", "买一",
                                           "买二", "买三", "买四", "买五", "涨停", "昨收", "最高"};
  for (int row = 0; row < 14; ++row) label(row, 5, kRowLabels[row]);
  // Bond is tested before fund here and again for the values below; the two chains must agree, or
  // a value would stand beside the wrong label.
  if (cells_.IsBond()) {
    label(14, 5, "全价");
    label(15, 5, "利息");
  } else if (cells_.IsFund()) {
    label(14, 5, "净值");
  }
  label(5, priceEdge + 5, "涨幅");
  label(11, priceEdge + 5, "跌停");
  label(12, priceEdge + 5, "今开");
  label(13, priceEdge + 5, "最低");
  label(14, priceEdge + 1, "总手数");
  label(15, priceEdge + 1, "总金额");

  // One maximum over both sides keeps the ask and bid bars on the same scale.
  long long largest = 0;
  for (int i = 0; i < orders::kBookLevels; ++i) {
    largest = std::max({largest, VolumeOf(cells.askVolume[i]), VolumeOf(cells.bidVolume[i])});
  }
  for (int i = 0; i < orders::kBookLevels; ++i) {
    // Ask levels climb from row 4 to row 0 and bid levels go down from row 6, so both level 1
    // prices stand next to the last price in row 5.
    const int askRow = 4 - i;
    const int bidRow = 6 + i;
    value(askRow, priceEdge, cells.askPrice[i], PriceColour(cells.askPrice[i]));
    value(askRow, volumeEdge, cells.askVolume[i], Qt::black);
    value(bidRow, priceEdge, cells.bidPrice[i], PriceColour(cells.bidPrice[i]));
    value(bidRow, volumeEdge, cells.bidVolume[i], Qt::black);
    // Without a volume there are no bars, and the divisions below never divide by 0.
    if (largest <= 0) continue;
    // Multiplying first keeps the integer division from dropping the fraction too early: with a
    // width of 40 and volumes of 7 and 5, the bars are 40 and 200 / 7 = 28 pixels long.
    const int askBar = static_cast<int>(barWidth_ * VolumeOf(cells.askVolume[i]) / largest);
    const int bidBar = static_cast<int>(barWidth_ * VolumeOf(cells.bidVolume[i]) / largest);
    painter.fillRect(priceEdge + 5, RowTop(askRow, rowHeight_) + 7, askBar, rowHeight_ - 7, kDown);
    painter.fillRect(priceEdge + 5, RowTop(bidRow, rowHeight_) + 7, bidBar, rowHeight_ - 7, kUp);
  }
  value(5, priceEdge, cells.last, PriceColour(cells.last));
  int sign = 0;
  const std::string change = cells_.ChangeText(sign);
  value(5, volumeEdge, change, sign > 0 ? kUp : sign < 0 ? kDown : QColor(Qt::black));
  value(11, priceEdge, cells.limitUp, PriceColour(cells.limitUp));
  value(11, volumeEdge, cells.limitDown, PriceColour(cells.limitDown));
  value(12, priceEdge, cells.prevClose, Qt::black);
  value(12, volumeEdge, cells.open, PriceColour(cells.open));
  value(13, priceEdge, cells.high, PriceColour(cells.high));
  value(13, volumeEdge, cells.low, PriceColour(cells.low));
  if (cells_.IsBond()) {
    value(14, priceEdge, cells.fullPrice, Qt::black);
    value(15, priceEdge, cells.interest, Qt::black);
  } else if (cells_.IsFund()) {
    value(14, priceEdge, cells.netValue, Qt::black);
  }
  value(14, volumeEdge, cells.totalVolume, Qt::black);
  value(15, volumeEdge, cells.totalAmount, Qt::black);

  painter.setPen(kSeparator);
  // The second number is the distance above the row's top; with 18-pixel rows the first line lies
  // at 96 - 3 = 93, in the gap after row 4.
  for (auto [row, above] : {std::pair{5, 3}, {6, 5}, {11, 3}, {12, 5}}) {
    const int y = RowTop(row, rowHeight_) - above;
    painter.drawLine(0, y, width() - 1, y);
  }
  painter.setPen(Qt::black);
  // A one-pixel outline reaches one pixel past the rectangle's size, so without the shrink the
  // right and bottom edges would fall outside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
