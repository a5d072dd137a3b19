// The order query and cancellation page against the gateway peer: a query
// fills the list once its last part is in, an empty range and a refused
// query, and a confirmed cancel that reaches the gateway and refreshes the
// list.
#include "client/queries/BatchCancelDlg.h"
#include "client/queries/EntrustList.h"
#include "client/queries/Withdraw.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/shell/ClientDoc.h"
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
#include "sim/GatewayAnswers.h"
#include "sim/JySim.h"
#include "sim/QueryPageFrame.h"
#include "sim/TradeTestSession.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"
#include "testing/WaitStretch.h"

namespace {

// Drives two order pages, the order query and the same-day cancellation, against a simulated
// gateway and checks both ends: the cells, status text and message boxes the user gets, and the
// raw requests the gateway kept. A test sends a query through the page, waits in the event loop
// until the page's count of shown results rises, and then looks at the list. Gateway, session and
// frame come from the base fixture and have to be set up before a page is made. The gateway
// answers from one ledger, so a cancel changes what the next query returns.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

using Frame = jysim::test::QueryPageFrame;

// The scripted page, counting how often it showed a result.
class CountingPage : public jysim::test::ScriptedPage<CEntrustList> {
 public:
  using ScriptedPage::ScriptedPage;
  // The count is the tests' signal that an answer has been shown. They compare it with a value
  // taken earlier, so it is not reset between queries.
  void ShowResult() override {
    ++shown;
    CEntrustList::ShowResult();
  }
  int shown = 0;
};

class OrderQueryTest : public jysim::test::QueryPageSessionTest<Frame> {
 protected:
  // The base set-up comes first, because the page works through frame_, which by then has the
  // login, the session and the answer routing.
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    page_ = std::make_unique<CountingPage>(frame_, nullptr, 120000);
    page_->resize(760, 300);
    page_->show();
  }
  // The page goes while the session and the answer delivery are still set; the base then clears
  // both.
  void TearDown() override {
    page_.reset();
    QueryPageSessionTest::TearDown();
  }

  const CSortReportListCtrl& List() const { return page_->List(); }
  // Queries and waits for the result to be shown once more.
  void QueryAndWait() {
    // Taken before the query is sent, so that an answer shown at any later moment counts. The
    // fatal assertion below leaves only this helper: after a timeout the calling test carries on
    // and fails at its own checks.
    const int before = page_->shown;
    page_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil([&] { return page_->shown > before; }, kWaitMs));
  }
  void SelectRow(int row) {
    // List() gives only const access, so the widget is looked up by its control id to change the
    // selection. Rows count from 0, and CancelOrder then works on the selected row.
    auto* list = dynamic_cast<CSortReportListCtrl*>(platform::FindControl(page_.get(), CEntrustList::kListId));
    list->setCurrentItem(list->topLevelItem(row));
  }
  QString StatusText() const { return page_->StatusLabel()->text(); }

  std::unique_ptr<CountingPage> page_;
};

