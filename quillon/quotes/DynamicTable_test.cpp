/*
 * Feeds hand-built quote pushes and market status replies to the quote boards and compares the
 * cell texts, layout, mouse actions and drawn pixels that result. The fixture owns a market frame,
 * a view and a recording trade host; its Show helper packs a quote as a push for the board's own
 * stock and hands it to OnReply, so parsing and formatting run together. Tests that use cell
 * positions call Place first, because the rectangles come from CalcLayout. Cell texts begin with a
 * colour mark (+, - or =) where the value is coloured, so "--20" is a mark followed by a negative
 * number.
 */
#include "quillon/quotes/DynamicTable.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/model/StockTable.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/GridColProp.h"
#include "quillon/quotes/QuickTradeHost.h"
#include "quillon/uikit/FontColor.h"
#include "testing/DetailReplies.h"
#include "testing/ImageProbe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace detail_test;
const std::string kEmpty(kEmptyCellMark);

// Stands in for the trading client: state is what the board reads back, and orders keeps what it
// asked to open, oldest first.
struct TradeHost : CQuickTradeHost {
  virtual ~TradeHost() = default;
  int state = kTradeClientLoggedIn;
  std::vector<QuickTradeOrder> orders;
  int GetTradeClientState() const override { return state; }
  void OpenQuickTrade(const QuickTradeOrder& order) override { orders.push_back(order); }
};

// 600000: previous close 10.50, 100 shares a hand; the bid side holds 900
// shares, the ask side 700.
QuoteRecord129 StockQuote() {
  // The amount divided by the volume, 1060000 / 100000, gives exactly 10.60, the average the board
  // should show.
  QuoteRecord129 q = Quote(10.6f, 100000, 1060000, 77);
  q.open = 10.45f;
  q.high = 10.7f;
  q.low = 10.4f;
  const float bids[5] = {300, 200, 200, 100, 100}, asks[5] = {200, 200, 100, 100, 100};
  // Bids step down from 10.60 to 10.56 and asks step up from 10.61 to 10.65, so a swapped side or
  // level shows up as a different price.
  for (int i = 0; i < 5; ++i) {
    q.bid[i] = {10.6f - static_cast<float>(i) / 100, bids[i]};
    q.ask[i] = {10.61f + static_cast<float>(i) / 100, asks[i]};
  }
  q.lastVolume = 500;
  q.buyVolume = 60000;
  q.sellVolume = 40000;
  return q;
}

// MarketFrame is a base class and so is built before the members, which lets view take the frame
// in the constructor.
class QuoteBoards : public ::testing::Test, public MarketFrame {
 protected:
  QuoteBoards() : view(frame) {}
  // The push carries the board's own key, so a test that changes the stock's market or flags still
  // gets a push that matches.
  void Show(CDynamicTable& board, const QuoteRecord129& q, int16_t minute = 9) {
    const Bytes push = Push(board.GetStock().key, q, minute);
    board.OnReply(push.data(), push.size());
  }
  std::vector<std::string> Texts(const CDynamicTable& board) {
    std::vector<std::string> texts;
    for (int i = 0; i < board.GetItemCount(); ++i) texts.push_back(board.GetItem(i).m_strValue);
    return texts;
  }
  // shownIndex counts the shown items, not the stored ones: while the optional row is hidden,
  // positions from 12 on lie behind the item numbers.
  POINT ValueCentre(CDynamicTable& board, int shownIndex) {
    RECT caption, value;
    board.GetItemRects(caption, value, shownIndex);
    return POINT{(value.left + value.right) / 2, (value.top + value.bottom) / 2};
  }
  // Gives the board its rectangle before laying it out; a null device context is enough, as
  // nothing is drawn.
  void Place(CDynamicTable& board) {
    const RECT rect{0, 0, 260, 600};
    board.SetRect(&rect);
    board.CalcLayout(nullptr);
  }
  CBaseView view;
  TradeHost host;
};

