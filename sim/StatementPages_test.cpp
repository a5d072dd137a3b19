// The fund flow, transfer records, allotment numbers and password change
// pages against the gateway peer: each query fills its list from the
// demo customer's records, and a password change succeeds only with the
// right present password and a matching confirmation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QDateEdit>

#include <memory>
#include <string>
#include <vector>

#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/queries/BailChanged.h"
#include "client/queries/ChangePsw.h"
#include "client/queries/Hbcx.h"
#include "client/queries/Xgph.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/PasswordEdit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/PkgSession.h"
#include "common/TradeRequestQueue.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoLedger.h"
#include "sim/DemoStatements.h"
#include "sim/JySim.h"
#include "sim/QueryPageFrame.h"
#include "sim/TradeTestSession.h"
#include "testing/ImageProbe.h"
#include "testing/RegistryFixture.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"
#include "testing/WaitStretch.h"

namespace {

// Upper limit in milliseconds for a wait on an answer. A wait ends as soon as its condition holds,
// so a large limit costs time only when a test fails.
constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;

using Frame = jysim::test::QueryPageFrame;

// A page that counts how often it showed a result.
template <typename Page>
class Counting : public Page {
 public:
  Counting(CPageServices& owner) : Page(owner, nullptr) {}
  void ShowResult() override {
    ++shown;
    Page::ShowResult();
  }
  int shown = 0;
  std::string savePath;

