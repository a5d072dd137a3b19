// The query pages offscreen over a frame of the test's own: the requests
// they send, the answers handed to them, the lists they fill, and the
// printing of a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QPrinter>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "client/login/LoginResult.h"
#include "client/orders/OrderPrompts.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/queries/EntrustList.h"
#include "client/queries/GDList.h"
#include "client/queries/QueryPageOwner.h"
#include "client/shell/ClientDoc.h"
#include "client/orders/ReportHeaderCtrl.h"
#include "common/LoginAnswer.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "client/shell/SkinColours.h"
#include "testing/TestSupport.h"

namespace {

JY::LoginRecord Account(const char* code, char market, const char* name, int32_t customer) {
  JY::LoginRecord record{};
  std::memcpy(record.shareholderCode, code, std::min(std::strlen(code), sizeof record.shareholderCode));
  record.market = market;
  record.currency = '1';
  record.customerNumber = customer;
  const std::string ansi = platform::Utf8ToAnsi(name);
  std::strncpy(record.name, ansi.c_str(), sizeof record.name - 1);
  record.mainShareholder = '1';
  return record;
}

struct YesPrompts : COrderPrompts {
  std::vector<int> kinds;
  bool ConfirmOrder(QWidget*, int kind, const std::string&) override {
    kinds.push_back(kind);
    return true;
  }
};

// The frame as far as the pages need it: requests are kept, the answer
// handed over is the test's.
class FakeOwner : public CQueryPageOwner {
 public:
  explicit FakeOwner(std::vector<JY::LoginRecord> accounts = {}) {
    LoginAnswer login;
    login.outcome = LoginOutcome::Accepted;
    login.fundAccount = "800100000001";
    login.accounts = std::move(accounts);
    login_.TakeAnswer(login, "site");
  }
  virtual ~FakeOwner() = default;

  int SendTradeRequest(const TradeRequest& request, platform::HWND) override {
    sent.push_back(request);
    return kSubmitSent;
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return answer; }
  platform::HWND FrameWindow() const override { return 0; }
  const CLoginResult& LoginResult() const override { return login_; }
  CClientDoc& Document() override { return document_; }
  COrderPrompts& Prompts() override { return prompts; }
  std::string FundAccount() const override { return "800100000001"; }
  std::span<const uint8_t> SecurityTable() const override { return {}; }
  bool Skinned() const override { return skinned; }

  std::vector<TradeRequest> sent;
  std::vector<uint8_t> answer;
  YesPrompts prompts;
  bool skinned = false;

 private:
  CLoginResult login_;
  CClientDoc document_;
};

// One part of the order query's answer, or the answer of a cancel.
std::vector<uint8_t> OrderPart(std::vector<const char*> codes, char more) {
  std::vector<uint8_t> answer(kTradeAnswerRowsOffset, 0);
  answer[0] = kTradeTodayOrders;
  platform::StoreLE<int32_t>(answer.data() + 40, static_cast<int32_t>(codes.size()));
  answer[44] = static_cast<uint8_t>(more);
  for (const char* code : codes) {
    queries::OrderRow row{};
    row.market = '1';
    std::memcpy(row.account, "A100000001", 10);
    std::memcpy(row.code, code, 6);
    row.businessCode = '1';
    row.quantity = 100;
    std::memcpy(row.orderNumber, code, 6);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
    answer.insert(answer.end(), bytes, bytes + sizeof row);
  }
  answer.resize(std::max(answer.size(), kTradeAnswerMinSize));
  return answer;
}

std::vector<uint8_t> CancelAnswer() {
  std::vector<uint8_t> answer(kTradeAnswerMinSize, 0);
  answer[0] = kTradeCancel;
  return answer;
}

void Deliver(FakeOwner& owner, CQueryPage& page, std::vector<uint8_t> answer) {
  owner.answer = std::move(answer);
  page.WindowProc(WM_TRADE_ANSWER, owner.answer.size(), 0);
}

TEST(ShareholderList, OneRowAnAccountInLoginOrder) {
  FakeOwner owner({Account("A100000001", '1', "演示客户", 12), Account("0100000001", '2', "演示客户", 3)});
  CGDList page(owner, nullptr);
  const CSortReportListCtrl& list = page.List();
  ASSERT_EQ(list.GetColumnCount(), 10);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, 0), "A100000001");
  EXPECT_EQ(list.CellText(0, 1), "沪Ａ");
  EXPECT_EQ(list.CellText(1, 1), "深Ａ");
  EXPECT_EQ(list.CellText(1, 2), "人民币");
  EXPECT_EQ(list.CellText(1, 3), "演示客户");
  EXPECT_EQ(list.CellText(1, 5), "1");
  EXPECT_EQ(list.CellText(0, 8), "12");
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(list.columnWidth(9), 0);  // the filler
  EXPECT_TRUE(list.topLevelItem(0)->isSelected());

  FakeOwner none;
  CGDList empty(none, nullptr);
  EXPECT_EQ(empty.List().GetColumnCount(), 10);
  EXPECT_EQ(empty.List().RowCount(), 0);
}

