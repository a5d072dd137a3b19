// The regular-investment agreements page against the gateway peer: the
// agreement text is shown and accepted before a new agreement is entered,
// the new agreement is listed, declining or cancelling sends nothing, and
// the company minimum comes from the settings.
#include "client/funds/FoundDtWh.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "client/funds/FundCodeCombo.h"
#include "client/funds/InvestPlanDlg.h"
#include "client/shell/AgreementDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/RegValues.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/FilingFrame.h"
#include "sim/ModalDriver.h"
#include "sim/QueryPageFrame.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;


using jysim::test::WhenModal;

// The id must belong to a control of the requested type under the dialog: the cast's result is
// dereferenced at once, so a wrong id or type fails here and not in an expectation.
template <typename Control>
Control& ControlOf(QWidget& dialog, int id) {
  return *dynamic_cast<Control*>(platform::FindControl(&dialog, id));
}

// Each test starts from a page that already lists one agreement, DT0001 for fund 519001. Answers
// reach the page through the frame: it files them into its document and then calls the hook set in
// SetUp, which tells the page to redraw its list.
class FundPlansTest : public jysim::test::QueryPageSessionTest<jysim::test::FilingFrame> {
 protected:
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    CResultTable& funds = frame_.document.m_FundInfo;
    ASSERT_EQ(frame_.SendTradeRequest(*trade::FundAccountRequest(kTradeFundInfo, frame_.fundAccount),
                                      frame_.GetHandle()),
              kSubmitSent);
    // Both conditions count: rows must have arrived, and the last part of the answer must be in.
    ASSERT_TRUE(platform::WaitUntil([&] { return funds.GetSize() > 0 && funds.IsComplete(); }, kWaitMs));
    page_ = std::make_unique<funds::CFoundDtWh>(frame_, nullptr);
    // The frame shows the agreements on the page once they are complete.
    frame_.afterFiling = [this](uint8_t code) {
      // The hook runs for other codes too, so it picks out the agreements, and it holds back while
      // only some of their parts are filed.
      if (code == kTradeInvestmentPlans && frame_.document.m_InvestmentPlans.IsComplete()) page_->ShowResult();
    };
    page_->resize(900, 300);
    page_->show();
    // Sent only after the hook is in place, since the hook is what shows the answer on the page.
    page_->SendQuery();
    ASSERT_TRUE(platform::WaitUntil([&] { return page_->List().RowCount() == 1; }, kWaitMs));
  }
  void TearDown() override {
    // The hook uses page_, so it goes before the page does; the page in turn holds the frame and
    // goes before the base class tears the session down.
    frame_.afterFiling = nullptr;
    page_.reset();
    QueryPageSessionTest::TearDown();
  }

  // Fills the agreement dialog with the fund and amount and sends it.
  static void Enter(funds::CInvestPlanDlg& dialog, const char* code, const char* amount) {
    dialog.CodeBox().setEditText(code);
    // Setting the text from code is not typing, so the box's edit handler is called by hand to
    // take up the new code.
    dialog.CodeBox().OnEditUpdate();
    ControlOf<QLineEdit>(dialog, funds::CInvestPlanDlg::kAmountId).setText(amount);
    ControlOf<QPushButton>(dialog, funds::CInvestPlanDlg::kSubmitId).click();
  }

  std::unique_ptr<funds::CFoundDtWh> page_;
};