 protected:
  // Takes the place of the file question: an empty savePath returns false, as if no name had been
  // chosen, so a test must set the path before it exports.
  bool AskSaveFileName(const std::string&, std::string& chosen) override {
    chosen = savePath;
    return !savePath.empty();
  }
};

class StatementPagesTest : public jysim::test::QueryPageSessionTest<Frame> {
 protected:
  // Queries and waits for the result to be shown once more.
  template <typename Page>
  void QueryAndWait(Counting<Page>& page) {
    // The count is taken before sending, so a result shown by an earlier query cannot end the
    // wait. After one query shown is 1, and the second query has to bring it to 2.
    const int before = page.shown;
    page.SendQuery();
    // ASSERT needs a function returning void, and a failure leaves only this helper, not the test
    // that called it.
    ASSERT_TRUE(platform::WaitUntil([&] { return page.shown > before; }, kWaitMs));
  }
  template <typename Page>
  std::unique_ptr<Counting<Page>> Open() {
    // The page is built on the fixture's frame_, so the returned page must be destroyed before the
    // fixture is.
    auto page = std::make_unique<Counting<Page>>(frame_);
    page->resize(900, 320);
    page->show();
    return page;
  }
};

TEST_F(StatementPagesTest, FundFlowFillsItsListAndAnEmptyRangeEmptiesIt) {
  platform::ScriptedMessageBoxes boxes;
  auto page = Open<CBailChanged>();
  QueryAndWait(*page);
  const CSortReportListCtrl& list = page->List();
  // Held as a local object, so that begin, end and size below all look at the same rows.
  const jysim::DemoLedger ledger = gateway_.Ledger();
  // The page shows no currency: the gateway lists the renminbi account's
  // flow only, not the morning's US-dollar deposit.
  const int rows = static_cast<int>(std::count_if(ledger.FundFlows().begin(), ledger.FundFlows().end(),
                                                  [](const trade::FundFlowRow& row) { return row.currency == '1'; }));
  // Makes sure the ledger has at least one row in another currency; without one the row count
  // below could not show that such rows are left out.
  ASSERT_LT(rows, static_cast<int>(ledger.FundFlows().size()));
  ASSERT_EQ(list.RowCount(), rows);
  const std::string today = std::to_string(jysim::LocalDay());
  EXPECT_EQ(list.CellText(0, 0), today);
  EXPECT_EQ(list.CellText(0, 1), "1000.50");
  EXPECT_EQ(list.CellText(0, 8), "0.00");
  // The morning's sale: its amount is the sale less the fees shown, and
  // the balance moves by it.
  const int sale = rows - 1;
  // Reads a cell as a number; an empty cell gives 0, so a fee left blank would simply not add to
  // the sum.
  const auto number = [&](int row, int column) { return std::atof(list.CellText(row, column).c_str()); };
  EXPECT_EQ(list.CellText(sale, 4), "A100000001");
  EXPECT_EQ(list.CellText(sale, 5), "600001");
  EXPECT_NE(list.CellText(sale, 3).find("卖出"), std::string::npos);
  const double fees = number(sale, 8) + number(sale, 9) + number(sale, 10);
  EXPECT_GT(number(sale, 9), 0);  // the stamp tax of a sale
  // Column 6 times column 7 less the three fees, compared as text after rounding to two decimals,
  // because the cells hold formatted text rather than doubles.
  EXPECT_EQ(list.CellText(sale, 1), platform::Printf("%.2f", number(sale, 6) * number(sale, 7) - fees));
  // The balance in column 2 is the previous row's balance plus this row's signed amount, so the
  // check depends on the rows being in booking order.
  EXPECT_EQ(list.CellText(sale, 2), platform::Printf("%.2f", number(sale - 1, 2) + number(sale, 1)));
  EXPECT_EQ(page->StatusLabel()->text().toStdString(),
            platform::Printf("资金流水查询结果共 %d 笔，单击列表的表头可以排序。", rows) + std::string(24, ' '));
  const auto sent = RequestsOf(kTradeFundFlow);
  ASSERT_EQ(sent.size(), 1u);
  // The request is read by byte offset: the account starts at 3, the first day at 89 and the last
  // day at 100. Each text is read up to its zero byte, so equality also proves that the field is
  // terminated.
  const auto* bytes = reinterpret_cast<const char*>(&sent[0]);
  EXPECT_STREQ(bytes + 3, "800100000001");
  EXPECT_EQ(std::string(bytes + 89), today);
  EXPECT_EQ(std::string(bytes + 100), today);

  QImage image(page->size(), QImage::Format_RGB32);
  page->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "fund_flow.png"));
  // The image shows the whole page, so the list's rectangle has to be mapped into page coordinates
  // before a pixel is probed.
  const QRect area(list.mapTo(page.get(), QPoint(0, 0)), list.size());
  EXPECT_EQ(hollis::test::PixelAt(image, area.center().x(), area.top() + area.height() * 3 / 4), RGB(237, 236, 224));
  // The count in the status colour above the list.
  const auto* status = page->StatusLabel();
  const QRect line(status->mapTo(page.get(), QPoint(0, 0)), status->size());
  // Glyph edges blend with the background, so near matches within the tolerance count too, and a
  // minimum is asked for rather than an exact number.
  EXPECT_GT(hollis::test::CountPixels(image, {line.left(), line.top(), line.right(), line.bottom()}, RGB(168, 4, 77),
                                      hollis::test::kTextTolerance),
            50);

  // Both pickers stood at today, as the first request showed. The range becomes three days ago to
  // two days ago, which leaves out today's rows; moving the first day first keeps the range in
  // order throughout.
  page->FirstDayPicker()->setDate(page->FirstDayPicker()->date().addDays(-3));
  page->LastDayPicker()->setDate(page->LastDayPicker()->date().addDays(-2));
  QueryAndWait(*page);
  EXPECT_EQ(list.RowCount(), 0);
  // With no rows the text drops the hint about sorting and ends in 48 blanks instead of 24.
  EXPECT_EQ(page->StatusLabel()->text().toStdString(), "资金流水查询结果共 0 笔。" + std::string(48, ' '));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(StatementPagesTest, TransferRecordsShowNoAmountForABalanceQuery) {
  platform::ScriptedMessageBoxes boxes;
  auto page = Open<CHbcx>();
  QueryAndWait(*page);
  const CSortReportListCtrl& list = page->List();
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, 3), "银行转证券");
  EXPECT_EQ(list.CellText(0, 6), "1000.500");
  EXPECT_EQ(list.CellText(1, 3), "查询余额");
  // A balance query moves no money: the amount cell must be empty rather than zero, and the
  // balance appears only in the remark of column 7.
  EXPECT_EQ(list.CellText(1, 6), "");
  EXPECT_EQ(list.CellText(1, 7), "余额12345.67元");
  EXPECT_EQ(page->StatusLabel()->text().toStdString(), "银证转账查询结果共 2 笔。" + std::string(23, ' '));

  // A refused query shows the server's text.
  frame_.fundAccount = "800100000009";
  // Sent without QueryAndWait, because the outcome to wait for is a message box and not another
  // shown result.
  page->SendQuery();
  ASSERT_TRUE(platform::WaitUntil([&] { return !boxes.Shown().empty(); }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kUnknownAccountText);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
}

