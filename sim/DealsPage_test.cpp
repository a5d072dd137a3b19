// The deals page against the gateway peer, through the frame's answer
// dispatcher: a date range lists every deal and the deals merged per
// account, security and direction, with the totals worked out here from
// the gateway's own rows; the statistics of one security, the export of
// each tab with its text columns, printing, and an empty range; and the
// delivery-slip page's list, export and print.
#include "client/queries/DZD.h"
#include "client/queries/Deal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "client/frame/AnswerDispatcher.h"
#include "client/frame/FrameRequests.h"
#include "client/frame/PageTable.h"
#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/PkgSession.h"
#include "common/TradeRequestQueue.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoLedger.h"
#include "sim/JySim.h"
#include "sim/QueryPageFrame.h"
#include "sim/TradeTestSession.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
// The key of the slips page in the frame's page map. It has to be the page type the dispatcher
// uses for delivery slips, or the answer does not find its page.
constexpr int kDeliverySlipPage = 42;

// The main frame as far as the deals page needs it: its own requests'
// answers go through the frame's dispatcher, which tells the page.
class Frame : public jysim::test::QueryPageFrame, public frame::CAnswerHost {
 public:
  // RouteAnswer takes the message's parameter and names the window that asked; LastAnswer is read
  // only after that. An answer meant for another window is not dispatched here, but the message
  // still counts as handled.
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message != WM_TRADE_ANSWER) return MessageWindow::WindowProc(message, wParam, lParam);
    if (TradeRequests().RouteAnswer(wParam) == GetHandle()) dispatcher.OnOwnAnswer(TradeRequests().LastAnswer());
    return 0;
  }
  // CAnswerHost
  bool PageExists(int pageType) override { return pages.count(pageType) > 0; }
  // The part is noted before the page shows it, but within the same call, so a test that waits for
  // shown to grow finds the list already filled. The page type must be registered, as at() throws
  // for an unknown one.
  void ShowOnPage(int pageType, shell::PageShow what) override {
    shown.push_back(what);
    pages.at(pageType)->Show(what);
  }
  void PostToPage(int, uint32_t) override {}
  void PostToFrame(uint32_t) override {}
  bool EndFrameWait() override { return false; }
  // Passing the text on to the platform's message box lets ScriptedMessageBoxes record it, which
  // is how the tests read the frame's messages.
  void ShowMessage(const std::string& text, const std::string& caption) override {
    platform::MessageBox(text, caption, platform::MB_OK);
  }
  // Does nothing, so the box that the refusal test waits for does not come through this call.
  void TellRefusal(uint8_t, const std::string&) override {}

  frame::CFrameRequests requests{TradeRequests(), GetHandle(), fundAccount};
  // Takes a reference to requests, so it has to stay declared below it: members are initialised in
  // the order of their declaration.
  frame::CAnswerDispatcher dispatcher{document, requests, *this};
  // The pages belong to the fixture; the map only points at them.
  std::map<int, CRequestPage*> pages;
  std::vector<shell::PageShow> shown;
};

using ScriptedDeal = jysim::test::ScriptedPage<CDeal>;
using ScriptedSlips = jysim::test::ScriptedPage<CDZD>;

// The gateway's deal rows as plain values, read back from its bytes.
struct Deal {
  std::string account, code, name, directionText;
  char direction;
  int32_t quantity;
  double price;
  float amount;
};

// Keeps the ledger's order, because the tests compare these values with the detail list row by row
// and pick single deals by index.
std::vector<Deal> GatewayDeals(const jysim::JySim& gateway) {
  std::vector<Deal> deals;
  const jysim::DemoLedger ledger = gateway.Ledger();
  for (const trade::DealRow& row : ledger.Deals()) {
    // The fields hold text in the ANSI code page while the list cells are UTF-8, so each text is
    // converted before it can be compared.
    const auto text = [](std::string_view field) { return platform::AnsiToUtf8(std::string(field)); };
    deals.push_back({text(trade::FieldView(row.account)), text(trade::FieldView(row.code)),
                     text(trade::FieldView(row.name)), text(trade::FieldView(row.directionText)), row.direction,
                     row.quantity, row.price, row.amount});
  }
  return deals;
}

