// The service pages against jysim: the bank transfer page's operations.
#include <gtest/gtest.h>

#include <QDir>
#include <QApplication>
#include <QLineEdit>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "client/queries/QueryRequest.h"
#include "client/services/BankDlg.h"
#include "client/services/ModifyContact.h"
#include "client/services/RiskFormCtrl.h"
#include "client/services/RiskGradeDlg.h"
#include "client/services/RiskResultDlg.h"
#include "client/services/RiskTest.h"
#include "client/widgets/PasswordEdit.h"
#include "common/trade/AnswerRows.h"
#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoServices.h"
#include "sim/QueryPageFrame.h"
#include "testing/WaitStretch.h"

namespace jysim::test {
namespace {

using services::BankOperation;
using services::CBankDlg;
constexpr int kWaitMs = 10000 * hollis::test::kWaitStretch;

class BankPageTest : public QueryPageSessionTest<QueryPageFrame> {
 protected:
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    // The frame's bank list, as the gateway answers it.
    DemoServices banks;
    std::vector<std::vector<uint8_t>> answers;
    const TradeRequest ask = queries::NewQueryRequest(kTradeBankList, frame_.fundAccount);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&ask);
    DemoLedger ledger(DemoCustomer(), LocalDay());
    ASSERT_TRUE(banks.Answer({bytes, bytes + sizeof ask}, DemoCustomer(), ledger, answers));
    frame_.bankList.assign(answers[0].begin() + kTradeAnswerRowsOffset, answers[0].end());
    page_ = std::make_unique<CBankDlg>(frame_, nullptr, kWaitMs);
    page_->resize(460, 360);
    page_->show();
    page_->Show(shell::PageShow::BankList);
  }
  void Fill(const char* savings, const char* second, const char* third) {
    platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSavingsId)->SetPassword(savings);
    platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSecondId)->SetPassword(second);
    platform::FindControlAs<QLineEdit>(page_.get(), CBankDlg::kThirdId)->setText(third);
  }
  QWidget* Radio(BankOperation operation) {
    return platform::FindControl(page_.get(), CBankDlg::kFirstRadioId + static_cast<int>(operation));
  }
  std::string Third() { return platform::FindControlAs<QLineEdit>(page_.get(), CBankDlg::kThirdId)->text().toStdString(); }

  std::unique_ptr<CBankDlg> page_;
};

// Money goes in from bank 1 with both passwords, and out to bank 2 within
// what may go to the bank; a refusal shows the server's text and empties
// the inputs.
TEST_F(BankPageTest, TransfersInAndOutSucceedAndFailAsTheGatewaySays) {
  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK, platform::IDYES, platform::IDOK,
                                        platform::IDYES, platform::IDOK});
  ASSERT_EQ(page_->Operation(), BankOperation::kToFunds);
  Fill(kDemoSavingsPassword, DemoCustomer().password.c_str(), "1000");
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].caption, "处理结果");
  EXPECT_EQ(boxes.Shown()[1].text, kTransferDoneText);
  EXPECT_EQ(Third(), "");  // a transfer done leaves no amount for a second one

  page_->SelectBank(1);
  ASSERT_EQ(page_->Operation(), BankOperation::kToBank);
  Fill("", DemoCustomer().password.c_str(), "120000");
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(boxes.Shown()[3].caption, "提示");
  EXPECT_EQ(boxes.Shown()[3].text, kTransferableShortText);
  EXPECT_EQ(Third(), "");

  Fill("", DemoCustomer().password.c_str(), "100");
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 6u);
  EXPECT_EQ(boxes.Shown()[5].text, kTransferDoneText);
  const auto sent = RequestsOf(kTradeBankFirst + 2);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&sent[1]) + 45, "");  // bank 2 takes no savings password
  // After money went to the bank the page asks the funds again and shows
  // what may still go.
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->PageStatus().startsWith("保证金可转帐"); }, kWaitMs));

  // The page as the customer sees it.
  const QImage shot = page_->grab().toImage();
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  ASSERT_TRUE(shot.save(QString(HOLLIS_SCREENSHOT_DIR) + "/bank_transfer_page.png"));
  EXPECT_EQ(shot.width(), 460);
}