TEST_F(QuoteBoards, StockBoardItems) {
  const StockEntry31 stock = Stock(2, "600000");
  FinanceRecord120 finance{};
  std::memcpy(finance.code, "600000", 6);
  // Counted in ten thousands: 5000 stands for 50,000,000 shares, so a volume of 100,000 gives the
  // 0.20% expected in item 19.
  finance.tradableShares = 5000;
  frame.directory.GetStockTable(0, 2)->SetFinanceRecords(&finance, 1);
  CDynamicTableStock board(&view, &frame, stock, &host);
  // The 42 items are 21 rows of two columns stored column by column, so item i and item i + 21
  // share a row: price 5 goes with volume 26, price 7 with volume 28.
  ASSERT_EQ(board.GetItemCount(), 42);
  EXPECT_EQ(board.GetTradingMinutes(), 241);
  Show(board, StockQuote());
  const std::vector<std::string> t = Texts(board);
  const struct {
    int item;
    const char* text;
  } cases[] = {
      {0, "++12.50%"},  {1, "+10.65"}, {5, "+10.61"}, {6, "+10.60"},   {7, "+10.60"},  {11, "+10.56"},
      {13, "+10.60"},   {14, "+0.10"}, {15, "++0.95%"}, {16, "1000"},  {17, "5"},      {18, "106"},
      {19, "0.20%"},    {20, "400"},   {21, "+2"},    {22, "1"},       {26, "2"},      {27, "+10.61"},
      {28, "3"},        {32, "1"},     {34, "+10.60"}, {35, "=10.50"}, {36, "-10.45"}, {39, "+2400.00"},
      {40, " "},        {41, "600"},
  };
  // Item 0 is (900 - 700) / (900 + 700) = 12.50%, and item 21 is the same difference in hands, 200
  // / 100 = 2. Item 15 is 0.10 / 10.50 = 0.95%. Volumes are shown in hands, so 100000 shares read
  // 1000, and the amount in ten thousands, so 1060000 reads 106.
  for (const auto& c : cases) EXPECT_EQ(t[static_cast<std::size_t>(c.item)], c.text) << c.item;

  // No trade yet: no change; the empty mark for every ratio.
  QuoteRecord129 quiet{};
  Show(board, quiet);
  EXPECT_EQ(board.GetItem(0).m_strValue, kEmpty);
  EXPECT_EQ(board.GetItem(14).m_strValue, kEmpty);
  EXPECT_EQ(board.GetItem(15).m_strValue, kEmpty);
  EXPECT_EQ(board.GetItem(34).m_strValue, kEmpty);

  // Without a previous close the percentage is not divided by it.
  StockEntry31 noReference = stock;
  noReference.prevClose = 0;
  board.SetStock(noReference);
  Show(board, StockQuote());
  EXPECT_EQ(board.GetItem(15).m_strValue, kEmpty);
}

TEST_F(QuoteBoards, BondsAndFundsShowTheOptionalRow) {
  StockEntry31 stock = Stock(2, "600000");
  CDynamicTableStock board(&view, &frame, stock, &host);
  Place(board);
  // 21 rows less the hidden optional one.
  EXPECT_EQ(board.GetVisibleRowCount(), 20);
  const int plainBottom = board.GetRect().bottom;

  QuoteRecord129 q = StockQuote();
  q.interest = 1.25f;
  const struct {
    uint8_t flags;
    bool shown;
    const char *caption1, *text1, *caption2, *text2;
  } cases[] = {
      {kStockFlagBond, true, "全价", "+11.85", "利息", "+1.25"},
      {kStockFlagFund, true, "净值", "+1.25", "", " "},
      {0, false, nullptr, nullptr, nullptr, nullptr},
  };
  // The plain stock comes last on purpose: it follows two cases that showed the row, so it proves
  // that the row is hidden again and the height given back. The bond's full price is the last
  // price plus the interest, 10.60 + 1.25 = 11.85, while the fund shows the same field by itself
  // as 1.25.
  for (const auto& c : cases) {
    stock.flags = c.flags;
    board.SetStock(stock);
    Show(board, q);
    board.CalcLayout(nullptr);
    // The braces turn the uint8_t into an int, which a failure message prints as a number and not
    // as a character.
    EXPECT_EQ(board.IsOptionalRowShown(), c.shown) << int{c.flags};
    EXPECT_EQ(board.GetVisibleRowCount(), c.shown ? 21 : 20);
    EXPECT_EQ(board.GetRect().bottom > plainBottom, c.shown) << "the board grows and shrinks with its rows";
    // The hidden case has null texts, which must not reach the string comparisons below.
    if (!c.shown) continue;
    EXPECT_EQ(board.GetItem(12).m_strCaption, c.caption1);
    EXPECT_EQ(board.GetItem(12).m_strValue, c.text1);
    EXPECT_EQ(board.GetItem(33).m_strCaption, c.caption2);
    EXPECT_EQ(board.GetItem(33).m_strValue, c.text2);
  }
}