TEST_F(OrderQueryTest, AMultiPartAnswerIsShownOnceWhenItsLastPartArrives) {
  platform::ScriptedMessageBoxes boxes;
  // Five orders at three rows a part make parts of 3 and 2 rows, so a page that showed each part
  // would count two results.
  gateway_.SetOrderPartRows(3);  // two parts for the five demo orders
  QueryAndWait();
  // Whatever else the event loop brings, the result was shown only once.
  ASSERT_FALSE(platform::WaitUntil([&] { return page_->shown > 1; }, 200));
  ASSERT_EQ(List().RowCount(), 5);
  const trade::OrderRow first = gateway_.Ledger().Orders()[0];
  EXPECT_EQ(List().CellText(0, 0), "900001");
  EXPECT_EQ(List().CellText(0, 2), "买入");
  EXPECT_EQ(List().CellText(0, 3), "600001");
  // The demo market data holds the name in the ANSI code page while the list gives UTF-8, hence
  // the conversion before comparing.
  EXPECT_EQ(List().CellText(0, 4), platform::AnsiToUtf8(jysim::DemoMarketPrice('1', "600001")->name));
  EXPECT_EQ(List().CellText(0, 5), "1000");
  EXPECT_EQ(List().CellText(0, 6), platform::Printf("%.3f", first.price));
  EXPECT_EQ(List().CellText(0, 7), "部分成交");
  EXPECT_EQ(List().CellText(0, 8), "A100000001");
  EXPECT_EQ(List().CellText(0, 9), "500");
  EXPECT_EQ(List().CellText(2, 3), "000003");
  // The trailing blanks belong to the label's text and are compared too; their number differs from
  // message to message.
  EXPECT_EQ(StatusText().toStdString(), "委托查询结果共 5 笔，双击当日的委托可进行撤单。" + std::string(21, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  const auto queries = RequestsOf(kTradeTodayOrders);
  // Both parts answer a single request, so the page must not ask again for the second one.
  ASSERT_EQ(queries.size(), 1u);
  // The request is read by byte offset, which pins the layout on the wire: the fund account at 3,
  // the first day at 89 and the last day at 100, each a zero-terminated text. With the dates
  // untouched both days are today.
  const auto* bytes = reinterpret_cast<const char*>(&queries[0]);
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_EQ(std::string(bytes + 89), std::to_string(jysim::LocalDay()));
  EXPECT_EQ(std::string(bytes + 100), std::to_string(jysim::LocalDay()));

  // A new query replaces the rows.
  QueryAndWait();
  // Five again and not ten: the rows of the first query are gone.
  EXPECT_EQ(List().RowCount(), 5);

  QImage image(page_->size(), QImage::Format_RGB32);
  page_->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "order_query.png"));
  // The list's background below its rows, and the blue of its text.
  const QRect list(List().mapTo(page_.get(), QPoint(0, 0)), List().size());
  // Five rows leave the lower part of the list empty, so a point three quarters down shows plain
  // background.
  EXPECT_EQ(hollis::test::PixelAt(image, list.center().x(), list.top() + list.height() * 3 / 4), RGB(237, 236, 224));
  // Smoothed glyph edges blend with the background, so pixels near the text colour are counted
  // instead of testing a single point.
  EXPECT_GT(hollis::test::CountPixels(image, {list.left(), list.top(), list.right(), list.bottom()},
                                      RGB(22, 51, 117), hollis::test::kTextTolerance),
            50);
}

TEST_F(OrderQueryTest, AnEmptyRangeShowsTheZeroCountAndARefusalItsText) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  auto* first = platform::FindControlAs<QDateEdit>(page_.get(), CRequestPage::kFirstDayId);
  auto* last = platform::FindControlAs<QDateEdit>(page_.get(), CRequestPage::kLastDayId);
  // The first day moves before the last, so the range is in order at each step. If today is the
  // 10th it becomes the 7th to the 8th, which leaves out the demo orders, all dated today.
  first->setDate(first->date().addDays(-3));
  last->setDate(last->date().addDays(-2));
  QueryAndWait();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(StatusText().toStdString(), "委托查询结果共 0 笔。" + std::string(47, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  // An account the ledger does not know makes the gateway refuse. The wait is for the message box,
  // as a refusal brings no rows to show.
  frame_.fundAccount = "800100000009";
  page_->SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kUnknownAccountText);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
}

