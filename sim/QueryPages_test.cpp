// The order query and cancellation page against the gateway peer: a query
// fills the list once its last part is in, an empty range and a refused
// query, and a confirmed cancel that reaches the gateway and refreshes the
// list.
#include "client/queries/EntrustList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/login/LoginResult.h"
#include "client/orders/OrderPrompts.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "common/PkgSession.h"
#include "common/TradeRequestQueue.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoOrderBook.h"
#include "sim/GatewayAnswers.h"
#include "sim/JySim.h"
#include "sim/TradeTestSession.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"

namespace {

constexpr int kWaitMs = 5000;

struct ScriptedPrompts : COrderPrompts {
  std::vector<std::pair<int, std::string>> asked;
  bool ConfirmOrder(QWidget*, int kind, const std::string& text) override {
    asked.emplace_back(kind, text);
    return true;
  }
};

// The main frame as far as the page needs it: it routes the session's
// answers to the window that asked.
class Frame : public jysim::test::AnswerRoutingWindow, public CQueryPageOwner {
 public:
  int SendTradeRequest(const TradeRequest& request, platform::HWND window) override {
    return SubmitRequest(&request, sizeof request, 0, window);
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return TradeRequests().LastAnswer(); }
  platform::HWND FrameWindow() const override { return GetHandle(); }
  const CLoginResult& LoginResult() const override { return login; }
  CClientDoc& Document() override { return document; }
  COrderPrompts& Prompts() override { return prompts; }
  std::string FundAccount() const override { return fundAccount; }
  std::span<const uint8_t> SecurityTable() const override { return {}; }
  bool Skinned() const override { return false; }

  CLoginResult login;
  CClientDoc document;
  ScriptedPrompts prompts;
  std::string fundAccount = jysim::DemoCustomer().fundAccount;
};

// The page, counting how often it showed a result; its save dialog
// answers with `savePath` (empty: cancel) and its printer prints to the
// PDF file `pdfPath`.
class CountingPage : public CEntrustList {
 public:
  using CEntrustList::CEntrustList;
  void ShowResult() override {
    ++shown;
    CEntrustList::ShowResult();
  }
  int shown = 0;
  std::string savePath, pdfPath;
  std::vector<std::string> proposed;

 protected:
  bool AskSaveFileName(const std::string& name, std::string& chosen) override {
    proposed.push_back(name);
    chosen = savePath;
    return !savePath.empty();
  }
  bool AskPrinter(QPrinter& printer) override {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    return true;
  }
};

class OrderQueryTest : public hollis::test::RegistryFixture {
 protected:
  OrderQueryTest() : gateway_(jysim::test::GatewayTestKeys().gateway) {}

  void SetUp() override {
    RegistryFixture::SetUp();
    gateway_.KeepBodies();
    ASSERT_TRUE(gateway_.Start());
    JY::PkgRace() = {};
    jysim::test::ConnectTradeSession(session_, sessionOwner_, gateway_.Port(), kWaitMs);
    frame_.login.TakeAnswer(jysim::test::DemoLoginAnswer(), "演示营业部");
    TradeRequests().SetCurrentSession(&session_);
    TradeRequests().SetAnswerDelivery(&frame_);
    SetTradeAnswerWindow(frame_.GetHandle());
    page_ = std::make_unique<CountingPage>(frame_, nullptr, 120000);
    page_->resize(760, 300);
    page_->show();
  }
  void TearDown() override {
    page_.reset();
    TradeRequests().SetCurrentSession(nullptr);
    TradeRequests().SetAnswerDelivery(nullptr);
  }

  std::vector<TradeRequest> RequestsOf(uint8_t function) const { return jysim::test::RequestsOf(gateway_, function); }
  const CSortReportListCtrl& List() const { return page_->List(); }
  // Queries and waits for the result to be shown once more.
  void QueryAndWait() {
    const int before = page_->shown;
    page_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil([&] { return page_->shown > before; }, kWaitMs));
  }
  void SelectRow(int row) {
    auto* list = dynamic_cast<CSortReportListCtrl*>(platform::FindControl(page_.get(), CEntrustList::kListId));
    list->setCurrentItem(list->topLevelItem(row));
  }
  QString StatusText() const { return page_->StatusLabel()->text(); }

  jysim::JySim gateway_;
  platform::MessageWindow sessionOwner_;
  JY::CPkgSession session_{JY::PkgVariant::TradingClient};
  Frame frame_;
  std::unique_ptr<CountingPage> page_;
};