// Joins a real gateway peer, a connected session, the frame and both pages. A page's query goes
// through TradeRequests() and session_ to gateway_; the answer comes back as a message to frame_,
// whose dispatcher then tells the page through ShowOnPage. Tests therefore wait on frame_.shown or
// on a message box rather than on the page itself.
class DealsPageTest : public hollis::test::RegistryFixture {
 protected:
  DealsPageTest() : gateway_(jysim::test::GatewayTestKeys().gateway) {}

  void SetUp() override {
    RegistryFixture::SetUp();
    gateway_.KeepBodies();
    // Added before any query runs, so every test sees five deals, the cancel being the last.
    AddCancellation();
    ASSERT_TRUE(gateway_.Start());
    jysim::test::ConnectTradeSession(session_, sessionOwner_, gateway_.Port(), kWaitMs);
    frame_.login.TakeAnswer(jysim::test::DemoLoginAnswer(), "演示营业部");
    // The current session and the delivery target are set on an object that outlives the fixture,
    // so TearDown has to undo both.
    TradeRequests().SetCurrentSession(&session_);
    TradeRequests().SetAnswerDelivery(&frame_);
    SetTradeAnswerWindow(frame_.GetHandle());
    page_ = std::make_unique<ScriptedDeal>(frame_, nullptr);
    slips_ = std::make_unique<ScriptedSlips>(frame_, nullptr);
    frame_.pages = {{shell::kDealsPage, page_.get()}, {kDeliverySlipPage, slips_.get()}};
    page_->resize(820, 360);
    page_->show();
  }
  void TearDown() override {
    // The map holds plain pointers, so it is emptied before the pages they point at are destroyed.
    frame_.pages.clear();
    page_.reset();
    slips_.reset();
    // session_ and frame_ are destroyed with the fixture, so the shared request queue must let go
    // of them here, or it would keep pointers to dead objects for the next test.
    TradeRequests().SetCurrentSession(nullptr);
    TradeRequests().SetAnswerDelivery(nullptr);
  }

  // Some gateways list a cancel among the deals with the cancelled
  // quantity below 0; the demo desk does not, so one is added for the
  // lists' cancelled figures: the open Shenzhen buy's.
  void AddCancellation() {
    const std::vector<trade::OrderRow> orders = gateway_.Ledger().Orders();
    // The iterator points into the local orders vector, which therefore has to live until the last
    // field is copied.
    const auto open = std::find_if(orders.begin(), orders.end(),
                                   [](const trade::OrderRow& row) { return trade::FieldView(row.code) == "000003"; });
    ASSERT_NE(open, orders.end());
    trade::DealRow row{};
    row.market = '2';
    std::memcpy(row.account, open->account, sizeof row.account);
    std::memcpy(row.orderNumber, open->orderNumber, sizeof row.orderNumber);
    std::memcpy(row.code, open->code, sizeof row.code);
    std::memcpy(row.name, open->name, sizeof row.name);
    row.direction = '1';
    // This copy is sized by the order's field, not by the target as the ones above are. What it
    // does not cover in directionText stays zero from row{}.
    std::memcpy(row.directionText, open->direction, sizeof open->direction);
    // The sign is what marks a cancel: the summary counts this quantity as cancelled instead of
    // dealt.
    row.quantity = -open->quantity;
    row.price = open->price;
    // The negative product goes into hiddenAmount only. The row's amount stays 0, so the cancel
    // adds nothing to the amounts the tests total.
    row.hiddenAmount = row.quantity * row.price;
    std::memcpy(row.date, open->orderDate, sizeof row.date);
    std::memcpy(row.time, "11:02:44", 8);
    gateway_.AddDealRow(row);
    cancelPrice_ = open->price;
  }