TEST_F(QuoteBoards, FuturesBoardShowsOpenInterest) {
  StockEntry31 contract = Stock(2, "600000");
  // Set before the board is built, so the board and the pushes made from its key agree on the
  // market.
  contract.key.market = 3;
  CDynamicTableFutures board(&view, &frame, contract, &host);
  EXPECT_EQ(board.GetItem(18).m_strCaption, "持仓");
  EXPECT_EQ(board.GetItem(39).m_strCaption, "仓差");
  QuoteRecord129 q = StockQuote();
  q.tradeCount = static_cast<int32_t>(0x40000000u | 1500u);  // the top bits are not interest
  // The change in item 39 is 1500 - 1520.4 = -20.4, shown without decimals as a minus mark and
  // then -20.
  q.interest = 1520.4f;
  Show(board, q);
  EXPECT_EQ(board.GetItem(18).m_strValue, "1500");
  EXPECT_EQ(board.GetItem(39).m_strValue, "--20");
}

TEST_F(QuoteBoards, IndexBoardItemsAndMarketStatus) {
  CDynamicTableIndex board(&view, &frame, Stock(0, "000001"));  // previous close 3000
  ASSERT_EQ(board.GetItemCount(), 15);
  QuoteRecord129 q = Quote(3030, 5000000, 2500000000.f);
  q.open = 2990;
  q.high = 3050;
  q.low = 2980;
  Show(board, q);
  Bytes status;
  // The packet built here is 21 bytes: a word, the type word, the market byte, two floats and four
  // 16-bit counts.
  AppendValue(status, uint16_t{1});
  AppendValue(status, HQ_MARKET_STATUS);
  status.push_back(0);
  AppendValue(status, 900.f);
  AppendValue(status, 700.f);
  AppendValue(status, int16_t{400});
  AppendValue(status, int16_t{300});
  AppendValue(status, int16_t{50});
  AppendValue(status, int16_t{0});
  Bytes otherMarket = status;
  // The fifth byte is the market. The board shows market 0, so this reply must leave the counts
  // empty.
  otherMarket[4] = 1;
  board.OnReply(otherMarket.data(), otherMarket.size());
  EXPECT_EQ(board.GetItem(12).m_strValue, kEmpty);
  board.OnReply(status.data(), status.size());
  // The last three items are not in packet order: the counts arrive as 400, 300, 50 and are shown
  // as 400, 50, 300. Item 11 is (900 - 700) / (900 + 700), and item 3 is the amount in ten
  // thousands, 2500000000 / 10000.
  EXPECT_EQ(Texts(board), (std::vector<std::string>{"+3030.00", "+30.00", "+1.00", "250000", "5000000", "=3000.00",
                                                     "-2990.00", "+3050.00", "-2980.00", "900", "700", "++12.50%",
                                                     "400", "50", "300"}));
  board.OnReply(status.data(), 18);  // too short: nothing changes
  EXPECT_EQ(board.GetItem(12).m_strValue, "400");

  // The market status is asked for at once and again every twentieth tick,
  // then always from the server.
  board.RequestData(true);
  ASSERT_EQ(frame.requests.size(), 1u);
  EXPECT_EQ(frame.requests[0], (Bytes{0, 0, 1, 8, 0}));
  for (int i = 1; i <= 40; ++i) {
    board.OnTimer(1);
    // The one request made above plus i / 20 in whole numbers: still 1 at tick 19, 2 at tick 20
    // and 3 at tick 40.
    EXPECT_EQ(frame.requests.size(), 1u + static_cast<std::size_t>(i / 20)) << i;
  }
}