// The customer types the passwords and the amount and clicks "确定"; once
// the gateway has answered the transfer, both password boxes and the
// amount are empty, so that a second transfer is typed afresh.
TEST_F(BankPageTest, AnAnsweredTransferLeavesNoPasswordsNorAmountBehind) {
  struct Case {
    const char* name;
    BankOperation operation;  // the chosen bank's default
    const char* savings;      // empty: the bank asks none, its box is off
    const char* amount;
  };
  const Case cases[] = {
      {"bank to funds, first bank", BankOperation::kToFunds, kDemoSavingsPassword, "1000"},
      {"funds to bank, second bank", BankOperation::kToBank, "", "100"},
  };
  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK, platform::IDYES, platform::IDOK});
  for (const Case& c : cases) {
    if (c.operation == BankOperation::kToBank) {
      QTest::keyClick(platform::FindControl(page_.get(), CBankDlg::kBankListId), Qt::Key_Down);
    }
    ASSERT_EQ(page_->Operation(), c.operation) << c.name;
    const size_t shown = boxes.Shown().size();
    auto* savings = platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSavingsId);
    auto* fund = platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSecondId);
    auto* amount = platform::FindControlAs<QLineEdit>(page_.get(), CBankDlg::kThirdId);
    if (*c.savings != '\0') QTest::keyClicks(savings, c.savings);
    QTest::keyClicks(fund, QString::fromStdString(DemoCustomer().password));
    QTest::keyClicks(amount, c.amount);
    QTest::mouseClick(platform::FindControl(page_.get(), CBankDlg::kSendId), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), shown + 2) << c.name;
    EXPECT_EQ(boxes.Shown().back().text, kTransferDoneText) << c.name;
    for (CPasswordEdit* box : {savings, fund}) {
      std::string left;
      EXPECT_EQ(box->GetPassword(left), 0) << c.name;
      EXPECT_EQ(box->text(), "") << c.name;
    }
    EXPECT_EQ(amount->text(), "") << c.name;
  }
  EXPECT_EQ(RequestsOf(kTradeBankFirst + 3).size(), 1u);
  EXPECT_EQ(RequestsOf(kTradeBankFirst + 2).size(), 1u);
}

// An amount typed beyond the fen, or beyond what the gateway's transfer
// record holds, is refused with a text that says the amount is not valid,
// and no money moves.
TEST_F(BankPageTest, AnAmountTheGatewayCannotBookIsRefusedAsSuch) {
  platform::ScriptedMessageBoxes boxes({platform::IDYES, platform::IDOK, platform::IDYES, platform::IDOK});
  const DemoLedger before = gateway_.Ledger();
  ASSERT_EQ(page_->Operation(), BankOperation::kToFunds);
  for (const char* amount : {"0.015", "16777217"}) {
    SCOPED_TRACE(amount);
    const size_t shown = boxes.Shown().size();
    QTest::keyClicks(platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSavingsId), kDemoSavingsPassword);
    QTest::keyClicks(platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSecondId),
                     QString::fromStdString(DemoCustomer().password));
    QTest::keyClicks(platform::FindControlAs<QLineEdit>(page_.get(), CBankDlg::kThirdId), amount);
    ASSERT_EQ(Third(), amount);
    QTest::mouseClick(platform::FindControl(page_.get(), CBankDlg::kSendId), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), shown + 2);
    EXPECT_EQ(boxes.Shown().back().caption, "提示");
    EXPECT_EQ(boxes.Shown().back().text, kBadTransferAmountText);
  }
  const DemoLedger after = gateway_.Ledger();
  EXPECT_EQ(after.Available(), before.Available());
  EXPECT_EQ(after.Transfers().size(), before.Transfers().size());
}

TEST_F(BankPageTest, WrongPasswordsAndTheSavingsPasswordChange) {
  platform::ScriptedMessageBoxes boxes;
  page_->ChooseOperation(BankOperation::kBalance);
  Fill("000000", "", "");
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, kWrongSavingsPasswordText);

  page_->ChooseOperation(BankOperation::kChangePassword);
  Fill(kDemoSavingsPassword, "24680", "24680 ");  // blanks around the confirmation are dropped
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].text, kPasswordChangedText);
  page_->ChooseOperation(BankOperation::kBalance);
  Fill("24680", "", "");
  page_->Send();
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[2].text.rfind("储蓄余额：", 0), 0u);
}

