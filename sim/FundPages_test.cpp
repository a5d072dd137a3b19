// The fund business page against the gateway peer: a subscription, a
// purchase and a redemption go through and show in the fund shares; a
// refusal for a registrar without an account, an amount that is no number.
#include "client/funds/FoundBuy.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QComboBox>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "client/funds/FundCodeCombo.h"
#include "client/services/RiskGradeDlg.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/PasswordDigest.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FundRequests.h"
#include "common/trade/TradeCodes.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoFundBook.h"
#include "sim/ModalDriver.h"
#include "sim/QueryPageFrame.h"
#include "testing/ImageProbe.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
// The trading password the frame's guard knows.
constexpr const char* kTradePassword = "135790";

// The frame files the answers sent to it (fund information, customer risk
// grade, fund shares) into the document, as the main frame does.
class FundFrame : public jysim::test::QueryPageFrame {
 public:
  FundFrame() { guard = widgets::CTradePasswordGuard(shell::HashPassword(kTradePassword)); }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    const platform::LRESULT result = QueryPageFrame::WindowProc(message, wParam, lParam);
    if (message != WM_TRADE_ANSWER) return result;
    const std::span<const uint8_t> reply = TradeRequests().LastAnswer();
    const TradeAnswer head(reply);
    if (!head.IsValid()) return result;
    if (CResultTable* table = TableOf(head.FunctionCode())) table->FillFromAnswer(reply);
    return result;
  }
  CResultTable* TableOf(uint8_t code) {
    return code == kTradeFundInfo       ? &document.m_FundInfo
           : code == kTradeCustomerRisk ? &document.m_CustomerRisk
           : code == kTradeFundShares   ? &document.m_FundShares
           : code == kTradeFunds        ? &document.m_Funds
                                        : nullptr;
  }
};

class FundBusinessTest : public jysim::test::QueryPageSessionTest<FundFrame> {
 protected:
  void SetUp() override {
    QueryPageSessionTest::SetUp();
    for (uint8_t code : {kTradeFundInfo, kTradeCustomerRisk}) AskFrame(code);
  }
  void TearDown() override {
    page_.reset();
    QueryPageSessionTest::TearDown();
  }

  // Asks the frame's table of the code and waits for all its parts. An
  // earlier ask of the table (a page's) is answered first: the request
  // list does not take the same request twice while one waits.
  void AskFrame(uint8_t code) {
    ASSERT_TRUE(platform::WaitUntil(
        [&] {
          const auto& pending = TradeRequests().Pending();
          return std::none_of(pending.begin(), pending.end(),
                              [&](const PendingRequest& waiting) { return waiting.request.functionCode == code; });
        },
        kWaitMs));
    CResultTable& table = *frame_.TableOf(code);
    table.RemoveAll();
    ASSERT_EQ(frame_.SendTradeRequest(*trade::FundAccountRequest(code, frame_.fundAccount), frame_.GetHandle()),
              kSubmitSent);
    ASSERT_TRUE(platform::WaitUntil([&] { return table.GetSize() > 0 && table.IsComplete(); }, kWaitMs));
  }

  void Open(int mode) {
    page_ = std::make_unique<funds::CFoundBuy>(frame_, funds::FundPageKindOf(mode), nullptr, kWaitMs);
    page_->resize(900, 320);
    page_->show();
  }

  // Types the code and the amount and presses the order button with the
  // boxes answered as scripted; what the boxes showed.
  std::vector<platform::MessageBoxRequest> Order(const char* code, const char* amount, std::vector<int> answers) {
    page_->CodeBox().setEditText(code);
    page_->CodeBox().OnEditUpdate();
    Amount().setText(QString::fromUtf8(amount));
    platform::ScriptedMessageBoxes boxes(std::move(answers));
    page_->SubmitOrder();
    return boxes.Shown();
  }