TEST_F(OrderQueryTest, AMultiPartAnswerIsShownOnceWhenItsLastPartArrives) {
  platform::ScriptedMessageBoxes boxes;
  gateway_.SetOrderPartRows(3);  // two parts for the four demo orders
  QueryAndWait();
  // Whatever else the event loop brings, the result was shown only once.
  ASSERT_FALSE(platform::WaitUntil([&] { return page_->shown > 1; }, 200));
  ASSERT_EQ(List().RowCount(), 4);
  EXPECT_EQ(List().CellText(0, 0), "900001");
  EXPECT_EQ(List().CellText(0, 2), "买入");
  EXPECT_EQ(List().CellText(0, 3), "600001");
  EXPECT_EQ(List().CellText(0, 4), "持仓甲");
  EXPECT_EQ(List().CellText(0, 5), "1000");
  EXPECT_EQ(List().CellText(0, 6), "10.200");
  EXPECT_EQ(List().CellText(0, 7), "部分成交");
  EXPECT_EQ(List().CellText(0, 8), "A100000001");
  EXPECT_EQ(List().CellText(0, 9), "500");
  EXPECT_EQ(List().CellText(2, 3), "000003");
  EXPECT_EQ(StatusText().toStdString(), "委托查询结果共 4 笔，双击当日的委托可进行撤单。" + std::string(21, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  const auto queries = RequestsOf(kTradeTodayOrders);
  ASSERT_EQ(queries.size(), 1u);
  const auto* bytes = reinterpret_cast<const char*>(&queries[0]);
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_EQ(std::string(bytes + 89), std::to_string(jysim::LocalDay()));
  EXPECT_EQ(std::string(bytes + 100), std::to_string(jysim::LocalDay()));

  // A new query replaces the rows.
  QueryAndWait();
  EXPECT_EQ(List().RowCount(), 4);

  QImage image(page_->size(), QImage::Format_RGB32);
  page_->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "order_query.png"));
  // The list's background below its rows, and the blue of its text.
  const QRect list(List().mapTo(page_.get(), QPoint(0, 0)), List().size());
  EXPECT_EQ(hollis::test::PixelAt(image, list.center().x(), list.top() + list.height() * 3 / 4), RGB(237, 236, 224));
  EXPECT_GT(hollis::test::CountPixels(image, {list.left(), list.top(), list.right(), list.bottom()},
                                      RGB(22, 51, 117), hollis::test::kTextTolerance),
            50);
}

TEST_F(OrderQueryTest, AnEmptyRangeShowsTheZeroCountAndARefusalItsText) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  auto* first = platform::FindControlAs<QDateEdit>(page_.get(), CQueryPage::kFirstDayId);
  auto* last = platform::FindControlAs<QDateEdit>(page_.get(), CQueryPage::kLastDayId);
  first->setDate(first->date().addDays(-3));
  last->setDate(last->date().addDays(-2));
  QueryAndWait();
  EXPECT_EQ(List().RowCount(), 0);
  EXPECT_EQ(StatusText().toStdString(), "委托查询结果共 0 笔。" + std::string(47, ' '));
  EXPECT_TRUE(boxes.Shown().empty());

  frame_.fundAccount = "800100000009";
  page_->SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kUnknownAccountText);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
}

TEST_F(OrderQueryTest, TheListIsExportedWithItsCodesAsTextAndPrinted) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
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
  EXPECT_EQ(sheet.cells["D4"], "000003");
  EXPECT_TRUE(sheet.textCells.count("D4"));
  EXPECT_EQ(sheet.cells["I2"], "A100000001");
  EXPECT_TRUE(sheet.textCells.count("I2"));
  EXPECT_FALSE(sheet.textCells.count("F2"));
  EXPECT_EQ(sheet.cells.count("M1"), 0u);  // the filler column

  // Kept beside the screenshots for a person to look at.
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  page_->pdfPath = std::string(HOLLIS_SCREENSHOT_DIR) + "/order_query_print.pdf";
  page_->Print();
  QFile pdf(QString::fromStdString(page_->pdfPath));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

TEST_F(OrderQueryTest, AConfirmedCancelReachesTheGatewayAndTheListIsRefreshed) {
  platform::ScriptedMessageBoxes boxes;
  QueryAndWait();
  const int shown = page_->shown;
  SelectRow(1);
  page_->CancelOrder();
  ASSERT_EQ(frame_.prompts.asked.size(), 1u);
  EXPECT_EQ(frame_.prompts.asked[0].first, 3);
  EXPECT_NE(frame_.prompts.asked[0].second.find("委 托 价 格：18.500 元"), std::string::npos);
  EXPECT_NE(frame_.prompts.asked[0].second.find("委 托 序 号：900002"), std::string::npos);
  const auto cancels = RequestsOf(kTradeCancel);
  ASSERT_EQ(cancels.size(), 1u);
  const auto* bytes = reinterpret_cast<const char*>(&cancels[0]);
  EXPECT_EQ(cancels[0].market, '1');
  EXPECT_STREQ(cancels[0].shareholderCode, "A100000001");
  EXPECT_EQ(cancels[0].businessCode, '2');
  EXPECT_STREQ(cancels[0].securityCode, "600003");
  EXPECT_EQ(cancels[0].quantity, 200);
  EXPECT_EQ(cancels[0].price, 18.5);
  EXPECT_STREQ(bytes + 78, "900002");
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown()[0].text, "撤单请求已发");
  EXPECT_EQ(boxes.Shown()[0].caption, "撤单委托结果");
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->shown > shown; }, kWaitMs));
  EXPECT_EQ(List().CellText(1, 7), "场内撤单");
  EXPECT_EQ(List().CellText(1, 10), "200");

  // The designation order is refused before anything is sent.
  SelectRow(3);
  page_->CancelOrder();
  EXPECT_EQ(boxes.Shown().back().text, "该笔委托不允许撤单");
  EXPECT_EQ(RequestsOf(kTradeCancel).size(), 1u);
  EXPECT_EQ(frame_.prompts.asked.size(), 1u);
}

}  // namespace
