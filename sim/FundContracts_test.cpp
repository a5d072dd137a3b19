// The electronic contract page against the gateway peer: the banner of a
// customer with the signature agreement, the plans without the signed
// one, and a signing through the disclosure dialog (the risk warning of a
// plan above the customer's grade, both pages read) that lists the new
// contract; a second reading of the same plan takes its pages from the
// cache.
#include "client/funds/FoundEContract.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPersistentModelIndex>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "client/funds/PlanDisclosureDlg.h"
#include "client/services/HtmlCtrl.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/FirmPages.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/FilingFrame.h"
#include "testing/ImageProbe.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 8000 * hollis::test::kWaitStretch;


// The page with the desktop's browser replaced by a list of addresses.
class RecordingContractPage : public funds::CFoundEContract {
 public:
  using CFoundEContract::CFoundEContract;
  std::vector<std::string> opened;

 protected:
  void OpenAddress(const std::string& address) override { opened.push_back(address); }
};

class FundContractsTest : public jysim::test::QueryPageSessionTest<jysim::test::FilingFrame> {
 protected:
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    for (uint8_t code : {kTradeFundInfo, kTradeCustomerInfo1, kTradeCustomerRisk}) {
      CResultTable& table = *frame_.document.TableForCode(code);
      ASSERT_EQ(frame_.SendTradeRequest(*trade::FundAccountRequest(code, frame_.fundAccount), frame_.GetHandle()),
                kSubmitSent);
      ASSERT_TRUE(platform::WaitUntil([&] { return table.GetSize() > 0 && table.IsComplete(); }, kWaitMs));
    }
    page_ = std::make_unique<RecordingContractPage>(frame_, nullptr);
    page_->resize(900, 500);
    page_->show();
    page_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return page_->Contracts().RowCount() == 1 && page_->Plans().RowCount() == 1; }, kWaitMs));
  }
  void TearDown() override {
    page_.reset();
    QueryPageSessionTest::TearDown();
  }

  // Reads both pages of the dialog once it is up and confirms each;
  // `shot` keeps a picture of the disclosure.
  static void ReadBothPages(QImage* shot) {
    QTimer::singleShot(0, [shot] {
      auto* dialog = dynamic_cast<funds::CPlanDisclosureDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(platform::WaitUntil([&] { return dialog->OkButton().isEnabled(); }, kWaitMs));
      EXPECT_NE(dialog->ShownPage().find(platform::Utf8ToAnsi("<h1>岚曜稳健1号集合资产管理计划风险揭示书</h1>")), std::string::npos);
      if (shot) {
        // The page text reached the web control before the picture is taken.
        // Held by the callbacks, which may answer after the wait.
        auto text = std::make_shared<QString>();
        ASSERT_TRUE(platform::WaitUntil([&] {
          dialog->Html().page()->toPlainText([text](const QString& plain) { *text = plain; });
          return text->contains(QStringLiteral("岚曜稳健1号集合资产管理计划风险揭示书"));
        }, kWaitMs));
        *shot = dialog->grab().toImage();
      }
      dialog->OkButton().click();
      EXPECT_EQ(dialog->windowTitle().toStdString(), funds::CPlanDisclosureDlg::kContractCaption);
      ASSERT_TRUE(platform::WaitUntil([&] { return dialog->OkButton().isEnabled(); }, kWaitMs));
      EXPECT_NE(dialog->ShownPage().find(platform::Utf8ToAnsi("<h1>岚曜稳健1号集合资产管理计划电子合同</h1>")), std::string::npos);
      dialog->OkButton().click();
    });
  }

  std::unique_ptr<RecordingContractPage> page_;
};