  // Clicks into the box and types the text over what it holds.
  static void TypeInto(QComboBox& box, const char* text) {
    QTest::mouseClick(box.lineEdit(), Qt::LeftButton);
    QTest::keyClick(box.lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box.lineEdit(), QString::fromLatin1(text));
  }
  // The conversion page, active, with the source and then the target typed
  // in; its target box.
  funds::CFundCodeCombo* OpenConversion(const char* source, const char* target) {
    Open(3);
    page_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(page_.get()));
    auto* box = dynamic_cast<funds::CFundCodeCombo*>(platform::FindControl(page_.get(), funds::CFoundBuy::kTargetBoxId));
    TypeInto(page_->CodeBox(), source);
    if (box) TypeInto(*box, target);
    return box;
  }
  QString Available() const {
    return dynamic_cast<QLabel*>(platform::FindControl(page_.get(), funds::CFoundBuy::kAvailableId))->text();
  }
  QPushButton* SubmitButton() const {
    return dynamic_cast<QPushButton*>(platform::FindControl(page_.get(), funds::CFoundBuy::kSubmitId));
  }

  QLineEdit& Amount() const {
    return *dynamic_cast<QLineEdit*>(platform::FindControl(page_.get(), funds::CFoundBuy::kAmountId));
  }

  double SharesOf(const std::string& code) const {
    const CResultTable& shares = frame_.document.m_FundShares;
    for (size_t i = 0; i < shares.GetSize(); ++i) {
      trade::FundShareRow row;
      std::memcpy(&row, shares.GetAt(i), sizeof row);
      if (std::string(row.fundCode, strnlen(row.fundCode, sizeof row.fundCode)) == code) return row.quantity;
    }
    return 0;
  }

  std::unique_ptr<funds::CFoundBuy> page_;
};

TEST_F(FundBusinessTest, SubscriptionPurchaseAndRedemptionGoThroughAndShowInTheShares) {
  AskFrame(kTradeFundShares);
  const double before = SharesOf("519001");

  // The purchase page lists every fund; the fund's grade is the customer's,
  // so only the confirmation is asked.
  Open(1);
  EXPECT_EQ(page_->List().RowCount(), static_cast<int>(std::size(jysim::kDemoFunds)));
  auto shown = Order("519001", "1000", {platform::IDYES});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find("申 购 金 额：1000 元"), std::string::npos);
  EXPECT_EQ(shown[1].caption, "基金申购委托结果");
  EXPECT_TRUE(Amount().text().isEmpty());
  const auto purchases = RequestsOf(kTradeFundBuy);
  ASSERT_EQ(purchases.size(), 1u);
  double sent = 0;
  std::memcpy(&sent, reinterpret_cast<const char*>(&purchases[0]) + 56, sizeof sent);
  EXPECT_EQ(sent, 1000.0);

  // The subscription of a fund a grade above the customer's asks first.
  Open(0);
  shown = Order("wjcc", " 500.5 ", {platform::IDYES, platform::IDYES});
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].caption, "风险提示");
  EXPECT_EQ(shown[2].caption, "基金认购委托结果");

  // The redemption counts shares.
  Open(2);
  shown = Order("519001", "100", {platform::IDYES});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].text.find("赎 回 份 额：100 份"), std::string::npos);
  EXPECT_EQ(shown[1].caption, "基金赎回委托结果");

  // The redemption asked the frame for the shares again; the orders move
  // them once the registrar confirms them.
  ASSERT_TRUE(platform::WaitUntil([&] { return RequestsOf(kTradeFundShares).size() >= 2; }, kWaitMs));
  EXPECT_EQ(SharesOf("519001"), before) << "not yet confirmed";
  gateway_.ConfirmFundOrders();
  AskFrame(kTradeFundShares);
  EXPECT_EQ(SharesOf("519001"), before + 1000 / 1.25 - 100);
  EXPECT_GT(SharesOf("000123"), 0);
}

TEST_F(FundBusinessTest, ARefusalForARegistrarWithoutAccountAsksForOpeningAndBadAmountsSendNothing) {
  Open(1);
  const auto shown = Order("519005", "100", {platform::IDYES});
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].text, "客户未开通该基金登记公司, 请先进行基金开户。");
  EXPECT_EQ(shown[1].caption, "业务处理结果");

  for (const char* amount : {"0", "-5", "abc", "1e3", "12.3.4", ""}) {
    EXPECT_TRUE(Order("519001", amount, {}).empty()) << amount;
    EXPECT_TRUE(Amount().text().isEmpty()) << amount;
  }
  EXPECT_EQ(RequestsOf(kTradeFundBuy).size(), 1u);
}

TEST_F(FundBusinessTest, ACustomerWithoutAGradeTakesTheQuestionnaireFirstAndAnInstitutionIsSentToTheBranch) {
  Open(1);
  // A person without a grade is shown the questionnaire; closing it sends nothing.
  frame_.document.m_CustomerRisk.RemoveAll();
  bool asked = false;
  jysim::test::WhenModal<services::CRiskGradeDlg>([&](services::CRiskGradeDlg& questionnaire) {
    asked = true;
    questionnaire.reject();
  });
  auto shown = Order("519001", "1000", {platform::IDOK});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "您尚未做投资人风险承受能力评估，请先进行评测然后才能正常交易");
  EXPECT_TRUE(asked);
  EXPECT_TRUE(RequestsOf(kTradeFundBuy).empty());

  // An institution is told to go to its branch; no questionnaire opens.
  std::vector<uint8_t> info(trade::kCustomerInfoRowSize, 0);
  info[offsetof(trade::CustomerInfoRow, kind)] = '1';
  frame_.document.m_CustomerInfo.RemoveAll();
  frame_.document.m_CustomerInfo.Add(info);
  asked = false;
  jysim::test::WhenModal<services::CRiskGradeDlg>([&](services::CRiskGradeDlg&) { asked = true; });
  shown = Order("519001", "1000", {platform::IDOK});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "机构户请到营业部进行风险承受能力评估。");
  EXPECT_FALSE(asked);
  EXPECT_TRUE(RequestsOf(kTradeFundBuy).empty());
}