TEST_F(OrderQueryTest, TheListIsExportedWithItsCodesAsTextAndPrinted) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  // savePath is still empty, so the scripted dialog answers as cancelled and the export must end
  // without a message.
  page_->Export();  // cancelled in the save dialog
  EXPECT_TRUE(boxes.Shown().empty());
  const std::string folder = hollis::test::MakeTempDir();
  page_->savePath = folder + "/orders.xlsx";
  page_->Export();
  EXPECT_EQ(page_->proposed.back(), "委托明细.xlsx");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "导出完成");
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(page_->savePath, sheet));
  EXPECT_EQ(sheet.name, "委托明细");
  EXPECT_EQ(sheet.cells["A1"], "委托号");
  // Row 1 holds the headings, so D4 is column 3 of the third order. As a number the code would
  // lose its leading zeros and read 3, which is why it has to be a text cell.
  EXPECT_EQ(sheet.cells["D4"], "000003");
  EXPECT_TRUE(sheet.textCells.count("D4"));
  EXPECT_EQ(sheet.cells["I2"], "A100000001");
  EXPECT_TRUE(sheet.textCells.count("I2"));
  // The quantity stays a number, so that a spreadsheet can calculate with it.
  EXPECT_FALSE(sheet.textCells.count("F2"));
  EXPECT_EQ(sheet.cells.count("M1"), 0u);  // the filler column

  // Kept beside the screenshots for a person to look at.
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  // Set before Print, because the scripted printer choice reads the path during that call.
  page_->pdfPath = std::string(HOLLIS_SCREENSHOT_DIR) + "/order_query_print.pdf";
  page_->Print();
  QFile pdf(QString::fromStdString(page_->pdfPath));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(OrderQueryTest, AConfirmedCancelReachesTheGatewayAndTheListIsRefreshed) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  // Count and price are taken before the cancel: the count to recognise the refresh that follows,
  // the price to compare with the prompt and the request.
  const int shown = page_->shown;
  const double price = gateway_.Ledger().Orders()[1].price;
  SelectRow(1);
  page_->CancelOrder();
  ASSERT_EQ(frame_.prompts.asked.size(), 1u);
  EXPECT_EQ(frame_.prompts.asked[0].first, 3);
  EXPECT_NE(frame_.prompts.asked[0].second.find(platform::Printf("委 托 价 格：%.3f 元", price)), std::string::npos);
  EXPECT_NE(frame_.prompts.asked[0].second.find("委 托 序 号：900002"), std::string::npos);
  const auto cancels = RequestsOf(kTradeCancel);
  // No wait is needed here: by the time CancelOrder returns, the gateway must already have
  // received the request.
  ASSERT_EQ(cancels.size(), 1u);
  const auto* bytes = reinterpret_cast<const char*>(&cancels[0]);
  EXPECT_EQ(cancels[0].market, '1');
  EXPECT_STREQ(cancels[0].shareholderCode, "A100000001");
  EXPECT_EQ(cancels[0].businessCode, '2');
  EXPECT_STREQ(cancels[0].securityCode, "600003");
  EXPECT_EQ(cancels[0].quantity, 200);
  // Compared exactly, since the price has to travel as a binary value and not through the
  // three-decimal text of the prompt.
  EXPECT_EQ(cancels[0].price, price);
  // The order number sits at byte 78 of a cancel request, as zero-terminated text.
  EXPECT_STREQ(bytes + 78, "900002");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].text, "撤单请求已发");
  EXPECT_EQ(boxes.Shown()[0].caption, "撤单委托结果");
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->shown > shown; }, kWaitMs));
  EXPECT_EQ(List().CellText(1, 7), "场内撤单");
  // The whole quantity of 200 is now reported as cancelled, which shows that the refreshed row
  // comes from the changed ledger.
  EXPECT_EQ(List().CellText(1, 10), "200");

  // The designation order is refused before anything is sent.
  SelectRow(3);
  page_->CancelOrder();
  EXPECT_EQ(boxes.Shown().back().text, "该笔委托不允许撤单");
  // Both counts are still those of the first cancel: the refused order led neither to a prompt nor
  // to a request.
  EXPECT_EQ(RequestsOf(kTradeCancel).size(), 1u);
  EXPECT_EQ(frame_.prompts.asked.size(), 1u);
}