TEST_F(StatementPagesTest, AllotmentsCoverTheLastWeekAndShowOnceAfterTheLastPart) {
  platform::ScriptedMessageBoxes boxes;
  auto page = Open<CXgph>();
  QueryAndWait(*page);
  // Passes by running out of time: for 200 ms after the first result no second ShowResult may
  // come, as it would if each part of the answer were shown by itself.
  ASSERT_FALSE(platform::WaitUntil([&] { return page->shown > 1; }, 200));
  const CSortReportListCtrl& list = page->List();
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(1, 2), "新股乙");
  EXPECT_EQ(list.CellText(1, 3), "002780");
  EXPECT_EQ(list.CellText(1, 4), "9988");
  EXPECT_EQ(list.CellText(1, 5), "3");
  EXPECT_EQ(list.CellText(1, 7), "中签");
  EXPECT_EQ(page->StatusLabel()->text().toStdString(), "配号查询结果共 2 笔。" + std::string(24, ' '));
  const auto sent = RequestsOf(kTradeAllotmentNumbers);
  ASSERT_EQ(sent.size(), 1u);
  const auto* bytes = reinterpret_cast<const char*>(&sent[0]);
  const QDate today = QDate::currentDate();
  // The default range starts seven days before today and includes today: on the 15th it runs from
  // the 8th to the 15th.
  EXPECT_EQ(std::string(bytes + 89), today.addDays(-7).toString(QStringLiteral("yyyyMMdd")).toStdString());
  EXPECT_EQ(std::string(bytes + 100), today.toString(QStringLiteral("yyyyMMdd")).toStdString());
  // The number texts sort as numbers.
  const_cast<CSortReportListCtrl&>(list).OnHeaderClick(4);
  // Compared as text, 9988 would come after 10001, because 9 is greater than 1; compared as
  // numbers it comes first.
  EXPECT_EQ(list.CellText(0, 4), "9988");

  // The account and the code keep their leading zeros in the workbook.
  page->savePath = hollis::test::MakeTempDir() + "/allotments.xlsx";
  page->Export();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "导出完成");
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(page->savePath, sheet));
  EXPECT_EQ(sheet.name, "新股配号");
  EXPECT_EQ(sheet.cells["B2"], "0100000001");
  // Sheet row 2 is the first list row. The click on the header moved the row of 002780 there, so
  // this check relies on the sort above and on the export keeping the list's order.
  EXPECT_EQ(sheet.cells["D2"], "002780");
  EXPECT_TRUE(sheet.textCells.count("B2") && sheet.textCells.count("D2"));
  // Column F is list column 5, the count, which must be stored as a number so that it can be
  // calculated with.
  EXPECT_FALSE(sheet.textCells.count("F2"));
}

// Drives the password page through its edit controls by id. The tests look at boxes and fields
// directly after Confirm returns, so they rely on Confirm having waited for the gateway's answer,
// for which the page gets kWaitMs.
class PasswordPageTest : public StatementPagesTest {
 protected:
  void SetUp() override {
    // Has to run first, since the page is built on the frame that the base fixture provides.
    StatementPagesTest::SetUp();
    page_ = std::make_unique<CChangePsw>(frame_, nullptr, kWaitMs);
    page_->show();
  }
  void Type(int id, const char* text) { platform::FindControlAs<CPasswordEdit>(page_.get(), id)->SetPassword(text); }
  std::string Typed(int id) {
    std::string text;
    platform::FindControlAs<CPasswordEdit>(page_.get(), id)->GetPassword(text);
    return text;
  }
  void Fill(const char* present, const char* fresh, const char* confirm) {
    Type(CChangePsw::kPresentId, present);
    Type(CChangePsw::kNewId, fresh);
    Type(CChangePsw::kConfirmId, confirm);
  }

  // A member of the derived fixture, so it is destroyed before the frame_ of the base that it
  // refers to.
  std::unique_ptr<CChangePsw> page_;
};

TEST_F(PasswordPageTest, AChangeSucceedsOnlyWithThePresentPassword) {
  platform::ScriptedMessageBoxes boxes;
  Fill("111111", "123abc", "123abc");
  page_->Confirm();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, jysim::kWrongOldPasswordText);
  EXPECT_EQ(boxes.Shown()[0].caption, "修改交易密码");
  EXPECT_EQ(Typed(CChangePsw::kPresentId), "111111");  // kept for correction

  // Blanks around are dropped; the confirmation's text is what is sent.
  Fill(" 888888 ", "123abc", "123ABC");
  // The new password and its confirmation differ only in the case of their letters and still pass,
  // so the page's comparison ignores case.
  page_->Confirm();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, "交易密码修改成功");
  EXPECT_EQ(Typed(CChangePsw::kPresentId), "");
  EXPECT_EQ(Typed(CChangePsw::kConfirmId), "");
  const auto sent = RequestsOf(kTradePasswordChange);
  // Two requests, because the wrong present password was also sent: the gateway judges it, not the
  // page.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_STREQ(sent[1].password, "888888");
  EXPECT_STREQ(reinterpret_cast<const char*>(&sent[1]) + 111, "123ABC");

  // The gateway now holds the new password.
  Fill("888888", "1", "1");
  page_->Confirm();
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[2].text, jysim::kWrongOldPasswordText);
}

TEST_F(PasswordPageTest, AMismatchedConfirmationIsRefusedBeforeSending) {
  platform::ScriptedMessageBoxes boxes;
  Fill("888888", "123abc", "123abd");
  page_->Confirm();
  EXPECT_EQ(page_->PageStatus().toStdString(), "两次输入的密码不一致,请重新输入");
  // A mismatch clears both new entries but keeps the present password, so the user retypes only
  // what was in doubt.
  EXPECT_EQ(Typed(CChangePsw::kNewId), "");
  EXPECT_EQ(Typed(CChangePsw::kConfirmId), "");
  EXPECT_EQ(Typed(CChangePsw::kPresentId), "888888");
  Fill("", "1", "1");
  // The new entries match here, which leaves the missing present password as the only reason to
  // refuse.
  page_->Confirm();
  EXPECT_EQ(page_->PageStatus().toStdString(), "请输入原密码");
  // Let anything sent reach the gateway before counting.
  platform::WaitUntil([] { return false; }, 200);
  EXPECT_TRUE(RequestsOf(kTradePasswordChange).empty());
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
