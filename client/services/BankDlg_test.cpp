#include "client/services/BankDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cstring>

#include "client/widgets/PasswordEdit.h"
#include "common/TradeRequest.h"
#include "common/trade/RequestFields.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "testing/FakePageServices.h"
#include "testing/PasteRoads.h"
#include "testing/TradeAnswers.h"

namespace services {
namespace {

void AddBank(std::vector<uint8_t>& list, const char* name, int32_t code, uint8_t offered, uint8_t savings, uint8_t fund) {
  trade::BankEntry bank{};
  std::strcpy(bank.name, name);
  bank.code = code;
  bank.offered = offered;
  bank.needsSavingsPassword = savings;
  bank.needsFundPassword = fund;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&bank);
  list.insert(list.end(), bytes, bytes + sizeof bank);
}

class BankPageTest : public ::testing::Test {
 protected:
  BankPageTest() {
    owner_.sendResult = kSubmitFailed;  // nothing to wait for
    AddBank(owner_.bankList, "bank one", 1, 3, 0, 3);
    AddBank(owner_.bankList, "bank two", 2, 12, 12, 4);
    trade::FundsRow funds{};
    funds.currency = '1';
    funds.transferable = 1234.5;
    owner_.document.m_Funds.Add({reinterpret_cast<const uint8_t*>(&funds), sizeof funds});
  }
  QRadioButton* Radio(BankOperation operation) {
    return platform::FindControlAs<QRadioButton>(&page_, CBankDlg::kFirstRadioId + int(operation));
  }
  template <typename Edit = QLineEdit>
  Edit* EditOf(int id) {
    return platform::FindControlAs<Edit>(&page_, id);
  }

  // The page shows the bank list and gets the answer to the funds query
  // it sends for the transferable figure.
  void ShowBanksWithFreshFunds() {
    page_.Show(shell::PageShow::BankList);
    ASSERT_FALSE(owner_.sent.empty());
    EXPECT_EQ(owner_.sent.back().functionCode, kTradeFunds);
    owner_.sent.clear();
    trade::FundsRow funds{};
    funds.currency = '1';
    funds.transferable = 1234.5;
    owner_.Deliver(page_, hollis::test::RowsAnswerOf(kTradeFunds, std::vector{funds}));
  }

  hollis::test::FakePageServices owner_;
  CBankDlg page_{owner_, nullptr, 1000};
};

// A bank offering balance and funds to bank starts on funds to bank with
// the transferable amounts; another bank clears the inputs and offers only
// its own operations.
TEST_F(BankPageTest, TheBankChosenDecidesOperationsAndInputs) {
  ShowBanksWithFreshFunds();
  EXPECT_EQ(page_.Operation(), BankOperation::kToBank);
  EXPECT_TRUE(Radio(BankOperation::kBalance)->isEnabled());
  EXPECT_FALSE(Radio(BankOperation::kToFunds)->isEnabled());
  EXPECT_EQ(page_.PageStatus().toStdString(), "保证金可转帐：人民币 1234.50  ");
  EXPECT_FALSE(EditOf(CBankDlg::kSavingsId)->isEnabled());  // bank one needs no savings password
  EXPECT_TRUE(EditOf(CBankDlg::kSecondId)->isEnabled());

  EditOf(CBankDlg::kThirdId)->setText("100");
  page_.SelectBank(1);
  EXPECT_EQ(EditOf(CBankDlg::kThirdId)->text(), "");
  EXPECT_EQ(page_.Operation(), BankOperation::kToFunds);
  EXPECT_FALSE(Radio(BankOperation::kBalance)->isEnabled());
  EXPECT_TRUE(Radio(BankOperation::kChangePassword)->isEnabled());
  page_.ChooseOperation(BankOperation::kChangePassword);
  EXPECT_EQ(EditOf(CBankDlg::kThirdId)->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(EditOf(CBankDlg::kSavingsId)->isEnabled());
}

TEST_F(BankPageTest, ATransferIsSentOnlyAfterTheCustomerSaysYes) {
  ShowBanksWithFreshFunds();
  EditOf<CPasswordEdit>(CBankDlg::kSecondId)->SetPassword("222222");
  EditOf(CBankDlg::kThirdId)->setText(" 0.009 ");
  platform::ScriptedMessageBoxes boxes({platform::IDNO, platform::IDYES});
  page_.Send();
  EXPECT_EQ(page_.PageStatus().toStdString(), kLeastTransferText);
  EXPECT_TRUE(owner_.sent.empty());
  EditOf(CBankDlg::kThirdId)->setText("12.5");
  page_.Send();
  EXPECT_TRUE(owner_.sent.empty());
  page_.Send();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[1].caption, "“保证金→储蓄”确认");
  EXPECT_EQ(boxes.Shown()[1].text, "转款金额：12.5元\r\n\r\n按“是”转款，按“否”取消。");
  ASSERT_EQ(owner_.sent.size(), 1u);
  EXPECT_EQ(owner_.sent[0].functionCode, 'I');
  const std::span<const uint8_t> sent(reinterpret_cast<const uint8_t*>(&owner_.sent[0]), sizeof owner_.sent[0]);
  EXPECT_EQ(trade::RequestFieldText(sent, trade::kSavingsPasswordField), "");  // the bank asks no savings password
  EXPECT_EQ(trade::RequestFieldText(sent, trade::kFundPasswordField), "222222");
}

// The amount of a transfer is taken whole: a paste its keys could not
// have typed leaves the box as it was, and a text that is no figure sends
// nothing. The same box confirming a new password takes any text.
TEST_F(BankPageTest, ATransferAmountIsAFigureReadWhole) {
  ShowBanksWithFreshFunds();
  page_.show();
  EditOf<CPasswordEdit>(CBankDlg::kSecondId)->SetPassword("222222");
  QLineEdit* amount = EditOf(CBankDlg::kThirdId);
  hollis::test::ExpectNoFigureGetsIn(*amount, "12.5");
  platform::ScriptedMessageBoxes boxes({platform::IDYES});
  for (const char* text : {"1e3", "inf", "0x10"}) {
    amount->setText(text);
    page_.Send();
    EXPECT_EQ(page_.PageStatus().toStdString(), kLeastTransferText) << text;
  }
  EXPECT_TRUE(boxes.Shown().empty());
  EXPECT_TRUE(owner_.sent.empty());

  page_.SelectBank(1);
  page_.ChooseOperation(BankOperation::kChangePassword);
  amount->clear();
  hollis::test::PasteInto(*amount, "ab1e3", hollis::test::PasteRoad::kCtrlV);
  EXPECT_EQ(amount->text(), "ab1e3");
}

TEST_F(BankPageTest, WithoutABankListTheRadiosStayOff) {
  page_.Show(shell::PageShow::NoBankList);
  EXPECT_EQ(page_.PageStatus().toStdString(), "未取得转帐银行");
  for (int i = 0; i < kBankOperationCount; ++i) EXPECT_FALSE(Radio(BankOperation(i))->isEnabled());
  page_.Send();
  EXPECT_TRUE(owner_.sent.empty());
}

}  // namespace
}  // namespace services