TEST_F(FundBusinessTest, TheOrderPasswordOptionAsksThePasswordBeforeAnOrderAndBeforeItIsCleared) {
  Open(4);
  auto& option = *dynamic_cast<QCheckBox*>(platform::FindControl(page_.get(), funds::CFoundBuy::kOrderPasswordId));
  option.click();  // setting it asks nothing
  EXPECT_TRUE(frame_.prompts.passwordPrompts.empty());
  page_->SendQuery();
  EXPECT_TRUE(option.isChecked()) << "the refresh reads the stored option";

  frame_.prompts.password.reset();
  EXPECT_EQ(Order("519001", "", {platform::IDYES}).size(), 1u);
  EXPECT_EQ(frame_.prompts.passwordPrompts, std::vector<std::string>{"验证交易密码后，才能发送委托指令。"});
  EXPECT_TRUE(RequestsOf(kTradeFundDividend).empty()) << "a refused password sends nothing";

  option.click();
  EXPECT_TRUE(option.isChecked()) << "a refused password keeps the option";
  page_->SendQuery();
  EXPECT_TRUE(option.isChecked());

  frame_.prompts.password = kTradePassword;
  EXPECT_EQ(Order("519001", "", {platform::IDYES}).size(), 2u);
  EXPECT_EQ(RequestsOf(kTradeFundDividend).size(), 1u);
  option.click();
  EXPECT_FALSE(option.isChecked());
  EXPECT_EQ(frame_.prompts.passwordPrompts.back(), "验证交易密码后，才能取消。");
  page_->SendQuery();
  EXPECT_FALSE(option.isChecked()) << "cleared in the stored option too";
}

// A conversion offers as targets the other funds of the chosen fund's company.
TEST_F(FundBusinessTest, AConversionOffersTheCompanysOtherFunds) {
  Open(3);
  QTest::keyClicks(page_->CodeBox().lineEdit(), QStringLiteral("519001"));
  const auto* target = dynamic_cast<QComboBox*>(platform::FindControl(page_.get(), funds::CFoundBuy::kTargetBoxId));
  ASSERT_NE(target, nullptr);
  std::vector<std::string> codes;
  for (int i = 0; i < target->count(); ++i) codes.push_back(target->itemText(i).left(6).toStdString());
  EXPECT_EQ(codes, (std::vector<std::string>{"519002", "JH0001", "JH0002"}));
}

// A conversion's source changed after its target was chosen, by typing it
// over as a customer does: a target the new source does not convert into
// is gone and must be chosen again, one it does stays; the largest
// conversion follows the new source; the page sends nothing it should not.
TEST_F(FundBusinessTest, ChangingAConversionsSourceAsksForATargetItConvertsInto) {
  AskFrame(kTradeFundShares);
  const struct {
    const char* source;
    const char* target;
    const char* newSource;
    const char* targetLeft;  // what the target box holds after the change
    const char* largest;     // 最大可转 of the new source
  } cases[] = {
      {"519001", "519002", "519002", "", "5000.00"},        // the target became the source
      {"519002", "519001", "519001", "", "8000.00"},
      {"519001", "JH0001", "519005", "", ""},               // another company's fund, not held
      {"519001", "JH0001", "519002", "JH0001", "5000.00"},  // still offered: kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Printf("%s into %s, then %s", c.source, c.target, c.newSource));
    funds::CFundCodeCombo* target = OpenConversion(c.source, c.target);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(target->currentText().startsWith(QString::fromLatin1(c.target))) << target->currentText().toStdString();
    TypeInto(page_->CodeBox(), c.newSource);
    EXPECT_TRUE(page_->CodeBox().currentText().startsWith(QString::fromLatin1(c.newSource)));
    EXPECT_TRUE(target->currentText().startsWith(QString::fromLatin1(c.targetLeft))) << target->currentText().toStdString();
    if (*c.targetLeft == '\0') {
      EXPECT_EQ(target->currentText(), "");
    }
    EXPECT_EQ(Available().toStdString(), c.largest);
    if (*c.targetLeft != '\0') {
      // The page as the customer sees it: the new source, the target kept
      // and the source's largest conversion beside them.
      QImage image(page_->size(), QImage::Format_RGB32);
      page_->render(&image);
      ASSERT_TRUE(hollis::test::SaveScreenshot(image, "fund_conversion.png"));
    }

    QTest::keyClicks(&Amount(), QStringLiteral("100"));
    platform::ScriptedMessageBoxes boxes({platform::IDNO});
    QTest::mouseClick(SubmitButton(), Qt::LeftButton);
    if (*c.targetLeft == '\0') {
      EXPECT_TRUE(boxes.Shown().empty()) << "a missing target only moves the focus";
      EXPECT_TRUE(target->isAncestorOf(QApplication::focusWidget()));
    } else {
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_NE(boxes.Shown()[0].text.find(platform::Printf("转 换 基 金：%s", c.newSource)), std::string::npos) << boxes.Shown()[0].text;
      EXPECT_NE(boxes.Shown()[0].text.find(platform::Printf("目 标 基 金：%s", c.targetLeft)), std::string::npos) << boxes.Shown()[0].text;
    }
  }
  EXPECT_TRUE(RequestsOf(kTradeFundSell).empty());
}