  // Queries and waits until the frame told the page both lists.
  void QueryAndWait() {
    // Each query makes the frame tell the page twice, once for the detail and once for the
    // summary. Counting from the size before the query lets a test call this repeatedly: the first
    // call waits for 2 entries, the next for 4.
    const size_t before = frame_.shown.size();
    page_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil([&] { return frame_.shown.size() >= before + 2; }, kWaitMs));
  }
  std::string StatusText() const { return page_->StatusLabel()->text().toStdString(); }

  jysim::JySim gateway_;
  platform::MessageWindow sessionOwner_;
  JY::CPkgSession session_{JY::PkgVariant::TradingClient};
  Frame frame_;
  std::unique_ptr<ScriptedDeal> page_;
  std::unique_ptr<ScriptedSlips> slips_;
  double cancelPrice_ = 0;
};

TEST_F(DealsPageTest, ARangeListsEveryDealAndTheirSummaryWithIndependentTotals) {
  platform::ScriptedMessageBoxes boxes;
  gateway_.SetDealPartRows(2);  // three parts for the five deals
  QueryAndWait();
  // Whatever else the event loop brings, each list was shown only once.
  ASSERT_FALSE(platform::WaitUntil([&] { return frame_.shown.size() > 2; }, 200));
  // The five deals arrive as parts of 2, 2 and 1 rows, yet there is one entry per list and not one
  // per part: the lists are shown only when the answer is complete.
  EXPECT_EQ(frame_.shown, (std::vector<shell::PageShow>{shell::PageShow::Detail, shell::PageShow::Summary}));

  const std::vector<Deal> deals = GatewayDeals(gateway_);
  const CSortReportListCtrl& detail = page_->DetailList();
  ASSERT_EQ(detail.RowCount(), static_cast<int>(deals.size()));
  // Ten columns of data and an empty filler, which the export leaves out.
  EXPECT_EQ(detail.GetColumnCount(), 11);
  for (int r = 0; r < detail.RowCount(); ++r) {
    const Deal& deal = deals[static_cast<size_t>(r)];
    EXPECT_EQ(detail.CellText(r, 0), deal.account);
    EXPECT_EQ(detail.CellText(r, 1), deal.directionText);
    EXPECT_EQ(detail.CellText(r, 2), deal.code);
    EXPECT_EQ(detail.CellText(r, 4), std::to_string(deal.quantity));
    EXPECT_EQ(detail.CellText(r, 5), platform::Printf("%.3f", deal.price));  // no security table: 3 decimals
    EXPECT_EQ(detail.CellText(r, 6), platform::Printf("%.2f", static_cast<double>(deal.amount)));
    EXPECT_EQ(detail.CellText(r, 7), std::to_string(jysim::LocalDay()));
  }
  EXPECT_EQ(detail.CellText(0, 9), "900001");

  // The summary worked out here: one row per account, code and direction
  // text, in order of first appearance.
  struct Sum {
    long long dealt = 0, cancelled = 0, count = 0;
    double weighted = 0, amount = 0, firstPrice = 0;
  };
  // A std::map iterates in key order, so the order of first appearance, which the summary list
  // follows, is kept separately.
  std::vector<std::tuple<std::string, std::string, std::string>> order;
  std::map<std::tuple<std::string, std::string, std::string>, Sum> sums;
  for (const Deal& deal : deals) {
    // Buys and sells are named by the direction code, not by the row's own text. The added cancel
    // has code '1' and so counts under 买入, whatever its text says; the designation has neither
    // code and keeps its own text.
    const std::string direction = deal.direction == '1' ? "买入" : deal.direction == '2' ? "卖出" : deal.directionText;
    const auto key = std::make_tuple(deal.account, deal.code, direction);
    if (!sums.count(key)) {
      order.push_back(key);
      sums[key].firstPrice = deal.price;
    }
    // Quantities above 0 add to dealt and the rest to cancelled, which thus stays negative. Only
    // dealt quantities enter the weighted price, while the amount and the count take in every
    // deal.
    Sum& sum = sums[key];
    (deal.quantity > 0 ? sum.dealt : sum.cancelled) += deal.quantity;
    if (deal.quantity > 0) sum.weighted += deal.quantity * deal.price;
    sum.amount += deal.amount;
    ++sum.count;
  }
  const CSortReportListCtrl& summary = page_->SummaryList();
  ASSERT_EQ(summary.RowCount(), static_cast<int>(order.size()));
  // Five deals make four rows because the two buys of 600001 merge; the designation and the cancel
  // of 000003 are the other two rows.
  ASSERT_EQ(order.size(), 4u);  // the sell of 600001 is a row of its own
  for (int r = 0; r < summary.RowCount(); ++r) {
    const auto& key = order[static_cast<size_t>(r)];
    const Sum& sum = sums[key];
    EXPECT_EQ(summary.CellText(r, 0), std::get<0>(key));
    EXPECT_EQ(summary.CellText(r, 1), std::get<2>(key));
    EXPECT_EQ(summary.CellText(r, 2), std::get<1>(key));
    EXPECT_EQ(summary.CellText(r, 4), std::to_string(sum.dealt));
    // With nothing dealt there is no quantity to divide by, so the price of the group's first deal
    // stands in for the average.
    EXPECT_EQ(summary.CellText(r, 5), platform::Printf("%.3f", sum.dealt > 0 ? sum.weighted / sum.dealt : sum.firstPrice));
    EXPECT_EQ(summary.CellText(r, 6), platform::Printf("%.2f", sum.amount));
    EXPECT_EQ(summary.CellText(r, 7), std::to_string(sum.count));
    EXPECT_EQ(summary.CellText(r, 8), std::to_string(sum.cancelled));
  }
  // The two fills of the morning's buy, weighted by their quantities.
  EXPECT_EQ(summary.CellText(0, 5), platform::Printf("%.3f", (300 * deals[0].price + 200 * deals[1].price) / 500));
  EXPECT_EQ(summary.CellText(3, 5), platform::Printf("%.3f", cancelPrice_));  // only cancelled: the first deal's price

  // The trailing blanks are part of the label's text and fill it to 95 columns, a Chinese
  // character counting as two. This text takes 66, which leaves 29. Without the sorting hint, as
  // for an empty result, it takes 42, which leaves 53.
  EXPECT_EQ(StatusText(), "成交查询明细结果共 5 笔，汇总结果共 4 笔，单击列表的表头可以排序。" + std::string(29, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  const auto queries = jysim::test::RequestsOf(gateway_, kTradeDeals);
  // One request serves both lists: the summary is worked out from the detail rows and not asked
  // for separately.
  ASSERT_EQ(queries.size(), 1u);
  // Reads the request at fixed byte offsets, so a changed record layout fails here: the fund
  // account at 3, the first day at 89 and the last day at 100. Both days are today, the range the
  // page starts with.
  const auto* bytes = reinterpret_cast<const char*>(&queries[0]);
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_EQ(std::string(bytes + 89), std::to_string(jysim::LocalDay()));
  EXPECT_EQ(std::string(bytes + 100), std::to_string(jysim::LocalDay()));

  // A new query replaces the rows.
  QueryAndWait();
  // Still 5 and not 10, so the rows of the first query were dropped.
  EXPECT_EQ(detail.RowCount(), 5);
  EXPECT_EQ(summary.RowCount(), 4);

  // The summary's tab has to be in front before the page is rendered, as a list on a hidden tab is
  // not painted.
  page_->Tabs().setCurrentIndex(1);
  QImage image(page_->size(), QImage::Format_RGB32);
  page_->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "deals_page.png"));
  // The image covers the whole page, so the list's rectangle is moved into the page's coordinates
  // before pixels are probed.
  const QRect list(summary.mapTo(page_.get(), QPoint(0, 0)), summary.size());
  EXPECT_EQ(hollis::test::PixelAt(image, list.center().x(), list.top() + list.height() * 3 / 4), RGB(237, 236, 224));
  // Smoothed glyph edges blend into the background, so text pixels are counted with a tolerance
  // and against a low minimum.
  EXPECT_GT(hollis::test::CountPixels(image, {list.left(), list.top(), list.right(), list.bottom()}, RGB(22, 51, 117),
                                      hollis::test::kTextTolerance),
            50);
  const QRect status(page_->StatusLabel()->mapTo(page_.get(), QPoint(0, 0)), page_->StatusLabel()->size());
  EXPECT_GT(hollis::test::CountPixels(image, {status.left(), status.top(), status.right(), status.bottom()},
                                      RGB(168, 4, 77), hollis::test::kTextTolerance),
            20);
}