TEST(OrderQueryPage, PartsShowOnceCompleteTheHeaderDoesNotSortAndACancelMarksItsRow) {
  platform::ScriptedMessageBoxes boxes;
  FakeOwner owner({Account("A100000001", '1', "演示客户", 1)});
  CEntrustList page(owner, nullptr, 120000);
  page.resize(700, 300);
  page.show();
  Deliver(owner, page, OrderPart({"600003"}, '1'));
  EXPECT_EQ(page.List().RowCount(), 0);
  Deliver(owner, page, OrderPart({"600001"}, '0'));
  ASSERT_EQ(page.List().RowCount(), 2);
  EXPECT_EQ(page.List().CellText(0, 3), "600003");

  // A click on the code's title leaves the server's order.
  const QHeaderView& header = page.List().Header();
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionPosition(3) + 5, 5));
  EXPECT_EQ(page.List().CellText(0, 3), "600003");

  // The cancel's answer comes while its wait runs.
  QTimer::singleShot(0, &page, [&] { Deliver(owner, page, CancelAnswer()); });
  page.CancelOrder();
  EXPECT_EQ(owner.prompts.kinds, std::vector<int>{3});
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "撤单请求已发");
  EXPECT_EQ(page.List().CellText(0, 7), "撤单已发");
  EXPECT_EQ(page.Rows()[0].status, 'D');
  ASSERT_GE(owner.sent.size(), 2u);
  EXPECT_EQ(owner.sent[owner.sent.size() - 2].functionCode, kTradeCancel);
  EXPECT_EQ(owner.sent.back().functionCode, kTradeTodayOrders);

  // An answer with no cancel waiting is not shown.
  Deliver(owner, page, CancelAnswer());
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

TEST(OrderQueryPage, InSkinModeThePageStandsOnTheChromeColour) {
  for (const bool skinned : {false, true}) {
    FakeOwner owner;
    owner.skinned = skinned;
    CEntrustList page(owner, nullptr, 120000);
    page.resize(700, 300);
    page.show();
    QImage image(page.size(), QImage::Format_RGB32);
    page.render(&image);
    // Right of the buttons, where no control lies.
    const QWidget* exportButton = platform::FindControl(&page, CQueryPage::kExportButtonId);
    const QPoint free = exportButton->geometry().center() + QPoint(exportButton->width(), 0);
    EXPECT_EQ(image.pixelColor(free) == shell::kChromeBackColour, skinned);
    // The list keeps its own colours.
    const QRect list(page.List().mapTo(&page, QPoint(0, 0)), page.List().size());
    EXPECT_EQ(image.pixelColor(list.center()), skinned ? CQueryPage::kSkinListColour : CQueryPage::kListBackColour);
  }
}

}  // namespace