TEST_F(FundContractsTest, APlanIsSignedAfterItsPagesAreReadAndListedAmongTheContracts) {
  const auto* banner = dynamic_cast<CColorLabel*>(platform::FindControl(page_.get(), funds::CFoundEContract::kBannerId));
  EXPECT_EQ(banner->text().toStdString(), "您好！您已经签署电子签名约定书。");
  EXPECT_EQ(page_->Plans().CellText(0, 1), "JH0001");  // JH0002 is signed, JH0003 not offered
  EXPECT_EQ(page_->Contracts().CellText(0, 2), "JH0002－岚曜安享2号集合资产管理计划");

  QImage shot;
  ReadBothPages(&shot);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  page_->SignProduct(0);
  // The plan's grade is above the customer's: the warning was answered OK.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_NE(boxes.Shown()[0].text.find("是否继续签署电子合同"), std::string::npos);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return page_->Contracts().RowCount() == 2 && page_->Plans().RowCount() == 0; }, kWaitMs));
  EXPECT_EQ(page_->Contracts().CellText(1, 2), "JH0001－岚曜稳健1号集合资产管理计划");

  ASSERT_FALSE(shot.isNull());
  ASSERT_TRUE(hollis::test::SaveScreenshot(shot, "plan_disclosure.png"));
  // The page area above, the statement on the dialog's face below it.
  EXPECT_EQ(hollis::test::PixelAt(shot, 5, 5), RGB(255, 255, 255));
  EXPECT_NE(hollis::test::PixelAt(shot, 5, shot.height() - 75), RGB(255, 255, 255));

  // A second reading of the plan asks only the risk match: both pages
  // come from the session's cache.
  const size_t pageRequests = RequestsOf(kTradePlanPages).size();
  const size_t riskRequests = RequestsOf(kTradeRiskMatch).size();
  funds::CPlanDisclosureDlg again(frame_, "JH0001", nullptr);
  again.show();
  ASSERT_TRUE(platform::WaitUntil([&] { return again.OkButton().isEnabled(); }, kWaitMs));
  again.OkButton().click();
  EXPECT_TRUE(again.OkButton().isEnabled());
  EXPECT_EQ(RequestsOf(kTradePlanPages).size(), pageRequests);
  ASSERT_TRUE(platform::WaitUntil([&] { return RequestsOf(kTradeRiskMatch).size() == riskRequests + 1; }, kWaitMs));
}

TEST_F(FundContractsTest, AnEmptyContractListShowsInThePageRatherThanTheGatewaysTextInABox) {
  // The gateway cancels the one signed contract; the page's own answer
  // asks the lists again and the contract list answers "没有查询结果!".
  const auto contract = trade::RowAt<trade::SignedContractRow>(frame_.document.m_Contracts.Bytes(), 0);
  ASSERT_TRUE(contract);
  std::vector<std::string> values(std::size(trade::ContractSigningFields));
  values[0] = "2";
  values[2] = frame_.fundAccount;
  values[6] = std::to_string(contract->productId);
  values[7] = "plan";
  values[10] = "20271231";
  const auto bytes = trade::FieldListRequestBytes(*trade::FundAccountRequest(kTradeContractSigning, frame_.fundAccount),
                                                  trade::ContractSigningFields, values);
  ASSERT_TRUE(bytes);
  platform::ScriptedMessageBoxes boxes;
  ASSERT_EQ(frame_.SendFieldListRequest(*bytes, page_->GetHandle()), kSubmitSent);
  const auto* count =
      dynamic_cast<CColorLabel*>(platform::FindControl(page_.get(), funds::CFoundEContract::kContractCountId));
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return count->text().toStdString() == "您目前暂无已签署的电子合同。"; }, kWaitMs));
  EXPECT_EQ(page_->Contracts().RowCount(), 0);
  EXPECT_TRUE(boxes.Shown().empty()) << boxes.Shown().front().text;
}

// A right-click on the contract's row and a click on the menu's item;
// what the message boxes said meanwhile. `whileOpen` runs while the menu
// is up, before the click.
std::vector<platform::MessageBoxRequest> ChooseContractItem(RecordingContractPage& page, const char* item,
                                                            const std::function<void()>& whileOpen = {}) {
  platform::ScriptedMessageBoxes boxes;
  const CSortReportListCtrl& list = page.Contracts();
  QTimer::singleShot(0, [item, whileOpen] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    if (whileOpen) whileOpen();
    ASSERT_EQ(QApplication::activePopupWidget(), menu);
    for (QAction* action : menu->actions()) {
      if (action->text() == QString::fromUtf8(item)) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    }
  });
  const QPoint at = list.visualItemRect(list.topLevelItem(0)).center();
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
  QApplication::sendEvent(list.viewport(), &click);
  return boxes.Shown();
}