TEST_F(DealsPageTest, StatisticsTotalOneSecurityFromItsMenuEntry) {
  platform::ScriptedMessageBoxes boxes;
  page_->ShowStatistics();  // no deals yet: no menu
  EXPECT_TRUE(page_->menu.empty());
  QueryAndWait();
  // The menu is built even though nothing is chosen from it, which lets its entries be checked
  // without a result box.
  page_->ShowStatistics();  // no choice: no box
  // The securities in the order their deals come: the morning's buy and
  // sell of 600001, the designation, the added cancel of 000003.
  const std::vector<Deal> deals = GatewayDeals(gateway_);
  ASSERT_EQ(deals.size(), 5u);
  // One entry per security, not per deal: deals 0, 1 and 3 are all of 600001 and share the first
  // entry.
  EXPECT_EQ(page_->menu, (std::vector<std::string>{deals[0].name + " 600001", "登记指定 799999", deals[4].name + " 000003"}));
  EXPECT_TRUE(boxes.Shown().empty());

  page_->menuChoice = 0;
  page_->ShowStatistics();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].caption, "统计结果(" + deals[0].name + " 600001)\n");
  // The buy total is deals 0 and 1, 300 + 200 = 500 shares, and the sell is deal 3, since the
  // designation sits between them as deal 2. The cast on the first amount makes the sum run in
  // double; two floats would be added in single precision and could differ in the last decimals.
  EXPECT_EQ(boxes.Shown()[0].text,
            platform::Printf("\n买入合计: 成交数量 500, 成交金额 %.2f, 记录数 2\n\n卖出合计: 成交数量 100, 成交金额 %.2f, 记录数 1\n",
                             static_cast<double>(deals[0].amount) + deals[1].amount, static_cast<double>(deals[3].amount)));
  page_->menuChoice = 1;
  page_->ShowStatistics();
  // A deal that is neither buy nor sell goes under 其他, which gives a quantity and a count but no
  // amount. The boxes accumulate, so this one is entry 1.
  EXPECT_EQ(boxes.Shown()[1].text, "\n    其他: 成交数量 1, 记录数 1\n");
}