// The same-day cancellation page, counting its results; its batch dialog
// is started at once and run until every cancel is answered.
class BatchPage : public CWithdraw {
 public:
  BatchPage(CPageServices& owner, jysim::JySim& gateway) : CWithdraw(owner, nullptr, 120000), gateway_(gateway) {}
  void ShowResult() override {
    ++shown;
    CWithdraw::ShowResult();
  }
  int shown = 0;
  std::vector<queries::BatchRow> batchRows;
  std::string batchText;
  QImage batchImage;
  // Starts as true, so the test also fails if RunBatch is never reached.
  bool secondSentBeforeFirstAnswer = true;

 protected:
  // Stands in for running the dialog modally: it starts the batch, pumps events until the batch is
  // finished and copies out rows, text and picture, because the dialog belongs to the caller and
  // the test looks only after CancelChecked has returned.
  void RunBatch(CBatchCancelDlg& dialog) override {
    // One cancel is out at a time: with the answers held, only the first
    // reaches the gateway.
    gateway_.HoldAnswers(true);
    dialog.OnConfirm();
    // Before the batch, one cancel came from elsewhere.
    const auto cancels = [&] { return jysim::test::RequestsOf(gateway_, kTradeCancel).size(); };
    // Two cancels are the one sent from elsewhere and the first of the batch.
    platform::WaitUntil([&] { return cancels() == 2; }, kWaitMs);
    // The expected result is false, so a good run spends the full 100 ms here.
    secondSentBeforeFirstAnswer = platform::WaitUntil([&] { return cancels() > 2; }, 100);
    // Holding ends before the release, so that the answers to the later cancels are not held back
    // in turn.
    gateway_.HoldAnswers(false);
    gateway_.ReleaseAnswers();
    platform::WaitUntil(
        [&] { return dialog.Batch().GetState() == queries::CancelBatch::State::kFinished; }, kWaitMs);
    batchRows = dialog.Batch().Rows();
    batchText = dialog.Text().toStdString();
    dialog.resize(360, 220);
    dialog.show();
    batchImage = QImage(dialog.size(), QImage::Format_RGB32);
    dialog.render(&batchImage);
  }

 private:
  jysim::JySim& gateway_;
};

class SameDayCancelTest : public OrderQueryTest {
 protected:
  void SetUp() override {
    OrderQueryTest::SetUp();
    // The query page of the base fixture exists beside this one on the same frame, but sends
    // nothing unless a test asks it to.
    withdraw_ = std::make_unique<BatchPage>(frame_, gateway_);
    withdraw_->resize(760, 300);
    withdraw_->show();
  }
  void TearDown() override {
    withdraw_.reset();
    OrderQueryTest::TearDown();
  }
  // Hides the base fixture's helper of the same name, which would query the other page.
  void QueryAndWait() {
    const int before = withdraw_->shown;
    withdraw_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil([&] { return withdraw_->shown > before; }, kWaitMs));
  }
  std::string Status() const { return withdraw_->StatusLabel()->text().toStdString(); }

  std::unique_ptr<BatchPage> withdraw_;
};