// The figure that may go to the bank is the gateway's of this visit, not
// what the funds page left in the document at its last visit.
TEST_F(BankPageTest, TheTransferableFigureIsAskedAfreshOnEachVisit) {
  trade::FundsRow old{};
  old.currency = '1';
  old.transferable = 1.23;
  frame_.document.m_Funds.RemoveAll();
  frame_.document.m_Funds.Add({reinterpret_cast<const uint8_t*>(&old), sizeof old});
  page_->SendQuery();  // the frame's refresh as the page comes into view
  page_->SelectBank(1);
  ASSERT_EQ(page_->Operation(), BankOperation::kToBank);
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->PageStatus().startsWith("保证金可转帐"); }, kWaitMs));
  EXPECT_FALSE(page_->PageStatus().contains(QStringLiteral("1.23")));
  EXPECT_EQ(RequestsOf(kTradeFunds).size(), 1u);
}

// What the page hears while the customer types a password: the gateway's
// funds for the transferable figure, the note that no bank list came, and
// the frame's refusal and no-answer notices (the operations' own answers
// come only while their wait holds the page). None of
// them moves the focus out of the password box, and what is typed next
// goes into that box, never into the amount.
TEST_F(BankPageTest, AnswersNeverMoveTheFocusOutOfAPasswordBox) {
  platform::ScriptedMessageBoxes boxes;
  page_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(page_.get()));
  auto* savings = platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSavingsId);
  auto* fund = platform::FindControlAs<CPasswordEdit>(page_.get(), CBankDlg::kSecondId);
  const auto typedInto = [&](CPasswordEdit* box) {
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClicks(page_->focusWidget(), "88");
  };
  const auto staysIn = [&](CPasswordEdit* box, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(page_->focusWidget(), box);
    QTest::keyClicks(page_->focusWidget(), "8888");
    std::string typed;
    box->GetPassword(typed);
    EXPECT_EQ(typed.substr(typed.size() - 4), "8888");
    EXPECT_EQ(Third(), "");
  };

  // Funds to the bank: the transferable figure is asked afresh and comes
  // while the fund password is typed.
  QTest::mouseClick(Radio(BankOperation::kToBank), Qt::LeftButton);
  page_->SendQuery();
  typedInto(fund);
  ASSERT_TRUE(platform::WaitUntil([&] { return page_->PageStatus().startsWith("保证金可转帐"); }, kWaitMs));
  staysIn(fund, "the funds");

  QTest::mouseClick(Radio(BankOperation::kBalance), Qt::LeftButton);
  typedInto(savings);
  page_->Show(shell::PageShow::NoBankList);
  staysIn(savings, "no bank list");
  const std::string refusal = "refused";
  platform::SendMessage(page_->GetHandle(), WM_TRADE_REFUSED, kTradeFunds, reinterpret_cast<platform::LPARAM>(&refusal));
  staysIn(savings, "the frame's refusal");
  platform::SendMessage(page_->GetHandle(), WM_TRADE_NO_ANSWER, kTradeFunds, 0);
  staysIn(savings, "no answer");
}

using ContactPageTest = QueryPageSessionTest<QueryPageFrame>;

// The change goes through with the trading password and a six-digit post
// code; the gateway's refusal is shown with its text.
TEST_F(ContactPageTest, AChangeSucceedsOrFailsAsTheGatewaySays) {
  services::CModifyContact page(frame_, nullptr);
  const auto type = [&](int id, const char* text) { platform::FindControlAs<QLineEdit>(&page, id)->setText(text); };
  type(services::CModifyContact::kTelId, "010-12345678");
  type(services::CModifyContact::kMobileId, "13900000000");
  type(services::CModifyContact::kZipId, "100000");
  type(services::CModifyContact::kAddressId, "北京市|西城区");
  type(services::CModifyContact::kPasswordId, "111111");
  page.show();
  const auto password = [&] { return platform::FindControlAs<QLineEdit>(&page, services::CModifyContact::kPasswordId)->text(); };
  const auto confirm = [&] { QTest::mouseClick(platform::FindControl(&page, services::CModifyContact::kSendId), Qt::LeftButton); };
  platform::ScriptedMessageBoxes boxes;
  confirm();
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 1; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[0].text, kWrongPasswordText);
  EXPECT_EQ(boxes.Shown()[0].caption, "业务处理结果");
  EXPECT_EQ(password(), QStringLiteral("111111"));  // kept to be corrected
  type(services::CModifyContact::kPasswordId, DemoCustomer().password.c_str());
  confirm();
  ASSERT_TRUE(platform::WaitUntil([&] { return boxes.Shown().size() == 2; }, kWaitMs));
  EXPECT_EQ(boxes.Shown()[1].text, kContactChangedText);
  EXPECT_TRUE(password().isEmpty());
  // The page asks only for what it has a field for.
  bool asksForIdNumber = false;
  for (const QLabel* label : page.findChildren<QLabel*>()) {
    asksForIdNumber |= label->isVisible() && label->text().contains(QStringLiteral("身份证"));
  }
  EXPECT_FALSE(asksForIdNumber);
}