TEST_F(QuoteBoards, PriceCellsPlaceQuickOrders) {
  CDynamicTableStock board(&view, &frame, Stock(2, "600000"), &host);
  Place(board);
  Show(board, StockQuote());
  // These positions lie before the hidden item 12, so they equal the item numbers.
  const POINT ask1 = ValueCentre(board, 5), bid1 = ValueCentre(board, 7), bid5 = ValueCentre(board, 11);

  EXPECT_TRUE(board.OnSetCursor(ask1.x, ask1.y));
  // Position 13 is item 14, the change, because item 12 is hidden; it is no price cell.
  EXPECT_FALSE(board.OnSetCursor(ValueCentre(board, 13).x, ValueCentre(board, 13).y));
  // A double click takes the other side of the book: an ask cell opens a buy and a bid cell a
  // sell.
  EXPECT_EQ(board.OnLButtonDblClk(0, ask1.x, ask1.y), 1);
  EXPECT_EQ(board.OnLButtonDblClk(0, bid1.x, bid1.y), 1);
  ASSERT_EQ(host.orders.size(), 2u);
  EXPECT_TRUE(host.orders[0].buy);
  EXPECT_EQ(host.orders[0].price, "10.61");
  EXPECT_EQ(host.orders[0].code, "600000");
  EXPECT_EQ(host.orders[0].name, "浦发");
  EXPECT_EQ(host.orders[0].decimals, 2);
  EXPECT_FALSE(host.orders[1].buy);
  EXPECT_EQ(host.orders[1].price, "10.60");
  EXPECT_EQ(board.OnLButtonDblClk(0, 2000, 2000), 0) << "outside the board";

  // A cell with no price gives "0"; the wizard's codes skip the state test.
  QuoteRecord129 empty = StockQuote();
  empty.bid[4].price = 0;
  Show(board, empty);
  board.OnLButtonDblClk(0, bid5.x, bid5.y);
  EXPECT_EQ(host.orders.back().price, "0");
  host.state = 0;
  EXPECT_EQ(board.OnQuickTrade("21"), 1);
  EXPECT_EQ(board.OnQuickTrade("23"), 1);
  // An unknown code is still answered with 1 but opens nothing, hence five orders: two from the
  // first clicks, one without a price and two from the wizard.
  EXPECT_EQ(board.OnQuickTrade("22"), 1);
  ASSERT_EQ(host.orders.size(), 5u);
  EXPECT_TRUE(host.orders[3].buy);
  EXPECT_FALSE(host.orders[4].buy);

  // Not logged in: the trading client is started instead.
  board.OnLButtonDblClk(0, ask1.x, ask1.y);
  EXPECT_EQ(host.orders.size(), 5u);
  EXPECT_EQ(frame.calls, (std::vector<std::string>{"Trade"}));
}

TEST_F(QuoteBoards, QuoteBoardScreenshot) {
  std::filesystem::create_directories(std::filesystem::path(GetConfigIniPath(frame.programFolder)).parent_path());
  // Stored before the board is built; the volume bars checked at the end depend on it. The folder
  // has to exist for the settings to be written.
  ASSERT_TRUE(CConfigIni(frame.programFolder).SetDrawScale(1));
  CDynamicTableStock board(&view, &frame, Stock(2, "600000"), &host);
  Place(board);
  Show(board, StockQuote());
  const RECT rect = board.GetRect();
  // One pixel larger than the rectangle's right and bottom, so that both edges lie inside the
  // image.
  QImage image(rect.right + 1, rect.bottom + 1, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    // The inner block ends the painter before the image is saved and its pixels are read.
    QPainter painter(&image);
    platform::Dc dc(painter);
    board.Draw(&dc, &rect);
  }
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "quote_board.png"));
  const RECT box = board.GetCloseBox();
  EXPECT_EQ(hollis::test::PixelAt(image, box.left + 2, box.top + 7), RGB(0x64, 0x64, 0x64));
  CFontColor& scheme = frame.GetScheme();
  const RECT title = board.GetTitleRect();
  const int middle = (title.left + title.right) / 2;
  // The code is looked for in the left half of the title, by its own colour; text edges are
  // blended, hence the tolerance.
  EXPECT_GT(hollis::test::CountPixels(image, RECT{title.left, title.top, middle, title.bottom}, scheme.GetColor(44),
                                      hollis::test::kTextTolerance),
            5);
  // The largest of the ten volumes (买V1, 3 hands) fills its bar; 卖V5
  // (1 hand) a third of its own.
  const int rows = board.GetVisibleRowCount();
  RECT caption, value;
  // The volumes are in the second column, after all shown rows of the first: 20 + 7 = 27, which is
  // item 28 with item 12 hidden.
  board.GetItemRects(caption, value, rows + 7);  // 买V1
  EXPECT_EQ(hollis::test::PixelAt(image, caption.right - 3, (caption.top + caption.bottom) / 2), scheme.GetColor(27));
  board.GetItemRects(caption, value, rows + 1);  // 卖V5
  const int y = (caption.top + caption.bottom) / 2;
  EXPECT_EQ(hollis::test::PixelAt(image, caption.left + 4, y), scheme.GetColor(28));
  // One hand of three covers a third of the width, so the bar colour is found near the left edge
  // and not near the right one.
  EXPECT_NE(hollis::test::PixelAt(image, caption.right - 3, y), scheme.GetColor(28));
}

}  // namespace