// A conversion that cannot pass, as a customer comes to it: the page says
// why, puts the focus in the box to choose again and sends nothing. A
// source cut back to no fund after the target was chosen names the source;
// a target typed that its box does not take (the source itself, another
// company's fund) names the target.
TEST_F(FundBusinessTest, AConversionThatCannotPassSaysWhyAndSendsNothing) {
  AskFrame(kTradeFundShares);
  const struct {
    const char* what;
    const char* source;
    const char* target;
    bool cutSource;  // BackSpace at the end of the chosen source
    const char* text;
    bool focusSource;
  } cases[] = {
      {"the source cut back to no fund", "519001", "519002", true, "转出基金代码不存在，请重新选择转出代码。", true},
      {"the source typed as its target", "519001", "519001", false, "转入基金不能与转出基金相同，请重新选择转入代码。", false},
      {"another company's fund typed as the target", "519005", "JH0001", false,
       "转入基金不是转出基金可以转换的基金，请重新选择转入代码。", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    funds::CFundCodeCombo* target = OpenConversion(c.source, c.target);
    ASSERT_NE(target, nullptr);
    if (c.cutSource) {
      QTest::mouseClick(page_->CodeBox().lineEdit(), Qt::LeftButton);
      QTest::keyClick(page_->CodeBox().lineEdit(), Qt::Key_End);
      QTest::keyClick(page_->CodeBox().lineEdit(), Qt::Key_Backspace);
      ASSERT_EQ(page_->CodeBox().currentText(), "51900");
      EXPECT_EQ(Available(), "") << "no fund, no shares to convert";
    } else {
      EXPECT_TRUE(target->currentText().startsWith(QString::fromLatin1(c.target))) << "the typed code stays";
    }
    QTest::keyClicks(&Amount(), QStringLiteral("100"));
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    QTest::mouseClick(SubmitButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, c.text);
    EXPECT_EQ(boxes.Shown()[0].caption, "提示");
    QComboBox& focused = c.focusSource ? page_->CodeBox() : static_cast<QComboBox&>(*target);
    EXPECT_TRUE(focused.isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == &focused);
  }
  EXPECT_TRUE(RequestsOf(kTradeFundSell).empty());
}

TEST_F(FundBusinessTest, ThePurchasePageShowsItsFundsAndTheChosenFund) {
  AskFrame(kTradeFunds);
  Open(1);
  // The cash in yuan and fen, as the stock pages show it.
  const auto* available = dynamic_cast<QLabel*>(platform::FindControl(page_.get(), funds::CFoundBuy::kAvailableId));
  EXPECT_EQ(available->text().toStdString(), platform::Printf("%.2f", gateway_.Ledger().Available()));
  page_->CodeBox().setEditText("519001");
  page_->CodeBox().OnEditUpdate();
  QImage image(page_->size(), QImage::Format_RGB32);
  page_->render(&image);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "fund_business.png"));
  const auto* nav = dynamic_cast<QLabel*>(platform::FindControl(page_.get(), funds::CFoundBuy::kNavId));
  EXPECT_EQ(nav->text(), "1.2500");
  EXPECT_EQ(page_->List().CellText(0, 1), "519001");
  const CSortReportListCtrl& list = page_->List();
  const QRect area(list.mapTo(page_.get(), QPoint(0, 0)), list.size());
  EXPECT_EQ(hollis::test::PixelAt(image, area.center().x(), area.top() + area.height() * 3 / 4), RGB(237, 236, 224));
}

}  // namespace
