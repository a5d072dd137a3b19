/*
 * Checks the signed-number formatters, the value box and the item table beneath it. Box contents
 * are tested as text: ShowValues fills the items from a record and the tests read m_strValue back.
 * Sizes and colours are tested through Paint, which places an object, draws it into an off-screen
 * image and returns that image, so GetRect or pixels can be examined afterwards. The tables have a
 * null owner throughout, so no main window is needed.
 */
#include "quillon/objects/BaseTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/objects/GridColProp.h"

#include <QImage>
#include <QPainter>

#include "quillon/uikit/SchemeFonts.h"

#include <algorithm>

#include <gtest/gtest.h>

#include <string>

namespace {

// The sign comes from the raw value, before the division: 1234 against 1000 gives '+', and 1234 /
// 100 gives 12.34. With no decimals an equal value has no sign, but a lower one keeps its '-', as
// 750 against 1000 shows.
TEST(SignedFormat, IntegersAndDoubles) {
  struct IntCase {
    int value, reference, divisor, decimals;
    const char* text;
  } ints[] = {
      {1234, 1000, 100, 2, "+12.34"},
      {1000, 1000, 100, 2, "=10.00"},
      {1000, 1000, 1, 0, "1000"},
      {20050201, 20050201, 1, -8, "20050201"},
      {930, 930, 1, -8, "00000930"},
      {0, 5, 1, 2, "  －  "},
      {750, 1000, 1, 0, "-750"},
  };
  for (const IntCase& c : ints)
    EXPECT_EQ(FormatSignedInt(c.value, c.reference, c.divisor, c.decimals), c.text) << c.value;
  struct DoubleCase {
    double value, reference, divisor;
    int decimals;
    const char* text;
  } doubles[] = {
      {9.5, 10.0, 1, 2, "-9.50"},
      {10.0, 10.0, 1, 3, "=10.000"},
      {1234.6, 1234.6, 1, 0, "1235"},
      {1234.6, 1234.6, 100, 0, "12"},
      {0.0, 1.0, 1, 2, "  －  "},
  };
  for (const DoubleCase& c : doubles)
    EXPECT_EQ(FormatSignedDouble(c.value, c.reference, c.divisor, c.decimals), c.text) << c.value;
}

// The image is larger than the rectangle because an object can grow while it is placed and drawn.
// The clip stays the rectangle passed in.
QImage Paint(CBaseObject& object, const RECT& rect) {
  object.SetRect(&rect);
  QImage image(rect.right + 10, rect.bottom + 200, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  platform::Dc dc(painter);
  object.Draw(&dc, &rect);
  return image;
}

// Height of the sample text in the board font. The tables here belong to
// no window: they draw with the built-in scheme.
int SampleHeight() {
  QImage image(10, 10, QImage::Format_RGB32);
  QPainter painter(&image);
  platform::Dc dc(painter);
  dc.SelectFont(ToQFont(GetBuiltinSchemeFont(3)));
  return dc.GetTextExtent(QStringLiteral("SampleText")).height();
}

TEST(BoxTable, TypesSizeTheBoxToTheirItems) {
  const int h = SampleHeight();
  struct Case {
    int type;
    int items;
  } cases[] = {{0, 5}, {1, 6}, {2, 9}, {3, 6}, {4, 7}, {9, 0}};
  for (const Case& c : cases) {
    CBoxTable box(nullptr, StockEntry31(), c.type);
    box.ReloadColors();
    EXPECT_EQ(box.GetItemCount(), c.items) << c.type;
    Paint(box, RECT{10, 10, 20, 20});
    // Each item takes two text lines, caption above value, of h + 1 pixels each, plus 2 for the
    // whole box: with h = 15, five items need 16 * 2 * 5 + 2 = 162. An unknown type has no items
    // and keeps just the 2.
    EXPECT_EQ(box.GetRect().Height(), (h + 1) * 2 * c.items + 2) << c.type;
    if (c.items > 0) {
      EXPECT_GT(box.GetRect().Width(), 10) << "widened to the widest caption";
    }
    RECT caption, value;
    for (int index : {-1, c.items}) {  // outside the items, and no items at all
      box.GetItemRects(caption, value, index);
      EXPECT_TRUE(caption.IsEmpty() && value.IsEmpty()) << c.type << " " << index;
    }
    if (c.items == 0) continue;
    box.GetItemRects(caption, value, c.items - 1);
    EXPECT_EQ(value.top, caption.bottom);
    EXPECT_LE(value.bottom, box.GetRect().bottom - 1);
  }
}

TEST(BoxTable, ShowValuesOfABar) {
  StockEntry31 stock;
  stock.prevClose = 10.0f;
  CBoxTable box(nullptr, stock, CBoxTable::kBar);
  box.SetStock(stock);
  BoxValueRecord record;
  // Packed as month from bit 16, day from bit 11, hour from bit 6 and minute below: December 31,
  // 14:05 reads "12311405".
  record.time = (12 << 16) | (31 << 11) | (14 << 6) | 5;
  const double values[9] = {10.1, 10.5, 9.8, 9.9, 10.0, 123456, 999999, -1.0, 7.0};
  std::copy(values, values + 9, record.value);
  box.SetPeriod(7);
  box.ShowValues(record, 2);
  const char* expected[] = {"12311405", "+10.10", "+10.50", "-9.80", "-9.90", "123456", "100.00", "-1.00%", "7.00%"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(box.GetItem(i).m_strValue, expected[i]) << i;
  // The amount is shown in units of 10000: 999999 gives "100.00" with two decimals, while 1000000
  // gives "100" without.
  record.value[6] = 1000000;
  record.time = 20050201;
  box.SetPeriod(1);
  box.ShowValues(record, 2);
  EXPECT_EQ(box.GetItem(0).m_strValue, "20050201");
  EXPECT_EQ(box.GetItem(6).m_strValue, "100");
  box.ShowValues(record, 5);  // unknown kind: unchanged
  EXPECT_EQ(box.GetItem(6).m_strValue, "100");
}

TEST(BoxTable, MinuteOfAStockWithItsVolumeUnit) {
  StockEntry31 stock;
  stock.prevClose = 5.0f;
  stock.volumeUnit = 100;
  CBoxTable box(nullptr, stock, CBoxTable::kStockMinute);
  box.SetStock(stock);
  BoxValueRecord record;
  record.time = 1030;
  // The volume is divided by the unit of 100, so 12345 becomes "123". The change of 0.2 is signed
  // against zero, not against the previous close.
  const double values[9] = {5.2, 0.2, 5.0, 5.0, 0, 12345, 6789.4, 0, 0};
  std::copy(values, values + 9, record.value);
  box.ShowValues(record, 1);
  const char* expected[] = {"00001030", "+5.20", "+0.20", "=5.00", "123", "6789"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box.GetItem(i).m_strValue, expected[i]) << i;
}

// A board of two items stacked in its rectangle.
class Board : public CBaseTable {
 public:
  Board() : CBaseTable(nullptr, StockEntry31()) {
    AddItem("现价", 0, kItemShown, RGB(255, 255, 0), kCellRight);
    AddItem("隐藏", 0, 0, RGB(255, 255, 0), kCellRight);
    AddItem("涨跌", 16, kItemShown | kItemSeparator, RGB(255, 255, 0), kCellRight);
    ReloadColors();
  }
  // The index counts shown items, so the hidden second item takes no row and index 1 is the third
  // item added.
  void GetItemRects(RECT& caption, RECT& value, int index) override {
    const int top = m_rect.top + 2 + index * 30;
    caption = RECT{m_rect.left + 2, top, m_rect.left + 50, top + 28};
    value = RECT{m_rect.left + 50, top, m_rect.right - 2, top + 28};
  }
};

TEST(BaseTable, ItemsTextsAndTheEmptyMark) {
  Board board;
  // Texts go by position and count hidden items too: "x" lands in the hidden one.
  board.SetTexts({"10.00", "x", "+0.5", "ignored"});
  EXPECT_EQ(board.GetItem(2).m_strValue, "+0.5");
  EXPECT_EQ(board.FindItem("无"), nullptr);
  board.SetItemColor("无", 0);  // nothing to set
  board.SetStock(StockEntry31());
  for (int i = 0; i < board.GetItemCount(); ++i) EXPECT_EQ(board.GetItem(i).m_strValue, kEmptyCellMark);

  // A plain value "0" is drawn as the empty mark.
  board.SetTexts({"0"});
  const QImage zero = Paint(board, RECT{0, 0, 150, 70});
  board.SetTexts({std::string(kEmptyCellMark)});
  const QImage mark = Paint(board, RECT{0, 0, 150, 70});
  EXPECT_EQ(zero.copy(50, 0, 100, 32), mark.copy(50, 0, 100, 32));
  board.SetHotItem(1);
  const QImage hot = Paint(board, RECT{0, 0, 150, 70});
  // The point lies in the value rectangle of index 1, which spans x 50 to 148 and y 32 to 60.
  EXPECT_EQ(hot.pixelColor(140, 40), platform::ToQColor(GetBuiltinSchemeColor(36))) << "the second shown item is hot";
}

}  // namespace