TEST_F(SameDayCancelTest, CheckedOrdersAreCancelledOneByOneARefusalIsShownAndTheListRefreshed) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  // Today's cancellable orders only: the filled designation is not listed.
  const CSortReportListCtrl& list = withdraw_->List();
  ASSERT_EQ(list.RowCount(), 3);
  EXPECT_EQ(list.CellText(0, 0), "900001");
  EXPECT_EQ(list.CellText(0, 1), "A100000001");
  EXPECT_EQ(list.CellText(0, 7), "部分成交");
  EXPECT_EQ(list.CellText(2, 3), "000003");
  EXPECT_NE(Status().find("当日可撤单委托共 3 笔"), std::string::npos);
  const auto asked = RequestsOf(kTradeTodayOrders);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].businessCode, '1');
  const auto* bytes = reinterpret_cast<const char*>(&asked[0]);
  EXPECT_EQ(std::string(bytes + 89), std::to_string(jysim::LocalDay()));
  EXPECT_EQ(std::string(bytes + 100), std::to_string(jysim::LocalDay()));

  withdraw_->CheckAll(true);
  // One row is left unchecked for the picture, so that it shows both states; it is checked again
  // before the batch.
  withdraw_->SetChecked(1, false);
  QImage image(withdraw_->size(), QImage::Format_RGB32);
  withdraw_->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "same_day_cancel.png"));
  const QRect area(list.mapTo(withdraw_.get(), QPoint(0, 0)), list.size());
  EXPECT_EQ(hollis::test::PixelAt(image, area.center().x(), area.top() + area.height() * 3 / 4), RGB(237, 236, 224));
  EXPECT_GT(hollis::test::CountPixels(image, {area.left(), area.top(), area.right(), area.bottom()}, RGB(22, 51, 117),
                                      hollis::test::kTextTolerance),
            50);
  withdraw_->SetChecked(1, true);

  // The second order is cancelled elsewhere first, so the gateway refuses
  // its cancel in the batch.
  queries::OrderRow second = withdraw_->Rows()[1];
  // Sent in the name of the session owner's window, so the answer is routed there and the page
  // does not learn that its row is out of date.
  ASSERT_EQ(frame_.SendTradeRequest(queries::BuildCancelRequest(second, frame_.fundAccount), sessionOwner_.GetHandle()),
            kSubmitSent);
  // Once nothing is pending the gateway has answered this cancel, so the batch surely meets the
  // changed order.
  ASSERT_TRUE(platform::WaitUntil([] { return TradeRequests().Pending().empty(); }, kWaitMs));

  const int shown = withdraw_->shown;
  withdraw_->CancelChecked();
  EXPECT_FALSE(withdraw_->secondSentBeforeFirstAnswer);
  ASSERT_EQ(withdraw_->batchRows.size(), 3u);
  EXPECT_EQ(withdraw_->batchRows[0].icon, queries::BatchIcon::kAccepted);
  EXPECT_EQ(withdraw_->batchRows[0].text, "撤单请求已发");
  EXPECT_EQ(withdraw_->batchRows[1].icon, queries::BatchIcon::kRefused);
  EXPECT_EQ(withdraw_->batchRows[1].text, jysim::kNotCancellableText);
  EXPECT_EQ(withdraw_->batchRows[2].icon, queries::BatchIcon::kAccepted);
  EXPECT_EQ(withdraw_->batchText, "共 3 笔委托，已处理 3 笔，处理完毕!");
  ASSERT_TRUE(hollis::test::SaveScreenshot(withdraw_->batchImage, "batch_cancel.png"));
  // The refused row's red mark and the accepted rows' green ones.
  const RECT whole{0, 0, withdraw_->batchImage.width() - 1, withdraw_->batchImage.height() - 1};
  EXPECT_GT(hollis::test::CountPixels(withdraw_->batchImage, whole, RGB(200, 30, 30), 8), 20);
  // Two accepted rows against one refused, hence twice the number of pixels.
  EXPECT_GT(hollis::test::CountPixels(withdraw_->batchImage, whole, RGB(0, 150, 60), 8), 40);
  std::vector<std::string> numbers;
  for (const TradeRequest& cancel : RequestsOf(kTradeCancel))
    numbers.emplace_back(reinterpret_cast<const char*>(&cancel) + 78);
  // In order of arrival: first the cancel from elsewhere, then the three of the batch. The refusal
  // of 900002 did not keep 900003 from being sent.
  EXPECT_EQ(numbers, (std::vector<std::string>{"900002", "900001", "900002", "900003"}));

  // The started batch asks the list again: nothing is left to cancel.
  ASSERT_TRUE(platform::WaitUntil([&] { return withdraw_->shown > shown; }, kWaitMs));
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_EQ(Status(), "当日可撤单委托共 0 笔。" + std::string(94, ' '));
  // The refusal appears in its row of the dialog and must not raise a message box as well.
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