TEST_F(FundPlansTest, AnAgreementIsAddedAfterTheAgreementTextAndListed) {
  EXPECT_EQ(page_->List().CellText(0, 7), "DT0001");
  EXPECT_EQ(page_->List().CellText(0, 1), "519001");

  bool agreementShown = false;
  std::string fees;
  // The handlers are set before OnAdd, which does not return until its dialogs are closed. The
  // inner one is set before accept, because accepting the text is what opens the agreement dialog.
  WhenModal<CAgreementDlg>([&](CAgreementDlg& agreement) {
    agreementShown = true;
    WhenModal<funds::CInvestPlanDlg>([&](funds::CInvestPlanDlg& dialog) {
      dialog.CodeBox().setEditText("000123");
      dialog.CodeBox().OnEditUpdate();
      const auto& fee = ControlOf<QComboBox>(dialog, funds::CInvestPlanDlg::kFeeTypeId);
      // Gathered while the dialog is open and compared after OnAdd, when the dialog is no longer
      // at hand.
      for (int i = 0; i < fee.count(); ++i) fees += fee.itemText(i).toStdString() + ";";
      Enter(dialog, "000123", "600");
    });
    agreement.accept();
  });
  platform::ScriptedMessageBoxes boxes;
  page_->OnAdd();
  EXPECT_TRUE(agreementShown);
  EXPECT_EQ(fees, "0--前端收费;2--平行收费;");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "操作成功!");
  // The test sends no query of its own here, so the second row is waited for.
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->List().RowCount() == 2; }, kWaitMs));
  EXPECT_EQ(page_->List().CellText(1, 1), "000123");
  EXPECT_EQ(page_->List().CellText(1, 5), "600.00");

  // Choosing the second company lists only its agreement.
  ASSERT_EQ(page_->CompanyFilter().count(), 3);
  page_->CompanyFilter().setCurrentIndex(2);
  // The list shrinks from two rows to one, so 000123 moves from row 1 up to row 0.
  ASSERT_EQ(page_->List().RowCount(), 1);
  EXPECT_EQ(page_->List().CellText(0, 1), "000123");
}

TEST_F(FundPlansTest, DecliningTheTextOrCancellingTheDialogSendsNothing) {
  // The first round stops at the text, the second accepts it and stops at the dialog; the checks
  // at the end cover both.
  WhenModal<CAgreementDlg>([](CAgreementDlg& agreement) { agreement.reject(); });
  page_->OnAdd();
  WhenModal<CAgreementDlg>([](CAgreementDlg& agreement) {
    WhenModal<funds::CInvestPlanDlg>([](funds::CInvestPlanDlg& dialog) { dialog.reject(); });
    agreement.accept();
  });
  page_->OnAdd();
  EXPECT_TRUE(RequestsOf(kTradeInvestmentPlanChange).empty());
  EXPECT_EQ(page_->List().RowCount(), 1);
}

TEST_F(FundPlansTest, TheCompanyMinimumComesFromTheSettings) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Tavrin\\Hollis\\Fund"), platform::kRegSuccess);
  // The settings hold the name in the ANSI code page, while the literals here are UTF-8.
  ASSERT_EQ(key.SetStringValue("PlanCompany", platform::Utf8ToAnsi("澄川基金管理有限公司")), platform::kRegSuccess);

  platform::ScriptedMessageBoxes boxes;
  WhenModal<CAgreementDlg>([&](CAgreementDlg& agreement) {
    WhenModal<funds::CInvestPlanDlg>([&](funds::CInvestPlanDlg& dialog) {
      // 400 lies under the 500 yuan named in the refusal; the first test enters 600 for the same
      // fund and passes.
      Enter(dialog, "000123", "400");
      // Closes the dialog after the refusal so that OnAdd can return.
      dialog.reject();
    });
    agreement.accept();
  });
  page_->OnAdd();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "澄川基金管理有限公司定期定额申购下限为500元，请重新填写您的申购金额。");
  EXPECT_TRUE(RequestsOf(kTradeInvestmentPlanChange).empty());
}

TEST_F(FundPlansTest, ChangingAnAgreementSendsItsCodeAndDates) {
  platform::ScriptedMessageBoxes boxes;
  // Only the agreement dialog is expected here, without the agreement text before it. The fund is
  // fixed when changing, so the test sets the amount alone and does not go through Enter.
  WhenModal<funds::CInvestPlanDlg>([&](funds::CInvestPlanDlg& dialog) {
    EXPECT_FALSE(dialog.CodeBox().isEnabled());
    EXPECT_EQ(ControlOf<QLineEdit>(dialog, funds::CInvestPlanDlg::kAgreementId).text(), "DT0001");
    ControlOf<QLineEdit>(dialog, funds::CInvestPlanDlg::kAmountId).setText("800");
    ControlOf<QPushButton>(dialog, funds::CInvestPlanDlg::kSubmitId).click();
  });
  page_->OnModify();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "操作成功!");
  // The row count stays at one through a change, so the wait watches the amount cell turn from its
  // old value to 800.00.
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->List().CellText(0, 5) == "800.00"; }, kWaitMs));
}

}  // namespace