TEST_F(DealsPageTest, EachTabExportsItsOwnListAndPrintingTakesTheDetail) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  const std::string folder = hollis::test::MakeTempDir();
  struct Case {
    int tab;
    const char* sheetName;
    const char* a1;
    int columns;
  };
  // The heading of the detail's first column ends in a blank and that of the summary does not; the
  // sheets must keep both as they are.
  for (const Case& c : {Case{0, "成交结果明细", "证券账号 ", 10}, Case{1, "成交结果汇总", "证券账号", 9}}) {
    page_->Tabs().setCurrentIndex(c.tab);
    page_->savePath = folder + "/deals" + std::to_string(c.tab) + ".xlsx";
    page_->Export();
    EXPECT_EQ(page_->proposed.back(), std::string(c.sheetName) + ".xlsx");
    hollis::test::XlsxSheet sheet;
    ASSERT_TRUE(hollis::test::ReadXlsx(page_->savePath, sheet));
    EXPECT_EQ(sheet.name, c.sheetName);
    EXPECT_EQ(sheet.cells["A1"], c.a1);
    // Account (A) and code (C) keep their leading zeros as text, and so
    // does the price column F.
    for (const char* cell : {"A2", "C2", "F2"}) EXPECT_TRUE(sheet.textCells.count(cell)) << cell;
    // Column E is the quantity on both tabs and stays a number, so it can be summed in the sheet.
    EXPECT_FALSE(sheet.textCells.count("E2"));
    // The first cell past the data must be missing: 'A' + 10 gives K1 for the detail and 'A' + 9
    // gives J1 for the summary.
    EXPECT_EQ(sheet.cells.count(std::string(1, char('A' + c.columns)) + "1"), 0u);  // the filler column
  }
  hollis::test::XlsxSheet summary;
  ASSERT_TRUE(hollis::test::ReadXlsx(folder + "/deals1.xlsx", summary));
  // Row 1 holds the headings, so row 5 is the fourth summary row, the cancel. Its account and code
  // both start with 0, which a numeric cell would lose.
  EXPECT_EQ(summary.cells["A5"], "0100000001");
  EXPECT_EQ(summary.cells["C5"], "000003");
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "导出完成");

  // The summary tab is shown, yet the detail list is printed.
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  page_->pdfPath = std::string(HOLLIS_SCREENSHOT_DIR) + "/deals_print.pdf";
  page_->Print();
  QFile pdf(QString::fromStdString(page_->pdfPath));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(DealsPageTest, AnEmptyRangeEmptiesBothListsAndARefusalShowsItsText) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  auto* first = platform::FindControlAs<QDateEdit>(page_.get(), CRequestPage::kFirstDayId);
  auto* last = platform::FindControlAs<QDateEdit>(page_.get(), CRequestPage::kLastDayId);
  // The range becomes three to two days ago, while all deals are of today. The first day moves
  // first, so it never lies after the last day in between.
  first->setDate(first->date().addDays(-3));
  last->setDate(last->date().addDays(-2));
  QueryAndWait();
  // The frame reports both lists even when there are no rows; otherwise the wait in QueryAndWait
  // would have run out.
  EXPECT_EQ(page_->DetailList().RowCount(), 0);
  EXPECT_EQ(page_->SummaryList().RowCount(), 0);
  EXPECT_EQ(StatusText(), "成交查询明细结果共 0 笔，汇总结果共 0 笔。" + std::string(53, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  frame_.fundAccount = "800100000009";
  // Sent without QueryAndWait, because a refused query brings a message box and no lists to wait
  // for.
  page_->SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kUnknownAccountText);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
}