TEST_F(FundContractsTest, AContractOpensItsReportPageOnTheFirmsServerOnly) {
  auto shown = ChooseContractItem(*page_, "查看电子风险揭示书");
  EXPECT_TRUE(page_->opened.empty());
  ASSERT_EQ(shown.size(), 1u);  // no server set, and the page says so
  EXPECT_EQ(shown[0].text, "没有设置券商网站地址，无法打开该网页。");
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, shell::kJySvr1Key), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(shell::kFirmWebServerValue, "https://www.example.com"), platform::kRegSuccess);
  EXPECT_TRUE(ChooseContractItem(*page_, "查看电子合同文本").empty());
  ASSERT_EQ(page_->opened.size(), 1u);
  EXPECT_EQ(page_->opened[0].rfind("https://www.example.com/lumina/prod/ProdReport.jsp?", 0), 0u);
  ASSERT_EQ(key.SetStringValue(shell::kFirmWebServerValue, "file:///etc"), platform::kRegSuccess);
  shown = ChooseContractItem(*page_, "查看电子风险揭示书");
  EXPECT_EQ(page_->opened.size(), 1u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "无法打开券商网站的网页。");
}

// The gateway's answers refill the list while the row's menu is up: the
// right-clicked row is gone, whatever rows came in its place. The choice
// opens nothing, least of all another contract's page.
TEST_F(FundContractsTest, AContractListRefilledUnderItsMenuOpensNoOtherContract) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, shell::kJySvr1Key), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue(shell::kFirmWebServerValue, "https://www.example.com"), platform::kRegSuccess);
  std::optional<trade::ContractProductRow> plan;
  for (const auto& row : frame_.document.m_ContractProducts.Rows<trade::ContractProductRow>())
    if (trade::FieldView(row.planCode) == "JH0001") plan = row;
  ASSERT_TRUE(plan);
  const auto signing = funds::ContractSigningValues(*plan, frame_.fundAccount, "10", 3);
  ASSERT_TRUE(signing);
  const auto bytes = trade::FieldListRequestBytes(
      *trade::FundAccountRequest(kTradeContractSigning, frame_.fundAccount), trade::ContractSigningFields, *signing);
  ASSERT_TRUE(bytes);
  bool refilled = false;
  const auto shown = ChooseContractItem(*page_, "查看电子合同文本", [&] {
    // The plan is signed; the page asks the list again on the answer, and
    // once more the same two contracts fill the list afresh.
    ASSERT_EQ(frame_.SendFieldListRequest(*bytes, page_->GetHandle()), kSubmitSent);
    ASSERT_TRUE(platform::WaitUntil([&] { return page_->Contracts().RowCount() == 2; }, kWaitMs));
    const QPersistentModelIndex first(page_->Contracts().model()->index(0, 0));
    page_->QueryContracts();
    refilled = platform::WaitUntil([&] { return !first.isValid() && page_->Contracts().RowCount() == 2; }, kWaitMs);
  });
  EXPECT_TRUE(refilled);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(page_->opened.empty()) << page_->opened.front();
}

// Without the customer's record a double click on a plan says why nothing is signed.
TEST_F(FundContractsTest, APlanIsNotSignedWithoutTheCustomerRecordAndThePageSaysWhy) {
  frame_.document.m_CustomerInfo.RemoveAll();
  platform::ScriptedMessageBoxes boxes;
  const CSortReportListCtrl& plans = page_->Plans();
  const QPoint row = plans.visualItemRect(plans.topLevelItem(0)).center();
  QTest::mouseClick(plans.viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(plans.viewport(), Qt::LeftButton, {}, row);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "未取得客户资料和风险等级，暂时不能签署电子合同，请稍后再试。");
  EXPECT_TRUE(RequestsOf(kTradeContractSigning).empty());
}

}  // namespace