// The page with the result dialog's texts kept instead of shown.
class RecordingRiskTest : public services::CRiskTest {
 public:
  using CRiskTest::CRiskTest;
  std::vector<services::RiskResultTexts> results;

 protected:
  void ShowRiskResult(const services::RiskResultTexts& texts) override { results.push_back(texts); }
};

class RiskPageTest : public QueryPageSessionTest<QueryPageFrame> {
 protected:
  // The answer requests the gateway received.
  size_t Answers() const {
    size_t count = 0;
    for (const auto& plain : gateway_.Requests(gateway_.ClientCount() - 1)) count += plain[0] == kTradeRiskLast;
    return count;
  }
  bool FormShown(services::CRiskTest& page) {
    return platform::WaitUntil([&] { return page.Html()->title().contains("LUMINA"); }, kWaitMs);
  }
};

// The page asks the questions (in several parts), refuses a submission
// with an unanswered question, then sends every answer, the closing
// request and the grade request, and shows the grade the gateway computed.
TEST_F(RiskPageTest, AnsweredQuestionnaireGivesTheGatewaysGrade) {
  RecordingRiskTest page(frame_, nullptr, kWaitMs);
  page.resize(640, 480);
  page.show();
  ASSERT_TRUE(FormShown(page));
  ASSERT_EQ(page.Questions().size(), size_t(kDemoQuestions));
  EXPECT_EQ(page.Questions()[2].choices.size(), size_t(kDemoChoices));
  EXPECT_NE(page.PageHtml().find("type=\"radio\" value=\"1\">较少<br>"), std::string::npos) << "the gateway's plain text";

  // The page as the customer sees it, once the engine has drawn the form:
  // the title row of the questionnaire is blue.
  QImage shot;
  const bool drawn = platform::WaitUntil([&] {
    shot = page.grab().toImage();
    for (int y = 0; y < shot.height(); y += 2)
      for (int x = 0; x < shot.width(); x += 8)
        if (shot.pixelColor(x, y) == QColor(0x00, 0x72, 0xD4)) return true;
    return false;
  }, kWaitMs);
  QDir().mkpath(HOLLIS_SCREENSHOT_DIR);
  ASSERT_TRUE(shot.save(QString(HOLLIS_SCREENSHOT_DIR) + "/risk_questionnaire.png"));
  EXPECT_TRUE(drawn);

  platform::ScriptedMessageBoxes boxes;
  page.OnFormText("item1=1&item3=3");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选择题目 2 的答案!");
  EXPECT_EQ(Answers(), 0u);

  // Scores 10 + 30 + 30: grade 3.
  page.OnFormText("item1=1&item2=3&item3=3");
  ASSERT_TRUE(platform::WaitUntil([&] { return !page.results.empty(); }, kWaitMs));
  EXPECT_EQ(Answers(), size_t(kDemoQuestions + 1));
  EXPECT_EQ(page.results[0].result, "资金帐号：" + frame_.fundAccount + "\r\n测试分数：70\r\n风险等级：积极型\r\n");
  EXPECT_EQ(page.results[0].warning, "");
  EXPECT_TRUE(boxes.Shown().size() == 1u);
}

// The dialog ends Accepted with the grade once the assessment is through.
TEST_F(RiskPageTest, GradeDialogEndsWithTheGrade) {
  services::CRiskGradeDlg dialog(frame_, nullptr, kWaitMs);
  bool posted = false;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    if (auto* result = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        result && dynamic_cast<services::CRiskResultDlg*>(result)) {
      result->accept();
      return;
    }
    if (posted || !dialog.Form()->Html()->title().contains("LUMINA")) return;
    posted = true;
    dialog.Form()->OnFormText("item1=1&item2=1&item3=1");
  });
  driver.start(20);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  EXPECT_EQ(dialog.Grade(), DemoGradeOf(30));
}

}  // namespace
}  // namespace jysim::test
