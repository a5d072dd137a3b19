// The fund account opening page against the gateway peer: the notice is
// accepted, wrong identity numbers are counted, and the opening at a
// registrar without an account goes through; declining the notice leaves
// the page inert and sends the customer to the start page, and so does
// cancelling the questionnaire of a customer without a grade.
#include "client/funds/FoundKH.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

#include "client/funds/KHNoticeDlg.h"
#include "client/services/RiskGradeDlg.h"
#include "client/shell/ClientDoc.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoFundBook.h"
#include "sim/FilingFrame.h"
#include "sim/ModalDriver.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;


// Each test starts with the four account tables already filed and the page shown, but with its
// notice still unanswered; a test has to call Confirm or ConfirmNotices itself before it can
// submit.
class FundAccountOpeningTest : public jysim::test::QueryPageSessionTest<jysim::test::FilingFrame> {
 protected:
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    // The requests go out one at a time, each waiting for its answer to be filed, so that the page
    // built below finds all four tables filled.
    for (uint8_t code : {kTradeCustomerInfo1, kTradeCustomerInfo2, kTradeFundCompanies, kTradeCustomerRisk}) {
      CResultTable& table = *frame_.document.TableForCode(code);
      ASSERT_EQ(frame_.SendTradeRequest(*trade::FundAccountRequest(code, frame_.fundAccount), frame_.GetHandle()),
                kSubmitSent);
      // Having rows is not enough: the table must also report itself complete, or the page could
      // be built on part of an answer.
      ASSERT_TRUE(platform::WaitUntil([&] { return table.GetSize() > 0 && table.IsComplete(); }, kWaitMs));
    }
    page_ = std::make_unique<funds::CFoundKH>(frame_, nullptr, kWaitMs);
    page_->resize(700, 500);
    page_->show();
  }
  void TearDown() override {
    // The page was built on frame_, so it is destroyed before the base class takes the session
    // down.
    page_.reset();
    QueryPageSessionTest::TearDown();
  }

  bool Confirm(bool accept) {
    // The handler is set up before ConfirmNotices is called, because the modal dialog holds that
    // call until something answers it.
    jysim::test::WhenModal<funds::CKHNoticeDlg>([accept](funds::CKHNoticeDlg& notice) {
      accept ? notice.accept() : notice.reject();
    });
    return page_->ConfirmNotices();
  }
  // The id must belong to a control of type Control, since the result of the cast is dereferenced
  // unchecked.
  template <typename Control>
  Control& ControlOf(int id) const {
    return *dynamic_cast<Control*>(platform::FindControl(page_.get(), id));
  }
  // Types the number and presses "确定" with the boxes answered as scripted.
  std::vector<platform::MessageBoxRequest> Submit(const char* id, std::vector<int> answers) {
    ControlOf<QLineEdit>(funds::CFoundKH::kIdNumberId).setText(id);
    // The script must be in place before the click, which raises the boxes while it runs. A box
    // beyond the given answers is still recorded, so an empty list suits a submission that only
    // shows an error.
    platform::ScriptedMessageBoxes boxes(std::move(answers));
    page_->SubmitButton().click();
    return boxes.Shown();
  }

  std::unique_ptr<funds::CFoundKH> page_;
};

TEST_F(FundAccountOpeningTest, AnAccountIsOpenedAfterTheNoticeAndTheIdentityNumber) {
  EXPECT_FALSE(page_->SubmitButton().isEnabled());
  ASSERT_TRUE(Confirm(true));
  EXPECT_TRUE(page_->SubmitButton().isEnabled());
  EXPECT_EQ(ControlOf<QLineEdit>(funds::CFoundKH::kNameId).text().toStdString(), "演示客户");
  EXPECT_EQ(ControlOf<QComboBox>(funds::CFoundKH::kIdTypeId).currentText().toStdString(), "身份证");
  ControlOf<QComboBox>(funds::CFoundKH::kCompanyId).setCurrentIndex(2);  // registrar 3 holds no account

  // Four tries stay one short of the fifth, which posts WM_CLOSE and would break the check at the
  // end that nothing was posted.
  for (int wrong = 1; wrong <= 4; ++wrong) {
    const auto shown = Submit("110101199001010000", {});
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "证件号码与柜台原有信息不符");
  }
  EXPECT_EQ(page_->WrongIdCount(), 4);

  // IDYES answers the confirmation; the result box that follows needs no scripted answer.
  const auto shown = Submit(jysim::kDemoIdNumber, {platform::IDYES});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].caption, "开户确认");
  EXPECT_NE(shown[0].text.find("基金登记公司:3--岚曜资产"), std::string::npos);
  EXPECT_EQ(shown[1].caption, "基金开户结果");
  EXPECT_EQ(shown[1].text, "申 请 编 号：KH1001\r\n\r\n");
  EXPECT_TRUE(frame_.posted.empty());
}

TEST_F(FundAccountOpeningTest, TheFifthWrongNumberEndsTheProgram) {
  ASSERT_TRUE(Confirm(true));
  for (int wrong = 1; wrong <= 4; ++wrong) Submit("1", {});
  // Every Submit scripts its own boxes, so this list holds only the two raised by the fifth try.
  const auto shown = Submit("1", {});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "输入错误次数5, 必需重新登录。");
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame_.posted.empty(); }, kWaitMs));
  EXPECT_EQ(frame_.posted[0], WM_CLOSE);
}

TEST_F(FundAccountOpeningTest, DecliningTheNoticeLeavesThePageForTheStartPage) {
  EXPECT_FALSE(Confirm(false));
  EXPECT_FALSE(page_->SubmitButton().isEnabled());
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame_.posted.empty(); }, kWaitMs));
  EXPECT_EQ(frame_.posted[0], WM_OPEN_START_PAGE);
}

TEST_F(FundAccountOpeningTest, CancellingTheQuestionnaireOfACustomerWithoutAGradeRefusesThePage) {
  // SetUp filed a grade, so the table is emptied here, before the notice is answered.
  frame_.document.m_CustomerRisk.RemoveAll();
  bool asked = false;
  // The questionnaire's handler is set up while the notice is still open, ahead of accept, so it
  // is ready whenever that second dialog appears.
  jysim::test::WhenModal<funds::CKHNoticeDlg>([&](funds::CKHNoticeDlg& notice) {
    jysim::test::WhenModal<services::CRiskGradeDlg>([&](services::CRiskGradeDlg& questionnaire) {
      asked = true;
      questionnaire.reject();
    });
    notice.accept();
  });
  EXPECT_FALSE(page_->ConfirmNotices());
  // This shows that the refusal came by way of the questionnaire and not from an earlier exit.
  EXPECT_TRUE(asked);
  EXPECT_FALSE(page_->SubmitButton().isEnabled());
  ASSERT_TRUE(platform::WaitUntil([&] { return !frame_.posted.empty(); }, kWaitMs));
  EXPECT_EQ(frame_.posted[0], WM_OPEN_START_PAGE);
}

}  // namespace