TEST_F(DealsPageTest, DeliverySlipsListTheirFiguresAndExportCodesAndAccountsAsText) {
  platform::ScriptedMessageBoxes boxes;
  trade::DeliverySlipRow unknown{};
  // Dated today so that the slip falls into the page's default range; its other fields, apart from
  // the currency, stay zero.
  std::memcpy(unknown.date, std::to_string(jysim::LocalDay()).c_str(), 8);
  unknown.currency = '9';
  gateway_.AddSlipRow(unknown);
  const size_t before = frame_.shown.size();
  slips_->SendQuery();
  // Checked before the event loop runs again, so the answer cannot have replaced the waiting text
  // yet.
  EXPECT_EQ(slips_->StatusLabel()->text().toStdString(),
            "正在查询 " + shell::FormatDateText(std::to_string(jysim::LocalDay())) + "至" +
                shell::FormatDateText(std::to_string(jysim::LocalDay())) + " 内所有交割单记录，请等待...");
  // One further entry is enough here: the slips page has a single list, where the deals page has
  // two.
  ASSERT_TRUE(platform::WaitUntil([&] { return frame_.shown.size() > before; }, kWaitMs));
  const CSortReportListCtrl& list = slips_->List();
  ASSERT_EQ(list.GetColumnCount(), 20);
  const std::vector<trade::DeliverySlipRow> rows = gateway_.Ledger().Slips();
  ASSERT_EQ(rows.size(), 5u);  // a dividend, three fills and the added slip
  ASSERT_EQ(list.RowCount(), 5);
  // The first fill of the morning's buy.
  const trade::DeliverySlipRow& buy = rows[1];
  const auto money = [](double value) { return platform::Printf("%.2f", value); };
  // A buy settles as a negative figure: the amount, the commission and the 0.30 of column 9 all
  // leave the account. The last, empty text is the filler column.
  const std::vector<std::string> first = {std::to_string(jysim::LocalDay()), "600001",
                                          platform::AnsiToUtf8(std::string(trade::FieldView(buy.name))), "证券买入",
                                          money(buy.price), "300", money(buy.amount), money(buy.commission), "0.00",
                                          "0.30", money(-(buy.amount + buy.commission + 0.30)), money(buy.balance),
                                          "900001", platform::Printf("%.3f", buy.orderPrice), "1000", "09:31:06",
                                          "A100000001", "800100000001", "人民币", ""};
  for (int c = 0; c < 20; ++c) EXPECT_EQ(list.CellText(1, c), first[static_cast<size_t>(c)]) << c;
  // The dividend credits what it settles, with no deal of its own.
  EXPECT_EQ(list.CellText(0, 1), "000003");
  EXPECT_EQ(list.CellText(0, 3), "红利入账");
  EXPECT_EQ(list.CellText(0, 6), "0.00");
  EXPECT_EQ(list.CellText(0, 10), "120.00");
  EXPECT_EQ(list.CellText(0, 13), "0.000");  // order prices always take three decimals
  // The balance after each slip is the one before and what it settled.
  for (int r = 1; r < 4; ++r) {
    // Covers rows 1 to 3 only: row 0 has no slip before it, and row 4 is the added slip, whose
    // balance is zero. The cells are already rounded, and formatting the sum to two decimals again
    // removes the error of adding them as doubles.
    EXPECT_EQ(list.CellText(r, 11), money(std::atof(list.CellText(r - 1, 11).c_str()) +
                                          std::atof(list.CellText(r, 10).c_str())))
        << r;
  }
  EXPECT_EQ(list.CellText(4, 18), "");  // an unknown currency does not repeat the row before
  EXPECT_EQ(slips_->StatusLabel()->text().toStdString(), "交割单查询结果共 5 笔。" + std::string(23, ' '));
  ASSERT_EQ(jysim::test::RequestsOf(gateway_, kTradeDeliverySlips).size(), 1u);

  const std::string folder = hollis::test::MakeTempDir();
  slips_->savePath = folder + "/slips.xlsx";
  slips_->Export();
  EXPECT_EQ(slips_->proposed.back(), "交割单.xlsx");
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(slips_->savePath, sheet));
  EXPECT_EQ(sheet.name, "交割单");
  EXPECT_EQ(sheet.cells["B2"], "000003");
  EXPECT_EQ(sheet.cells["Q2"], "0100000001");
  EXPECT_EQ(sheet.cells["R2"], "800100000001");
  // The code and both accounts are text so that leading zeros survive. Unlike in the deals export,
  // the price in column E stays a number; E3 is that of the first fill, as row 2 is the dividend.
  for (const char* cell : {"B2", "Q2", "R2"}) EXPECT_TRUE(sheet.textCells.count(cell)) << cell;
  EXPECT_FALSE(sheet.textCells.count("E3"));

  // The orientation hint comes before the print, also for an empty list.
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  slips_->pdfPath = std::string(HOLLIS_SCREENSHOT_DIR) + "/delivery_slips_print.pdf";
  slips_->Print();
  // Box 0 is the one from the export, so the hint is entry 1.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "打印属性中“打印方向” 选 “横向”");
  EXPECT_EQ(boxes.Shown()[1].caption, "提示");
  EXPECT_TRUE(QFile::exists(QString::fromStdString(slips_->pdfPath)));

  auto* firstDay = platform::FindControlAs<QDateEdit>(slips_.get(), CRequestPage::kFirstDayId);
  // Both ends move to tomorrow, which leaves out every slip, the added one included.
  firstDay->setDate(firstDay->date().addDays(1));
  auto* lastDay = platform::FindControlAs<QDateEdit>(slips_.get(), CRequestPage::kLastDayId);
  lastDay->setDate(lastDay->date().addDays(1));
  const size_t shown = frame_.shown.size();
  slips_->SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return frame_.shown.size() > shown; }, kWaitMs));
  // list still refers to the page's own control, so this sees the old five rows removed.
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(slips_->StatusLabel()->text().toStdString(), "交割单查询结果共 0 笔。" + std::string(23, ' '));
  slips_->Print();
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[2].caption, "提示");
}

}  // namespace
