// The buy page offscreen against the gateway peer and the quote peer: a
// buy is confirmed, sent and answered with its order number, a refused
// buy gives the quantity back, and the answer to an order whose wait
// timed out is still shown. The sell page beside it: its positions list
// and the sell of a chosen position.
#include "client/orders/ENtrust.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "client/orders/FundTransaction.h"
#include "client/shell/LoginResult.h"
#include "client/orders/ETF_LOF.h"
#include "client/orders/EntrustThirdMarket.h"
#include "client/orders/Entrust_MC.h"
#include "client/orders/Entrust_MC_Sjwt.h"
#include "client/orders/IntentionQuotes.h"
#include "client/widgets/OrderPrompts.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/SjENtrust.h"
#include "client/orders/WarrantExercisePage.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/PasswordDigest.h"
#include "client/shell/ProgramFiles.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/ClientKeyContainer.h"
#include "common/LoginAnswer.h"
#include "common/PkgSession.h"
#include "common/QmvButton.h"
#include "common/SessionEvents.h"
#include "common/TradeRequestQueue.h"
#include "common/trade/FundRequests.h"
#include "common/trade/FundRows.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/Profile.h"
#include "platform/ProgramFolder.h"
#include "platform/RegistryKeys.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "sim/DemoFundBook.h"
#include "sim/DemoLedger.h"
#include "sim/GatewayAnswers.h"
#include "sim/GatewayTestKeys.h"
#include "sim/JySim.h"
#include "sim/TqSim.h"
#include "sim/TradeTestSession.h"
#include "testing/DemoMarket.h"
#include "testing/FakeOrderPageLinks.h"
#include "testing/ImageProbe.h"
#include "testing/OpenedLinks.h"
#include "testing/PasteRoads.h"
#include "testing/RegistryFixture.h"
#include "testing/SpinClicks.h"
#include "testing/TestSupport.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
using Bytes = std::vector<uint8_t>;

// The main frame as far as the order pages need it: the page fake with the
// answer router of the trade session in front, so that requests go
// through the real request list to the gateway peer.
class Frame : public jysim::test::AnswerRoutingWindow, public hollis::test::FakeOrderPageLinks {
 public:
  Frame() : FakeOrderPageLinks(shell::HashPassword(jysim::DemoCustomer().password)) {}

  // Starts the quote peer and connects to it as the frame's only site.
  bool StartQuoteSite() {
    quotePeer.SetAccount("visitor", "plomb");
    return quotePeer.Start() && ConnectQuoteSite(quotePeer.Port(), kWaitMs);
  }

  int SendTradeRequest(const TradeRequest& request, platform::HWND window) override {
    return SubmitRequest(&request, sizeof request, 0, window);
  }
  int SendFieldListRequest(std::span<const uint8_t> request, platform::HWND window) override {
    return SubmitRequest(request.data(), request.size(), 1, window);
  }
  std::span<const uint8_t> LastTradeAnswer() const override { return TradeRequests().LastAnswer(); }

  tqsim::TqSim quotePeer;
};

class BuyPageTest : public hollis::test::RegistryFixture {
 protected:
  BuyPageTest() : gateway_(jysim::test::GatewayTestKeys().gateway) {}

  void SetUp() override {
    RegistryFixture::SetUp();
    platform::RegKey sites = Key(platform::kQuoteSiteKey);
    ASSERT_EQ(sites.SetStringValue("DefaultUserName", "visitor"), platform::kRegSuccess);
    ASSERT_EQ(sites.SetStringValue("DefaultPassword", "plomb"), platform::kRegSuccess);
    gateway_.KeepBodies();
    ASSERT_TRUE(gateway_.Start());
    ConnectTradeSession();
    frame_ = std::make_unique<Frame>();
    ASSERT_TRUE(frame_->StartQuoteSite());
    LogIn();
    TradeRequests().SetCurrentSession(&session_);
    TradeRequests().SetAnswerDelivery(frame_.get());
    SetTradeAnswerWindow(frame_->GetHandle());
  }
  void TearDown() override {
    // Every order was confirmed in the order dialog of the page's side.
    for (const auto& [kind, text] : frame_->prompts.asked) EXPECT_EQ(kind, confirmKind_) << text;
    // The option lives in the program folder: no test leaves it on for the next.
    ASSERT_TRUE(shell::SetOrderPasswordCheck(platform::ProgramFolder(), false));
    TradeRequests().SetCurrentSession(nullptr);
    TradeRequests().SetAnswerDelivery(nullptr);
  }

  // Puts both peers on one market clock whose opening lies two and a half
  // steps back: the market they share stands at its third minute, which
  // returns.
  DemoMarket MoveTheMarket() {
    using namespace std::chrono_literals;
    const auto opening = std::chrono::system_clock::now() - 150min;
    gateway_.SetMarketClock(1h, opening);
    frame_->quotePeer.SetMarketClock(1h, opening);
    DemoMarket moved = jysim::OpeningMarket();
    moved.Advance();
    moved.Advance();
    return moved;
  }
  // A trading-client session that has exchanged keys with the gateway.
  void ConnectTradeSession() {
    jysim::test::ConnectTradeSession(session_, sessionOwner_, gateway_.Port(), kWaitMs);
  }
  // The demo customer's accounts, as its login answer brings them.
  void LogIn() { frame_->login.TakeAnswer(jysim::test::DemoLoginAnswer(), "site"); }

  // The first Shanghai A share of the quote site's list with 2-decimal prices.
  int ShanghaiShare() const {
    const auto entries = frame_->SecurityTable();
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].market == '1' && entries[i].code[0] == '6' && (entries[i].flag & shell::kThousandthsFlag) == 0 && entries[i].prevClose > 0)
        return static_cast<int>(i);
    }
    return -1;
  }
  std::string CodeOf(int index) const { return std::string(frame_->SecurityTable()[index].code, 6); }

  std::unique_ptr<CENtrust> MakePage(int waitMs = 120000) {
    auto page = std::make_unique<CENtrust>(*frame_, *frame_, nullptr, waitMs);
    frame_->page = page.get();
    page->resize(640, 380);
    page->show();
    page->Refresh();
    return page;
  }

  // Makes the page the active window (each test process has an X server
  // of its own, so no other window competes for the activation).
  static bool Activate(QWidget& page) {
    page.activateWindow();
    return QTest::qWaitForWindowActive(&page);
  }

  // Types the code, waits for the page to take it and for its quote.
  void ChooseCode(CENtrust& page, const std::string& code) {
    auto* box = platform::FindControlAs<QComboBox>(&page, 1210);
    box->setEditText(QString());
    QTest::keyClicks(box->lineEdit(), QString::fromStdString(code));
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return page.ChosenSecurity() >= 0 && CodeOf(page.ChosenSecurity()) == code; }, kWaitMs));
    ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(page).Cells().Cells().last.empty(); }, kWaitMs));
  }
  static const CQuotePanel& Panel(const CENtrust& page) {
    return *dynamic_cast<const CQuotePanel*>(platform::FindControl(&page, 1039));
  }
  static QLineEdit* Box(const QWidget& page, int id) { return platform::FindControlAs<QLineEdit>(&page, id); }
  // With the quote site holding the quotes back, types the share's code
  // into the code box, waits until the page has taken it and asked its
  // quote, and Tabs into the price box.
  void EnterPriceBeforeQuote(CENtrust& page, int share) {
    ASSERT_TRUE(platform::WaitUntil([] { return TradeRequests().Pending().empty(); }, kWaitMs));
    ASSERT_EQ(QApplication::focusWidget(), platform::FindControl(&page, 1210));
    frame_->quotePeer.HoldQuotes(true);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(CodeOf(share)));
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return page.ChosenSecurity() == share && frame_->quotePeer.HeldQuotes(0) == 1; }, kWaitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Box(page, 1031));
  }
  // Clicks into the price box and types the price over what it holds, the
  // same into the quantity box, then clicks 委托.
  static void TypeOrder(QWidget& page, const std::string& price, const std::string& quantity) {
    for (const auto& [id, text] : {std::pair{1031, &price}, std::pair{1209, &quantity}}) {
      QLineEdit* box = Box(page, id);
      QTest::mouseClick(box, Qt::LeftButton);
      box->selectAll();
      QTest::keyClicks(box, QString::fromStdString(*text));
    }
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&page, 1006), Qt::LeftButton);
  }
  static QString LabelText(const QWidget& page, int id) {
    return platform::FindControlAs<QLabel>(&page, id)->text();
  }
  // The plain requests of any length of a function code the gateway received.
  std::vector<Bytes> PlainRequestsOf(uint8_t function) const {
    std::vector<Bytes> found;
    for (const Bytes& plain : gateway_.Requests(gateway_.ClientCount() - 1)) {
      if (!plain.empty() && plain[0] == function) found.push_back(plain);
    }
    return found;
  }
  // The plain requests of a function code the gateway received.
  std::vector<TradeRequest> RequestsOf(uint8_t function) const { return jysim::test::RequestsOf(gateway_, function); }
  // Pixels of the emphasis colour's text in the label `id` of the page's picture.
  static int EmphasisTextPixels(const QImage& image, const QWidget& page, int id) {
    const QLabel* label = platform::FindControlAs<QLabel>(&page, id);
    const QRect area(label->mapTo(&page, QPoint(0, 0)), label->size());
    return hollis::test::CountPixels(image, {area.left(), area.top(), area.right(), area.bottom()}, RGB(168, 4, 77),
                                     hollis::test::kTextTolerance);
  }
  // Types an order as a user does, moving from box to box with Tab: the
  // code, Tab, the price over the one the page fills in, Tab, the quantity,
  // Tab and digits, Shift+Tab back, a click on each arrow of the price's
  // spin, Enter.
  // Every key goes to the widget that has the focus.
  void TypeTheOrderWithTab(CENtrust& page, const std::string& code, const std::string& price,
                           const std::string& quantity) {
    auto* codeBox = platform::FindControlAs<QComboBox>(&page, 1210);
    ASSERT_TRUE(platform::WaitUntil([&] { return codeBox->hasFocus(); }, kWaitMs));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(code));
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return page.ChosenSecurity() >= 0 && CodeOf(page.ChosenSecurity()) == code; }, kWaitMs));
    ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(page).Cells().Cells().last.empty(); }, kWaitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* priceBox = Box(page, 1031);
    ASSERT_EQ(QApplication::focusWidget(), priceBox);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(price));
    EXPECT_EQ(priceBox->text().toStdString(), price);

    // Tab passes the spin by: the next stop is the quantity, the box below;
    // the "↓" beside the largest quantity comes after the boxes, and digits
    // typed there change nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* quantityBox = Box(page, 1209);
    ASSERT_EQ(QApplication::focusWidget(), quantityBox) << QApplication::focusWidget()->metaObject()->className();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(quantity));
    EXPECT_EQ(quantityBox->text().toStdString(), quantity);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    const auto* stop = qobject_cast<const QPushButton*>(QApplication::focusWidget());
    EXPECT_TRUE(stop != nullptr && stop->text() == QStringLiteral("↓"))
        << QApplication::focusWidget()->metaObject()->className();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(quantity));
    EXPECT_EQ(priceBox->text().toStdString(), price);
    EXPECT_EQ(quantityBox->text().toStdString(), quantity);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), quantityBox);

    // The spin's arrows step the price and leave the focus where it was.
    auto* spin = platform::FindControlAs<QSpinBox>(&page, 1378);
    for (const auto& [up, ticks] : {std::pair{true, 1}, {false, 0}}) {
      hollis::test::ClickSpinArrow(*spin, up);
      EXPECT_EQ(priceBox->text().toStdString(), TickBeside(price, ticks));
      EXPECT_EQ(QApplication::focusWidget(), quantityBox);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  // The 2-decimal price `ticks` steps of 0.01 beside a price text.
  static std::string TickBeside(const std::string& price, int ticks) {
    return platform::Printf("%.2f", (std::lround(std::atof(price.c_str()) * 100) + ticks) / 100.0);
  }
  // One order of the function was confirmed and sent, both with the price
  // and quantity as typed.
  void ExpectOneOrderAsTyped(uint8_t function, const std::string& price, int quantity) const {
    ASSERT_EQ(frame_->prompts.asked.size(), 1u);
    const std::string& confirmation = frame_->prompts.asked[0].second;
    EXPECT_NE(confirmation.find("委 托 价 格：" + price + " 元"), std::string::npos) << confirmation;
    EXPECT_NE(confirmation.find("委 托 数 量：" + std::to_string(quantity) + " 股"), std::string::npos) << confirmation;
    const auto sent = RequestsOf(function);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(platform::Printf("%.2f", sent[0].price), price);
    EXPECT_EQ(sent[0].quantity, quantity);
  }
  static int BoxesTitled(const platform::ScriptedMessageBoxes& boxes, const std::string& caption) {
    int count = 0;
    for (const auto& box : boxes.Shown()) count += box.caption == caption;
    return count;
  }

  jysim::JySim gateway_;
  int confirmKind_ = 1;
  platform::MessageWindow sessionOwner_;
  JY::CPkgSession session_{JY::PkgVariant::TradingClient};
  std::unique_ptr<Frame> frame_;
};

TEST_F(BuyPageTest, ABuyIsConfirmedSentAndAnsweredWithItsOrderNumber) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(*page, 1360).isEmpty(); }, kWaitMs));
  EXPECT_EQ(LabelText(*page, 1360).toStdString(), platform::Printf("%.2f", gateway_.Ledger().Available()));
  const int share = ShanghaiShare();
  ASSERT_GE(share, 0);
  ChooseCode(*page, CodeOf(share));
  EXPECT_EQ(page->ChosenSecurity(), share);
  EXPECT_EQ(page->Decimals(), 2);
  ASSERT_FALSE(frame_->bridged.empty());
  EXPECT_EQ(std::string(frame_->bridged.back().securityCode, 6), CodeOf(share));

  Box(*page, 1031)->setText("8");
  Box(*page, 1209)->setText("300");
  page->OnSubmit();

  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  EXPECT_NE(frame_->prompts.asked[0].second.find("委 托 价 格：8.00 元"), std::string::npos);
  const auto buys = RequestsOf(kTradeBuy);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(std::string(buys[0].securityCode), CodeOf(share));
  EXPECT_EQ(buys[0].quantity, 300);
  EXPECT_EQ(buys[0].price, 8.0);
  EXPECT_EQ(std::string(buys[0].fundAccount), "800100000001");
  EXPECT_EQ(std::string(buys[0].shareholderCode), "A100000001");
  ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 号：1001"), std::string::npos);
  EXPECT_TRUE(Box(*page, 1209)->text().isEmpty());

  // With the result in the page, the labels carry it until "确定".
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "不弹出提示", "1", platform::ProgramFolder() + "/client.ini"));
  ChooseCode(*page, CodeOf(share));
  Box(*page, 1031)->setText("8");
  Box(*page, 1209)->setText("100");
  page->OnSubmit();
  EXPECT_TRUE(page->InResultView());
  EXPECT_EQ(LabelText(*page, 1190), "委托号：1002");
  platform::FindControlAs<QPushButton>(page.get(), 1084)->click();
  EXPECT_FALSE(page->InResultView());
  EXPECT_EQ(LabelText(*page, 1190), "最大可买");
  ASSERT_TRUE(platform::WritePrivateProfileString("配置", "不弹出提示", "0", platform::ProgramFolder() + "/client.ini"));
}

TEST_F(BuyPageTest, ACompletedCodeTheDefaultPriceAndTheLargestQuantity) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  // A Shenzhen share typed without its leading zeros.
  const auto entries = frame_->SecurityTable();
  int share = -1;
  for (size_t i = 0; i < entries.size() && share < 0; ++i) {
    const std::string code = CodeOf(static_cast<int>(i));
    if (entries[i].market == '2' && code.starts_with("000") && code[3] != '0' && entries[i].prevClose > 0)
      share = static_cast<int>(i);
  }
  ASSERT_GE(share, 0);
  auto* codeBox = platform::FindControlAs<QComboBox>(page.get(), 1210);
  QTest::keyClicks(codeBox->lineEdit(), QString::fromStdString(CodeOf(share).substr(3)));
  QLineEdit* price = Box(*page, 1031);
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(price, &focusIn);
  ASSERT_TRUE(platform::WaitUntil([&] { return page->ChosenSecurity() == share; }, kWaitMs));
  EXPECT_EQ(codeBox->currentText().left(6).toStdString(), CodeOf(share));
  EXPECT_EQ(platform::FindControlAs<QComboBox>(page.get(), 1122)->currentIndex(), 1) << "the Shenzhen account";
  ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().last.empty(); }, kWaitMs));

  QApplication::sendEvent(price, &focusIn);
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  ASSERT_FALSE(ask.empty());
  EXPECT_EQ(price->text().toStdString(), ask);
  QFocusEvent focusOut(QEvent::FocusOut);
  QApplication::sendEvent(price, &focusOut);
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(*page, 1361).isEmpty(); }, kWaitMs));
  const int largest = jysim::LargestBuy(gateway_.Ledger().Available(), std::atof(ask.c_str()), false);
  EXPECT_EQ(LabelText(*page, 1361).toInt(), largest);
  platform::FindControlAs<QPushButton>(page.get(), 1123)->click();
  EXPECT_EQ(Box(*page, 1209)->text().toInt(), largest);
  EXPECT_TRUE(boxes.Shown().empty());
}

// The quote site and the gateway move one market on one clock: the page
// quotes the minute the clock gives, and a buy at its best ask fills at
// that ask, not at the opening's.
TEST_F(BuyPageTest, ABuyFillsInTheMovedMarketAtThePriceThePageShows) {
  platform::ScriptedMessageBoxes boxes;
  const DemoMarket moved = MoveTheMarket();
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  const std::string code = CodeOf(ShanghaiShare());
  ChooseCode(*page, code);
  const std::optional<jysim::MarketPrice> quote = jysim::DemoMarketPrice(moved, '1', code);
  ASSERT_TRUE(quote);
  ASSERT_NE(quote->ask, jysim::DemoMarketPrice('1', code)->ask) << "the market moved";
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  EXPECT_EQ(ask, platform::Printf("%.2f", quote->ask));

  TypeOrder(*page, ask, "100");
  ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
  const std::vector<trade::DealRow> deals = gateway_.Ledger().Deals();
  ASSERT_FALSE(deals.empty());
  EXPECT_EQ(std::string(trade::FieldView(deals.back().code)), code);
  EXPECT_EQ(deals.back().price, quote->ask);
}

// The gateway takes a limit price up to the limit the quote panel shows
// and refuses one beyond it with its text, which the page shows.
TEST_F(BuyPageTest, ABuyBeyondThePanelsLimitIsRefusedWithTheGatewaysText) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, "600003");
  const std::string limitUp = Panel(*page).Cells().Cells().limitUp;
  ASSERT_EQ(limitUp, "6.13");
  const size_t orders = gateway_.Ledger().Orders().size();
  const auto order = [&](const std::string& typed) { TypeOrder(*page, typed, "100"); };
  for (const char* beyond : {"55", "6.14"}) {
    SCOPED_TRACE(beyond);
    const size_t shown = boxes.Shown().size();
    order(beyond);
    ASSERT_EQ(boxes.Shown().size(), shown + 1);
    EXPECT_EQ(boxes.Shown().back().caption, "业务处理结果");
    EXPECT_EQ(boxes.Shown().back().text, jysim::kBeyondLimitsText);
  }
  EXPECT_EQ(gateway_.Ledger().Orders().size(), orders) << "nothing booked";
  order(limitUp);
  EXPECT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
  EXPECT_EQ(RequestsOf(kTradeBuy).back().price, 6.13);
}

// The price the page fills in is taken whole by a click or Ctrl+A, so the
// customer's typing replaces it, and the order goes out at what was typed.
TEST_F(BuyPageTest, TypingIntoTheFilledPriceReplacesIt) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  QLineEdit* price = Box(*page, 1031);
  QTest::mouseClick(price, Qt::LeftButton, {}, QPoint(price->width() - 4, price->height() / 2));
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  ASSERT_FALSE(ask.empty());
  EXPECT_EQ(price->text().toStdString(), ask);
  EXPECT_EQ(price->selectedText(), price->text()) << "a click into the filled price takes it whole";
  QTest::keyClicks(price, "12.34");
  EXPECT_EQ(price->text(), "12.34");
  QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(price->selectedText(), "12.34");
  QTest::keyClicks(price, "12.35");
  EXPECT_EQ(price->text(), "12.35");

  Box(*page, 1209)->setText("100");
  page->OnSubmit();
  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  EXPECT_NE(frame_->prompts.asked[0].second.find("委 托 价 格：12.35 元"), std::string::npos);
  const auto buys = RequestsOf(kTradeBuy);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_DOUBLE_EQ(buys[0].price, 12.35);
}

// A paste through the price and quantity boxes' own menu item 粘贴 goes
// in only when the keys could have typed it: "1e308" and "100abc" leave
// the boxes as typed, and the confirmation shows the figures the order
// carries.
TEST_F(BuyPageTest, APastedFigureIsTakenWholeOrRefused) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  QLineEdit* price = Box(*page, 1031);
  QTest::mouseClick(price, Qt::LeftButton);
  QTest::keyClicks(price, "10.5");
  for (const char* text : {"1e308", "nan", "inf", "-1"}) {
    price->selectAll();
    ASSERT_TRUE(hollis::test::PasteInto(*price, text, hollis::test::PasteRoad::kMenu));
    EXPECT_EQ(price->text(), "10.5") << text;
  }
  QLineEdit* quantity = Box(*page, 1209);
  QTest::mouseClick(quantity, Qt::LeftButton);
  for (const char* text : {"100abc", "1e3"}) {
    quantity->selectAll();
    ASSERT_TRUE(hollis::test::PasteInto(*quantity, text, hollis::test::PasteRoad::kMenu));
    EXPECT_EQ(quantity->text(), "") << text;
  }
  quantity->selectAll();
  ASSERT_TRUE(hollis::test::PasteInto(*quantity, "300", hollis::test::PasteRoad::kMenu));
  EXPECT_EQ(quantity->text(), "300");
  QTest::mouseClick(platform::FindControlAs<QPushButton>(page.get(), 1006), Qt::LeftButton);
  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  const std::string& confirmation = frame_->prompts.asked[0].second;
  EXPECT_NE(confirmation.find("委 托 价 格：10.50 元"), std::string::npos) << confirmation;
  EXPECT_NE(confirmation.find("委 托 数 量：300 股"), std::string::npos) << confirmation;
  const auto buys = RequestsOf(kTradeBuy);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(buys[0].price, 10.5);
  EXPECT_EQ(buys[0].quantity, 300);
}

// A quantity of 0 or beyond the order's field, and a price of 0 or below
// (a filled-in price may carry a sign), stop the order with a word on what
// is wrong; the box keeps what it holds and takes the focus, and nothing
// is confirmed or sent.
TEST_F(BuyPageTest, AFigureRefusedBeforeSendingSaysWhy) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  QLineEdit* price = Box(*page, 1031);
  QLineEdit* quantity = Box(*page, 1209);
  const struct {
    const char* price;
    const char* quantity;
    QLineEdit* box;
    const char* said;
  } cases[] = {
      {"10", "0", quantity, "买入数量必须大于0!"},
      {"10", "000", quantity, "买入数量必须大于0!"},
      {"10", "2147483648", quantity, "买入数量不能大于2147483647!"},
      {"10", "9999999999", quantity, "买入数量不能大于2147483647!"},
      {"0.00", "100", price, "买入价格必须大于0!"},
      {"-1.00", "100", price, "买入价格必须大于0!"},
  };
  for (const auto& c : cases) {
    price->setText(c.price);
    quantity->clear();
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, c.quantity);
    const size_t shown = boxes.Shown().size();
    QTest::mouseClick(platform::FindControlAs<QPushButton>(page.get(), 1006), Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), shown + 1) << c.said;
    EXPECT_EQ(boxes.Shown().back().caption, "提醒");
    EXPECT_EQ(boxes.Shown().back().text, c.said);
    EXPECT_EQ(price->text(), c.price);
    EXPECT_EQ(quantity->text(), c.quantity);
    EXPECT_EQ(QApplication::focusWidget(), c.box) << c.said;
  }
  EXPECT_TRUE(frame_->prompts.asked.empty());
  EXPECT_TRUE(RequestsOf(kTradeBuy).empty());
}

// Typed as a user types, a single click on 委托 opens the confirmation:
// the focus leaving the quantity box does not take the click. A price
// typed with a point is confirmed and booked as typed, whatever the
// desktop's locale: the suite runs again under one whose decimal mark is
// a comma (sim/CMakeLists.txt).
TEST_F(BuyPageTest, OneClickOnTheOrderButtonAfterTypingConfirms) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  QLineEdit* price = Box(*page, 1031);
  QTest::mouseClick(price, Qt::LeftButton);
  QTest::keyClicks(price, "7.9");
  ASSERT_EQ(price->text(), "7.9");
  QLineEdit* quantity = Box(*page, 1209);
  QTest::mouseClick(quantity, Qt::LeftButton);
  QTest::keyClicks(quantity, "300");
  ASSERT_TRUE(quantity->hasFocus());
  QTest::mouseClick(platform::FindControlAs<QPushButton>(page.get(), 1006), Qt::LeftButton);
  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  EXPECT_NE(frame_->prompts.asked[0].second.find("委 托 价 格：7.90 元"), std::string::npos)
      << frame_->prompts.asked[0].second;
  const auto buys = RequestsOf(kTradeBuy);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(buys[0].price, 7.9);
  EXPECT_EQ(buys[0].quantity, 300);
  EXPECT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
}

// Typed as a user types, into whatever has the focus: the code box keeps
// out what is not a digit, and Enter does what the form's default button
// "委托" does, moving on to the box still to fill: the price, which takes
// the ask, then the quantity, then the confirmation.
TEST_F(BuyPageTest, EnterMovesFromTheCodeToThePriceAndOnToTheConfirmation) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  auto* codeBox = platform::FindControlAs<QComboBox>(page.get(), 1210);
  ASSERT_EQ(QApplication::focusWidget(), codeBox);
  const int share = ShanghaiShare();
  const std::string code = CodeOf(share);
  QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString("a" + code.substr(0, 3) + "x. " + code.substr(3) + "9"));
  EXPECT_EQ(codeBox->currentText().left(7).toStdString(), code + " ") << "letters, blanks, dots and a seventh digit stay out";
  ASSERT_TRUE(platform::WaitUntil([&] { return page->ChosenSecurity() == share; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().last.empty(); }, kWaitMs));
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  ASSERT_FALSE(ask.empty());

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QLineEdit* price = Box(*page, 1031);
  EXPECT_EQ(QApplication::focusWidget(), price);
  EXPECT_EQ(price->text().toStdString(), ask);
  // Nothing queued behind the key chooses the code again and empties the price.
  QCoreApplication::processEvents();
  EXPECT_EQ(page->ChosenSecurity(), share);
  EXPECT_EQ(price->text().toStdString(), ask);
  EXPECT_TRUE(frame_->prompts.asked.empty());

  QTest::keyClick(price, Qt::Key_Return);
  QLineEdit* quantity = Box(*page, 1209);
  ASSERT_EQ(QApplication::focusWidget(), quantity);
  EXPECT_TRUE(frame_->prompts.asked.empty());
  QTest::keyClicks(quantity, "100");
  QTest::keyClick(quantity, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  EXPECT_NE(frame_->prompts.asked[0].second.find("委 托 价 格：" + ask + " 元"), std::string::npos);
  const auto buys = RequestsOf(kTradeBuy);
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(std::string(buys[0].securityCode), code);
  EXPECT_EQ(buys[0].quantity, 100);
}

// Typed from box to box with Tab, as a user types: the spin beside the
// price is no stop of Tab and takes no digit, so the price stays as typed
// and the confirmation shows it with the quantity.
TEST_F(BuyPageTest, TabPassesThePriceSpinByAndThePriceStaysAsTyped) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  const auto quote = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quote);
  const std::string typed = TickBeside(platform::Printf("%.2f", quote->ask), 1);
  TypeTheOrderWithTab(*page, "600001", typed, "100");
  ExpectOneOrderAsTyped(kTradeBuy, typed, 100);
}

// The code typed and taken, its quote still on the way (the quote site
// holds it back): Tab enters the price box, which has no price to take
// yet. The quote, when it comes, fills the default price into the box.
TEST_F(BuyPageTest, ThePriceBoxEnteredBeforeTheQuoteCameTakesTheDefaultPriceWhenItComes) {
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ASSERT_NO_FATAL_FAILURE(EnterPriceBeforeQuote(*page, ShanghaiShare()));
  QLineEdit* price = Box(*page, 1031);
  ASSERT_TRUE(Panel(*page).Cells().Cells().last.empty());
  EXPECT_TRUE(price->text().isEmpty());

  frame_->quotePeer.HoldQuotes(false);
  ASSERT_TRUE(frame_->quotePeer.ReleaseQuotes(0));
  ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().last.empty(); }, kWaitMs));
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  ASSERT_FALSE(ask.empty());
  EXPECT_EQ(price->text().toStdString(), ask);
  EXPECT_EQ(price->selectedText(), price->text()) << "a price typed next replaces it";
  EXPECT_EQ(QApplication::focusWidget(), price);
}

// A fast typist's Tab comes with the last digit, before the page has taken
// the code: the box is entered while the panel still shows the quote of the
// code before. The new code's quote brings its own default price.
TEST_F(BuyPageTest, TabTypedWithTheCodeTakesThatCodesDefaultPrice) {
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  const std::string before = CodeOf(ShanghaiShare());
  ChooseCode(*page, before);
  // Another Shanghai share of 2-decimal prices, asked at another price.
  const auto entries = frame_->SecurityTable();
  std::string code;
  for (size_t i = 0; i < entries.size() && code.empty(); ++i) {
    const std::string candidate = CodeOf(static_cast<int>(i));
    const auto quote = jysim::DemoMarketPrice('1', candidate);
    if (entries[i].market == '1' && candidate[0] == '6' && (entries[i].flag & shell::kThousandthsFlag) == 0 && quote &&
        platform::Printf("%.2f", quote->ask) != Panel(*page).Cells().Cells().askPrice[0]) {
      code = candidate;
    }
  }
  ASSERT_FALSE(code.empty());
  auto* codeBox = platform::FindControlAs<QComboBox>(page.get(), 1210);
  ASSERT_EQ(QApplication::focusWidget(), codeBox);
  // The code before, selected whole and typed over; Tab with the last digit.
  codeBox->lineEdit()->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(code));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QLineEdit* price = Box(*page, 1031);
  ASSERT_EQ(QApplication::focusWidget(), price);
  ASSERT_TRUE(codeBox->currentText().startsWith(QString::fromStdString(code)));
  ASSERT_EQ(CodeOf(page->ChosenSecurity()), before) << "the page takes the code after the Tab";

  ASSERT_TRUE(platform::WaitUntil([&] {
    return page->ChosenSecurity() >= 0 && CodeOf(page->ChosenSecurity()) == code &&
           !Panel(*page).Cells().Cells().last.empty();
  }, kWaitMs));
  const std::string ask = Panel(*page).Cells().Cells().askPrice[0];
  EXPECT_EQ(ask, platform::Printf("%.2f", jysim::DemoMarketPrice('1', code)->ask));
  EXPECT_EQ(price->text().toStdString(), ask);
  EXPECT_EQ(price->selectedText(), price->text());
}

// The price box entered before the quote came, the customer sets a price
// (typed, stepped by the Up key or the spin): the quote that comes after it
// leaves that price in the box, and the typed one goes out with the order.
TEST_F(BuyPageTest, APriceSetBeforeTheQuoteCameStaysWhenItComes) {
  platform::ScriptedMessageBoxes boxes;
  enum class Road { kKeyUp, kSpinUp, kTyped };
  const int share = ShanghaiShare();
  const std::string typed = TickBeside(platform::Printf("%.2f", jysim::DemoMarketPrice('1', CodeOf(share))->ask), 1);
  for (const Road road : {Road::kKeyUp, Road::kSpinUp, Road::kTyped}) {
    SCOPED_TRACE(static_cast<int>(road));
    auto page = MakePage();
    ASSERT_TRUE(Activate(*page));
    ASSERT_NO_FATAL_FAILURE(EnterPriceBeforeQuote(*page, share));
    QLineEdit* price = Box(*page, 1031);
    switch (road) {
      case Road::kKeyUp: QTest::keyClick(price, Qt::Key_Up); break;
      case Road::kSpinUp: hollis::test::ClickSpinArrow(*platform::FindControlAs<QSpinBox>(page.get(), 1378), true); break;
      case Road::kTyped: QTest::keyClicks(price, QString::fromStdString(typed)); break;
    }
    const std::string set = road == Road::kTyped ? typed : "0.01";
    ASSERT_EQ(price->text().toStdString(), set);

    frame_->quotePeer.HoldQuotes(false);
    ASSERT_TRUE(frame_->quotePeer.ReleaseQuotes(0));
    ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().last.empty(); }, kWaitMs));
    EXPECT_EQ(price->text().toStdString(), set);
    if (road != Road::kTyped) continue;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ExpectOneOrderAsTyped(kTradeBuy, typed, 100);
  }
}

TEST_F(BuyPageTest, PushesKeepThePanelLive) {
  auto page = MakePage();
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  const orders::QuoteTextCells before = Panel(*page).Cells().Cells();
  // A push carries the prices but no lot size: the book stays as it was.
  auto changed = [&] {
    const orders::QuoteTextCells& now = Panel(*page).Cells().Cells();
    return now.totalAmount != before.totalAmount || now.last != before.last || now.high != before.high;
  };
  for (int minute = 0; minute < 30 && !changed(); ++minute) {
    ASSERT_TRUE(frame_->quotePeer.SendPush(0));
    platform::WaitUntil(changed, 200);
  }
  EXPECT_TRUE(changed());
  EXPECT_EQ(Panel(*page).Cells().Cells().askPrice, before.askPrice);
  EXPECT_EQ(Panel(*page).Cells().Cells().totalVolume, before.totalVolume);
}

TEST_F(BuyPageTest, TheOrderPasswordOptionAndFiveWrongPasswordsEndTheSession) {
  ASSERT_TRUE(shell::SetOrderPasswordCheck(platform::ProgramFolder(), true));
  auto page = MakePage();
  auto* option = platform::FindControlAs<QCheckBox>(page.get(), 1024);
  ASSERT_TRUE(option->isChecked());
  hollis::test::ScriptedConfirmations& prompts = frame_->prompts;
  prompts.password = "123";
  option->click();
  EXPECT_TRUE(option->isChecked()) << "switching off needs the password";
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(platform::ProgramFolder()), 1);
  prompts.password = jysim::DemoCustomer().password;
  option->click();
  EXPECT_FALSE(option->isChecked());
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(platform::ProgramFolder()), 0);
  option->click();
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(platform::ProgramFolder()), 1);
  EXPECT_EQ(prompts.passwordPrompts.size(), 2u) << "switching on asks nothing";

  // Four more wrong passwords, before orders: the fifth of the run ends it.
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  prompts.password = "654321";
  for (int order = 0; order < 4; ++order) {
    Box(*page, 1031)->setText("10");
    Box(*page, 1209)->setText("100");
    page->OnSubmit();
    EXPECT_EQ(frame_->endedSessions, order == 3 ? 1 : 0);
  }
  EXPECT_EQ(prompts.passwordPrompts.back(), "验证交易密码后，才能发送委托指令。");
  EXPECT_TRUE(RequestsOf(kTradeBuy).empty());
}

TEST_F(BuyPageTest, ARefusedBuyGivesTheQuantityBack) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  Box(*page, 1031)->setText("8");
  Box(*page, 1209)->setText("150");
  page->OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "业务处理结果"), 1);
  EXPECT_EQ(boxes.Shown().back().text, jysim::kBadLotText);
  EXPECT_EQ(Box(*page, 1209)->text(), "150");
}

// A refusal is the gateway's text, shown in a real box: as plain text, so
// that a link in it is characters and a click on it opens nothing, and
// however long, in a box inside the screen's work area whose text scrolls
// and whose OK button a click reaches.
TEST_F(BuyPageTest, ARefusalIsShownAsPlainTextInABoxThatFitsTheScreen) {
  const std::string links =
      "<a href=\"file:///etc/passwd\">请点此处查看详情</a> <a href=\"javascript:alert(1)\">或点此处</a>";
  std::string longText = links;
  while (QString::fromStdString(longText).size() < 19000) longText += "本营业部暂停受理此项业务，";
  const struct {
    const char* name;
    std::string text;
    bool scrolls;
  } cases[] = {{"links", links, false}, {"19,000 characters", longText, true}};

  hollis::test::OpenedLinks opened;
  auto page = MakePage();
  ASSERT_TRUE(Activate(*page));
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gateway_.RefuseFunction(kTradeBuy, c.text);
    const QString text = QString::fromStdString(c.text);
    // The box runs its own event loop: it is looked at, clicked where its
    // first link's text starts and answered from a timer inside that loop.
    bool answered = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      QTextEdit* shown = nullptr;
      for (QTextEdit* child : box ? box->findChildren<QTextEdit*>() : QList<QTextEdit*>()) {
        if (child->toPlainText() == text) shown = child;
      }
      if (!shown) return;  // not yet the box: the wait for the answer
      watch.stop();
      EXPECT_TRUE(shown->isReadOnly());
      EXPECT_FALSE(shown->textInteractionFlags() & (Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard));
      const QRect work = box->screen()->availableGeometry();
      EXPECT_TRUE(work.contains(box->frameGeometry())) << box->frameGeometry().height() << " in " << work.height();
      EXPECT_EQ(shown->verticalScrollBar()->maximum() > 0, c.scrolls);
      const QFontMetrics metrics(shown->font());
      const QPoint firstLink(2 * metrics.averageCharWidth(), metrics.height() / 2);
      EXPECT_TRUE(shown->anchorAt(firstLink).isEmpty()) << "the link's text is no link";
      QTest::mouseClick(shown->viewport(), Qt::LeftButton, {}, firstLink);
      QPushButton* ok = nullptr;
      for (QPushButton* button : box->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("确定")) ok = button;
      }
      if (!ok) {
        ADD_FAILURE() << "no OK button";
        box->close();
        return;
      }
      EXPECT_TRUE(work.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
      QTest::mouseClick(ok, Qt::LeftButton);
      answered = !box->isVisible();
    });
    watch.start(10);
    QLineEdit* price = Box(*page, 1031);
    QLineEdit* quantity = Box(*page, 1209);
    price->clear();
    quantity->clear();
    QTest::mouseClick(price, Qt::LeftButton);
    QTest::keyClicks(price, "10");
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, "300");
    QTest::mouseClick(platform::FindControlAs<QPushButton>(page.get(), 1006), Qt::LeftButton);
    EXPECT_TRUE(platform::WaitUntil([&] { return answered; }, kWaitMs));
    EXPECT_TRUE(opened.Opened().isEmpty()) << opened.Opened().front().toString().toStdString();
  }
  gateway_.RefuseFunction(kTradeBuy, "");
}

TEST_F(BuyPageTest, AnAnswerAfterTheTimeOutIsStillShown) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage(300);
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  gateway_.HoldAnswers(true);
  Box(*page, 1031)->setText("8");
  Box(*page, 1209)->setText("200");
  page->OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, " 警 告 "), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 结 果 未 知"), std::string::npos);
  EXPECT_EQ(boxes.Shown().back().text.find("失 败"), std::string::npos);

  gateway_.HoldAnswers(false);
  gateway_.ReleaseAnswers();
  ASSERT_TRUE(platform::WaitUntil([&] { return BoxesTitled(boxes, "买入委托结果") == 1; }, kWaitMs));
  EXPECT_NE(boxes.Shown().back().text.find("委 托 数 量：200 股"), std::string::npos);
}

TEST_F(BuyPageTest, TheBuyPageWithItsQuotePanel) {
  auto page = MakePage();
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(*page, 1360).isEmpty(); }, kWaitMs));
  const QImage image = page->grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "buy_page.png"));
  const CQuotePanel& panel = Panel(*page);
  const QRect area(panel.mapTo(page.get(), QPoint(0, 0)), panel.size());
  // The panel's separator lines and the title in the emphasis colour, the
  // bid bars in red and the ask bars in blue.
  const RECT whole{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  EXPECT_GE(hollis::test::CountPixels(image, whole, RGB(168, 4, 77)), 4 * (area.width() - 2));
  EXPECT_GT(hollis::test::CountPixels(image, whole, RGB(255, 0, 0)), 20);
  EXPECT_GT(hollis::test::CountPixels(image, whole, RGB(0, 0, 165)), 20);
  EXPECT_GT(EmphasisTextPixels(image, *page, 1366), 10);
}

// The analysis program has set no quote site yet: a click on the
// quote-site label says so instead of doing nothing.
TEST_F(BuyPageTest, AClickOnTheQuoteSiteLabelWithNoSiteSaysWhy) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakePage();
  QWidget* label = platform::FindControl(page.get(), 1211);
  ASSERT_TRUE(label->isVisible());
  QTest::mouseClick(label, Qt::LeftButton);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "没有可选的行情站点：岚曜行情还没有设置行情站点。");
  EXPECT_EQ(boxes.Shown()[0].caption, "提示");
}

TEST_F(BuyPageTest, InSkinModeTheOrderButtonsAreSkinned) {
  frame_->skinned = true;
  auto page = MakePage();
  const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "order_page_skin.png"));
  for (int id : {1006, 1011, 1123}) {
    const auto* button = dynamic_cast<const UI::CQmvButton*>(platform::FindControl(page.get(), id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->Look(), UI::QmvLook::Client) << id;
    // The black frame and the white top row of the gradient face.
    const QPoint top = button->mapTo(page.get(), QPoint(button->width() / 2, 0));
    EXPECT_EQ(image.pixel(top), qRgb(0, 0, 0)) << id;
    EXPECT_EQ(image.pixel(top + QPoint(0, 1)), qRgb(255, 255, 255)) << id;
  }

  // The wait of an order comes in the same look.
  platform::ScriptedMessageBoxes boxes;
  ChooseCode(*page, CodeOf(ShanghaiShare()));
  Box(*page, 1031)->setText("10");
  Box(*page, 1209)->setText("100");
  std::optional<UI::QmvLook> waitLook;
  QTimer::singleShot(0, [&] {
    QWidget* wait = QApplication::activeModalWidget();
    const auto* cancel = wait ? dynamic_cast<const UI::CQmvButton*>(platform::FindControl(wait, 1)) : nullptr;
    if (cancel) waitLook = cancel->Look();
  });
  page->OnSubmit();
  EXPECT_EQ(waitLook, UI::QmvLook::Client);
}

// The sell page with the demo customer's positions listed.
class SellPageTest : public BuyPageTest {
 protected:
  template <typename Page = CEntrust_MC>
  std::unique_ptr<Page> MakeSellPage() {
    confirmKind_ = 2;
    auto page = std::make_unique<Page>(*frame_, *frame_, nullptr);
    frame_->page = page.get();
    page->resize(760, 560);
    page->show();
    page->Refresh();
    EXPECT_TRUE(platform::WaitUntil([&] { return page->PositionList()->RowCount() == Holdings(); }, kWaitMs));
    return page;
  }
  static QComboBox* Combo(const QWidget& page, int id) { return platform::FindControlAs<QComboBox>(&page, id); }
  // The demo customer's positions: three shares and one of the third board.
  int Holdings() const { return static_cast<int>(gateway_.Ledger().Positions().size()); }
  static std::string OrderTypeOf(const TradeRequest& request) {
    return std::string(reinterpret_cast<const char*>(&request) + 78);
  }
  // Double-clicks the list row and waits for the page to take its code.
  void TakeRow(CENtrust& page, int row, const std::string& code) {
    page.PositionList()->setCurrentItem(page.PositionList()->topLevelItem(row));
    page.OnPositionDblClk();
    ASSERT_TRUE(platform::WaitUntil(
        [&] { return page.ChosenSecurity() >= 0 && CodeOf(page.ChosenSecurity()) == code; }, kWaitMs));
  }
  int SelectedAccount(const CENtrust& page) const { return Combo(page, 1122)->currentIndex(); }
  // A third-board page of the mode outside the frame, shown, active and
  // listing the board's three securities once they came.
  std::unique_ptr<CEntrustThirdMarket> ShowThirdBoardPage(int mode) {
    auto page = std::make_unique<CEntrustThirdMarket>(*frame_, mode, nullptr);
    frame_->page = nullptr;
    page->resize(640, 420);
    page->show();
    EXPECT_TRUE(Activate(*page));
    page->Refresh();
    platform::WaitUntil([&] { return Combo(*page, 1211)->count() == 3; }, kWaitMs);
    return page;
  }
  // The warrant exercise page, shown and active, once the positions whose
  // holdings it shows have come.
  std::unique_ptr<QWidget> ShowWarrantPage() {
    auto page = std::make_unique<CWarrantExercisePage>(*frame_, *frame_, nullptr);
    frame_->page = page.get();
    page->resize(640, 380);
    page->show();
    EXPECT_TRUE(Activate(*page));
    page->Refresh();
    EXPECT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
    return page;
  }
};

// On the market clock the gateway prices the positions at the minute it
// gives, and a position double-clicked is quoted at the same price.
TEST_F(SellPageTest, PositionsArePricedInTheMovedMarketAsTheyAreQuoted) {
  platform::ScriptedMessageBoxes boxes;
  const DemoMarket moved = MoveTheMarket();
  auto page = MakeSellPage();
  ASSERT_TRUE(Activate(*page));
  const std::optional<jysim::MarketPrice> quote = jysim::DemoMarketPrice(moved, '1', "600001");
  ASSERT_TRUE(quote);
  ASSERT_NE(quote->last, jysim::DemoMarketPrice('1', "600001")->last) << "the market moved";
  CSortReportListCtrl& list = *page->PositionList();
  ASSERT_EQ(list.CellText(0, 1), "600001");
  const std::string last = platform::Printf("%.2f", quote->last);
  EXPECT_EQ(list.CellText(0, 6), last);

  const QPoint row = list.visualItemRect(list.topLevelItem(0)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
  ASSERT_TRUE(platform::WaitUntil([&] { return Panel(*page).Cells().Cells().last == last; }, kWaitMs))
      << Panel(*page).Cells().Cells().last;
}

TEST_F(SellPageTest, ASellFromAChosenPositionKeepsItsSecurityAfterTheListRefills) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakeSellPage();
  const CSortReportListCtrl& list = *page->PositionList();
  ASSERT_EQ(Holdings(), 4);
  EXPECT_EQ(LabelText(*page, 1001), "证券查询共 4 笔，双击证券进行卖出。");
  // 600001 as the morning left it: 900 of its shares may be sold, and it
  // is priced at the quote site's price.
  const std::vector<trade::PositionRow> held = gateway_.Ledger().Positions();
  EXPECT_EQ(list.CellText(0, 0), "A100000001");
  EXPECT_EQ(list.CellText(0, 4), "900");
  EXPECT_EQ(list.CellText(0, 5), platform::Printf("%.2f", held[0].cost));
  EXPECT_EQ(list.CellText(0, 6), platform::Printf("%.2f", jysim::DemoMarketPrice('1', "600001")->last));
  EXPECT_EQ(list.CellText(1, 8), platform::Printf("%.2f", held[1].profit));

  // A Shenzhen position switches the account and shows its quantity.
  TakeRow(*page, 2, "000003");
  EXPECT_EQ(SelectedAccount(*page), 1);
  EXPECT_EQ(LabelText(*page, 1361), "2000");
  TakeRow(*page, 0, "600001");
  EXPECT_EQ(SelectedAccount(*page), 0);
  EXPECT_EQ(LabelText(*page, 1361), "900");
  platform::FindControlAs<QPushButton>(page.get(), 1123)->click();
  EXPECT_EQ(Box(*page, 1209)->text(), "900");

  Box(*page, 1031)->setText("8.4");
  Box(*page, 1209)->setText("300");
  page->OnSubmit();
  const auto sells = RequestsOf(kTradeSell);
  ASSERT_EQ(sells.size(), 1u);
  EXPECT_EQ(sells[0].market, '1');
  EXPECT_EQ(std::string(sells[0].fundAccount), "800100000001");
  EXPECT_EQ(std::string(sells[0].shareholderCode), "A100000001");
  EXPECT_EQ(sells[0].businessCode, '0');
  EXPECT_EQ(std::string(sells[0].securityCode), "600001");
  EXPECT_EQ(sells[0].quantity, 300);
  EXPECT_EQ(sells[0].price, 8.4);
  const auto* bytes = reinterpret_cast<const char*>(&sells[0]);
  EXPECT_EQ(std::string(bytes + 122, 10), std::string("TAG600001\0", 10));
  ASSERT_EQ(BoxesTitled(boxes, "卖出委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 数 量：300 股"), std::string::npos);

  // The list is asked again; the chosen position is found again in it,
  // with the 300 shares the sell (above the market, so still open) holds.
  ASSERT_TRUE(platform::WaitUntil([&] { return RequestsOf(kTradePositions).size() == 2; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return list.RowCount() == Holdings() && !LabelText(*page, 1361).isEmpty(); }, kWaitMs));
  ASSERT_TRUE(page->ChosenPosition().has_value());
  EXPECT_EQ(page->ChosenPosition()->code, "600001");
  EXPECT_EQ(LabelText(*page, 1361), "600");

  // More than may still be sold is refused and the quantity given back.
  Box(*page, 1031)->setText("8.4");
  Box(*page, 1209)->setText("900");
  page->OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "业务处理结果"), 1);
  EXPECT_EQ(boxes.Shown().back().text, jysim::kNoSharesText);
  EXPECT_EQ(Box(*page, 1209)->text(), "900");
}

// A double click on a position focuses the price box before the
// position's quote has come; the quote then fills in bid 1.
TEST_F(SellPageTest, ADoubleClickedPositionIsPricedAtBid1WhenItsQuoteComes) {
  auto page = MakeSellPage();
  ASSERT_TRUE(Activate(*page));
  CSortReportListCtrl& list = *page->PositionList();
  const QPoint row = list.visualItemRect(list.topLevelItem(2)).center();
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row);
  ASSERT_TRUE(platform::WaitUntil(
      [&] { return page->ChosenSecurity() >= 0 && CodeOf(page->ChosenSecurity()) == "000003"; }, kWaitMs));
  QLineEdit* price = Box(*page, 1031);
  EXPECT_TRUE(price->hasFocus());
  ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().bidPrice[0].empty(); }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return !price->text().isEmpty(); }, kWaitMs));
  EXPECT_EQ(price->text().toStdString(), Panel(*page).Cells().Cells().bidPrice[0]);
  EXPECT_EQ(price->selectedText(), price->text());
}

// The sell page's road from box to box with Tab, as on the buy page.
TEST_F(SellPageTest, TabPassesThePriceSpinByAndThePriceStaysAsTyped) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakeSellPage();
  ASSERT_TRUE(Activate(*page));
  const auto quote = jysim::DemoMarketPrice('1', "600001");
  ASSERT_TRUE(quote);
  const std::string typed = TickBeside(platform::Printf("%.2f", quote->bid), -1);
  TypeTheOrderWithTab(*page, "600001", typed, "100");
  ExpectOneOrderAsTyped(kTradeSell, typed, 100);
}

TEST_F(SellPageTest, TypedCodesPickTheAccountThatHoldsThem) {
  auto page = MakeSellPage();
  // Held in Shenzhen while the Shanghai account is selected.
  ChooseCode(*page, "000003");
  EXPECT_EQ(SelectedAccount(*page), 1);
  EXPECT_EQ(LabelText(*page, 1361), "2000");
  // Not held, same market: the account stays and nothing can be sold.
  ChooseCode(*page, "000005");
  EXPECT_EQ(SelectedAccount(*page), 1);
  EXPECT_TRUE(LabelText(*page, 1361).isEmpty());
  EXPECT_FALSE(page->ChosenPosition().has_value());
  // Not held, other market: the account of that market.
  ChooseCode(*page, "600005");
  EXPECT_EQ(SelectedAccount(*page), 0);
  EXPECT_TRUE(LabelText(*page, 1361).isEmpty());
  // The default price of the sell page comes from bid 1.
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(Box(*page, 1031), &focusIn);
  EXPECT_EQ(Box(*page, 1031)->text().toStdString(), Panel(*page).Cells().Cells().bidPrice[0]);
}

TEST_F(SellPageTest, TheSellPageWithItsPositions) {
  auto page = MakeSellPage();
  TakeRow(*page, 0, "600001");
  ASSERT_TRUE(platform::WaitUntil([&] { return !Panel(*page).Cells().Cells().last.empty(); }, kWaitMs));
  const QImage image = page->grab().toImage();
  ASSERT_TRUE(hollis::test::SaveScreenshot(image, "sell_page.png"));
  const CSortReportListCtrl& list = *page->PositionList();
  const QRect area(list.mapTo(page.get(), QPoint(0, 0)), list.size());
  const RECT listRect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
  // The list's own background, and its rows in the page's blue, the
  // profitable position in dark red.
  EXPECT_GT(hollis::test::CountPixels(image, listRect, RGB(237, 236, 224)), area.width() * area.height() / 4);
  EXPECT_GT(hollis::test::CountPixels(image, listRect, RGB(22, 51, 117), hollis::test::kTextTolerance), 20);
  EXPECT_GT(hollis::test::CountPixels(image, listRect, RGB(168, 4, 77), hollis::test::kTextTolerance), 20);
  EXPECT_GT(EmphasisTextPixels(image, *page, 1001), 10);

  // In skin mode the list stands on the skin's grey.
  page.reset();
  frame_->skinned = true;
  auto skinned = MakeSellPage();
  const QImage skinImage = skinned->grab().toImage();
  const CSortReportListCtrl& skinList = *skinned->PositionList();
  const QRect skinArea(skinList.mapTo(skinned.get(), QPoint(0, 0)), skinList.size());
  const RECT skinRect{skinArea.left(), skinArea.top(), skinArea.right() + 1, skinArea.bottom() + 1};
  EXPECT_GT(hollis::test::CountPixels(skinImage, skinRect, RGB(235, 235, 235)), skinArea.width() * skinArea.height() / 4);
}


TEST_F(SellPageTest, AMarketPriceBuyCarriesTheTypeCodeOfItsMarket) {
  platform::ScriptedMessageBoxes boxes;
  CSjENtrust page(*frame_, *frame_, nullptr);
  frame_->page = &page;
  page.resize(640, 380);
  page.show();
  page.Refresh();
  QComboBox* types = Combo(page, 1114);
  ASSERT_EQ(types->count(), 1);
  EXPECT_EQ(types->currentText(), "最优五档即时成交剩余撤销");
  EXPECT_FALSE(Box(page, 1031)->isVisible());
  // A Shenzhen code brings the Shenzhen account and its types.
  ChooseCode(page, "000003");
  EXPECT_EQ(Combo(page, 1122)->currentIndex(), 1);
  EXPECT_EQ(types->currentText(), "对手方最优价格");
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(Box(page, 1209), &focusIn);
  // As many as the cash buys at the best ask, where a market-price buy fills.
  const std::optional<jysim::MarketPrice> quote = jysim::DemoMarketPrice('2', "000003");
  ASSERT_TRUE(quote);
  const int32_t buyable = jysim::LargestBuy(gateway_.Ledger().Available(), quote->ask, false);
  ASSERT_GT(buyable, 0);
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1361) == QString::number(buyable); }, kWaitMs));
  const auto largest = RequestsOf('c');
  ASSERT_FALSE(largest.empty());
  EXPECT_EQ(OrderTypeOf(largest.back()), "b");
  EXPECT_EQ(largest.back().quantity, 0);

  // Without a type nothing is sent.
  types->setCurrentIndex(-1);
  Box(page, 1209)->setText("200");
  page.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "提醒"), 1);
  EXPECT_EQ(boxes.Shown().back().text, "请先选择委托类型");
  EXPECT_TRUE(RequestsOf('d').empty());

  types->setCurrentIndex(0);
  Box(page, 1209)->setText("200");
  page.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "市 价 买 入 确 认"), 1);
  const auto buys = RequestsOf('d');
  ASSERT_EQ(buys.size(), 1u);
  EXPECT_EQ(buys[0].market, '2');
  EXPECT_EQ(std::string(buys[0].shareholderCode), "0100000001");
  EXPECT_EQ(std::string(buys[0].securityCode), "000003");
  EXPECT_EQ(buys[0].quantity, 200);
  EXPECT_EQ(buys[0].price, 0.0);
  EXPECT_EQ(OrderTypeOf(buys[0]), "b");
  ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 类 型：对手方最优价格"), std::string::npos);
}

TEST_F(SellPageTest, AMarketPriceSellCarriesItsPositionAndType) {
  platform::ScriptedMessageBoxes boxes;
  auto page = MakeSellPage<CEntrust_MC_Sjwt>();
  TakeRow(*page, 0, "600001");
  EXPECT_EQ(Combo(*page, 1114)->currentText(), "最优五档即时成交剩余撤销");
  EXPECT_EQ(LabelText(*page, 1361), "900");
  Box(*page, 1209)->setText("100");
  page->OnSubmit();
  const auto sells = RequestsOf('e');
  ASSERT_EQ(sells.size(), 1u);
  EXPECT_EQ(std::string(sells[0].securityCode), "600001");
  EXPECT_EQ(OrderTypeOf(sells[0]), "a");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sells[0]) + 122, 9), "TAG600001");
  ASSERT_EQ(BoxesTitled(boxes, "卖出委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 类 型：最优五档即时成交剩余撤销"), std::string::npos);
}


TEST_F(SellPageTest, TheFundPageSendsItsOperationWithoutAPrice) {
  platform::ScriptedMessageBoxes boxes;
  struct Labels {
    int operation;
    const char* title;
    const char* largest;
    const char* quantity;
    const char* unit;
  };
  const Labels labels[] = {{0, "场内基金申购", "最大申购", "申购金额", "元"}, {1, "场内基金赎回", "最大赎回", "赎回份额", "份"}};
  for (const Labels& expected : labels) {
    CETF_LOF page(*frame_, *frame_, expected.operation, nullptr);
    EXPECT_EQ(LabelText(page, 1366), expected.title);
    EXPECT_EQ(LabelText(page, 1190), expected.largest);
    EXPECT_EQ(LabelText(page, 1191), expected.quantity);
    EXPECT_EQ(LabelText(page, 1194), expected.unit);
  }

  CETF_LOF page(*frame_, *frame_, 0, nullptr);
  frame_->page = &page;
  page.show();
  page.Refresh();
  page.QueryLargestQuantity();
  EXPECT_TRUE(RequestsOf('o').empty()) << "no fund chosen yet";
  ChooseCode(page, "500001");
  page.QueryLargestQuantity();
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1361) == "45600"; }, kWaitMs));
  EXPECT_EQ(RequestsOf('o').back().businessCode, '5');
  Box(page, 1209)->setText("1000");
  page.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "场内基金申购确认"), 1);
  const auto orders = RequestsOf('n');
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].businessCode, '5');
  EXPECT_EQ(std::string(orders[0].securityCode), "500001");
  EXPECT_EQ(orders[0].quantity, 1000);
  EXPECT_EQ(orders[0].price, 1.0);
  ASSERT_EQ(BoxesTitled(boxes, "委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 数 量：1000 \r\n"), std::string::npos);

  // Without an operation nothing is sent.
  CETF_LOF none(*frame_, *frame_, -1, nullptr);
  frame_->page = &none;
  ChooseCode(none, "500001");
  Box(none, 1209)->setText("1000");
  none.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "提醒"), 1);
  EXPECT_EQ(RequestsOf('n').size(), 1u);
}

// The fund shares the gateway holds for the demo customer, as the frame
// files them for the fund shares page.
struct FundSharesWindow : platform::MessageWindow {
  CResultTable shares{sizeof(trade::FundShareRow)};
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override {
    if (message == WM_TRADE_ANSWER) shares.FillFromAnswer(TradeRequests().LastAnswer());
    return MessageWindow::WindowProc(message, wParam, lParam);
  }
  double Held(const std::string& code) const {
    for (size_t i = 0; i < shares.GetSize(); ++i) {
      trade::FundShareRow row;
      std::memcpy(&row, shares.GetAt(i), sizeof row);
      if (trade::FieldView(row.fundCode) == code) return row.quantity;
    }
    return -1;
  }
};

TEST_F(SellPageTest, AMergeAndASplitGoThroughAndShowInTheFundShares) {
  platform::ScriptedMessageBoxes boxes;
  orders::CFundTransaction merge(*frame_, *frame_, 1, nullptr);
  frame_->page = &merge;
  merge.show();
  merge.Refresh();
  EXPECT_EQ(LabelText(merge, 1366), "场内基金合并");
  EXPECT_TRUE(RequestsOf(kTradeExchangeFundMax).empty()) << "no fund chosen yet";
  // The Shenzhen fund picks the Shenzhen account, then asks its largest merge.
  ChooseCode(merge, "184101");
  const JY::LoginRecord* account = dynamic_cast<CShareholderCombo*>(platform::FindControl(&merge, 1122))->GetSelAccount();
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->market, frame_->SecurityTable()[merge.ChosenSecurity()].market);
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(merge, 1361) == "2000"; }, kWaitMs));
  EXPECT_EQ(RequestsOf(kTradeExchangeFundMax).back().businessCode, jysim::kMergeSubCode);
  {
    // No price, no funds and no quote: the title in black over the form.
    merge.resize(640, 380);
    const QImage image = merge.grab().toImage();
    ASSERT_TRUE(hollis::test::SaveScreenshot(image, "fund_merge_page.png"));
    const QLabel* title = platform::FindControlAs<QLabel>(&merge, 1366);
    const QRect area(title->mapTo(&merge, QPoint(0, 0)), title->size());
    const RECT whole{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    EXPECT_GT(hollis::test::CountPixels(image, whole, RGB(0, 0, 0), hollis::test::kTextTolerance), 20);
    EXPECT_EQ(hollis::test::CountPixels(image, whole, RGB(168, 4, 77), hollis::test::kTextTolerance), 0);
    for (int id : {1031, 1192}) EXPECT_FALSE(platform::FindControl(&merge, id)->isVisible()) << "no price box nor its unit";
  }

  // Quantities that are no positive number send nothing and say why,
  // but for an empty box; the box keeps what it holds.
  const struct {
    const char* typed;
    const char* said;
  } refused[] = {{"0", "委托数量必须大于0!"}, {"-2", "委托数量必须大于0!"}, {"abc", "委托数量有误，请重新输入!"}, {"", nullptr}};
  for (const auto& r : refused) {
    const size_t shown = boxes.Shown().size();
    Box(merge, 1209)->setText(r.typed);
    merge.OnSubmit();
    EXPECT_EQ(Box(merge, 1209)->text(), r.typed);
    ASSERT_EQ(boxes.Shown().size(), shown + (r.said ? 1 : 0)) << r.typed;
    if (r.said) {
      EXPECT_EQ(boxes.Shown().back().text, r.said);
    }
  }
  ASSERT_EQ(BoxesTitled(boxes, "提醒"), 3);

  Box(merge, 1209)->setText(" 400 ");
  merge.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "场内基金合并确认"), 1);
  EXPECT_NE(boxes.Shown()[3].text.find("基 金 代 码：184101\r\n\r\n委 托 数 量：400 \r\n"), std::string::npos);
  ASSERT_EQ(BoxesTitled(boxes, "委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("委 托 数 量：400 \r\n"), std::string::npos);
  const auto orders = RequestsOf(kTradeExchangeFund);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].businessCode, jysim::kMergeSubCode);
  EXPECT_EQ(std::string(orders[0].securityCode), "184101");
  EXPECT_EQ(orders[0].quantity, 400);
  EXPECT_EQ(orders[0].price, 1.0);
  // The largest merge is asked again: 800 of each class are left.
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(merge, 1361) == "1600"; }, kWaitMs));

  // An odd quantity is the server's to refuse; its text is shown.
  Box(merge, 1209)->setText("3");
  merge.OnSubmit();
  EXPECT_EQ(boxes.Shown().back().caption, "业务处理结果");
  EXPECT_EQ(boxes.Shown().back().text, jysim::kBadMergeQuantityText);

  orders::CFundTransaction split(*frame_, *frame_, 2, nullptr);
  frame_->page = &split;
  split.show();
  split.Refresh();
  ChooseCode(split, "184101");
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(split, 1361) == "2400"; }, kWaitMs));
  Box(split, 1209)->setText("1000");
  split.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "场内基金分拆确认"), 1);
  EXPECT_EQ(RequestsOf(kTradeExchangeFund).back().businessCode, jysim::kSplitSubCode);

  FundSharesWindow shares;
  ASSERT_EQ(frame_->SendTradeRequest(*trade::FundAccountRequest(kTradeFundShares, frame_->login.State().fundAccount),
                                     shares.GetHandle()),
            kSubmitSent);
  ASSERT_TRUE(platform::WaitUntil([&] { return shares.shares.IsComplete() && shares.shares.GetSize() > 0; }, kWaitMs));
  EXPECT_EQ(shares.Held("184101"), 2000 + 400 - 1000);
  EXPECT_EQ(shares.Held("184102"), 1000 - 200 + 500);
  EXPECT_EQ(shares.Held("184103"), 1000 - 200 + 500);
}

TEST_F(SellPageTest, AWarrantIsExercisedAtTheQueriedPrice) {
  platform::ScriptedMessageBoxes boxes;
  CWarrantExercisePage page(*frame_, *frame_, nullptr);
  frame_->page = &page;
  page.show();
  page.Refresh();
  ASSERT_TRUE(platform::WaitUntil([&] { return frame_->Document().m_Positions.GetSize() == size_t(Holdings()); }, kWaitMs));
  ChooseCode(page, "600003");
  // 500 held, 200 of them held back by the morning's open sell.
  EXPECT_EQ(LabelText(page, 1361), "300") << "the holding of the positions";
  QFocusEvent focusIn(QEvent::FocusIn);
  QApplication::sendEvent(Box(page, 1031), &focusIn);
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1361) == "3000"; }, kWaitMs));
  EXPECT_EQ(Box(page, 1031)->text(), "12.345");
  Box(page, 1209)->setText("100");
  page.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "行 权 确 认"), 1);
  EXPECT_NE(boxes.Shown()[0].text.find("委 托 价 格：12.345 元"), std::string::npos);
  const auto exercises = RequestsOf('j');
  ASSERT_EQ(exercises.size(), 1u);
  EXPECT_EQ(std::string(exercises[0].securityCode), "600003");
  EXPECT_EQ(exercises[0].price, 12.345);
  EXPECT_EQ(exercises[0].quantity, 100);
  EXPECT_EQ(exercises[0].businessCode, '0');
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&exercises[0])[122], 0) << "no position tag";
  ASSERT_EQ(BoxesTitled(boxes, "行权委托结果"), 1);
  EXPECT_NE(boxes.Shown().back().text.find("行 权 代 码：600003"), std::string::npos);
}

TEST_F(SellPageTest, AThirdBoardOrderSendsTheFieldsItShows) {
  platform::ScriptedMessageBoxes boxes;
  confirmKind_ = 1;
  CEntrustThirdMarket page(*frame_, 7, nullptr);
  frame_->page = nullptr;
  page.show();
  EXPECT_EQ(LabelText(page, 1322), "成交确认买入委托");
  EXPECT_TRUE(platform::FindControl(&page, 1210)->isVisible());
  page.Refresh();
  auto* codes = Combo(page, 1211);
  ASSERT_TRUE(platform::WaitUntil([&] { return codes->count() == 3; }, kWaitMs));
  EXPECT_EQ(codes->itemText(1), "430083 三板83");

  codes->setEditText("430083");
  page.OnCodeEdited();
  // The largest buy is what the account's cash buys at the price.
  const int32_t largestBuy = jysim::LargestBuy(gateway_.Ledger().Available(), jysim::kDemoThirdBoardPrice, false);
  ASSERT_TRUE(platform::WaitUntil([&] { return LabelText(page, 1360) == QString::number(largestBuy); }, kWaitMs));
  EXPECT_EQ(Box(page, 1031)->text(), "3.50") << "the price at 0 when 16 holds 0";
  const auto largest = RequestsOf(kTradeThirdBoardMax);
  ASSERT_FALSE(largest.empty());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&largest.back()) + 78, 2), "1B");

  // A separator in a shown field is refused, not rewritten.
  Box(page, 1210)->setText("65|321");
  Box(page, 1212)->setText("77");
  Box(page, 1209)->setText("1000");
  page.OnSubmit();
  ASSERT_EQ(BoxesTitled(boxes, "提醒"), 1);
  EXPECT_TRUE(PlainRequestsOf('-').empty());

  Box(page, 1210)->setText("654321");
  page.OnSubmit();
  const auto orders = PlainRequestsOf('-');
  ASSERT_EQ(orders.size(), 1u);
  const std::string text(reinterpret_cast<const char*>(orders[0].data() + 48));
  EXPECT_EQ(orders[0].size(), kTradeRequestSize + text.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(orders[0].data() + 27)), jysim::DemoCustomer().thirdBoardCode)
      << "the third-board account comes first";
  const std::string names =
      "USER_CODE|MARKET|SECU_ACC|ACCOUNT|SEAT|SECU_CODE|TRD_ID|PRICE|QTY|BIZ_NO|EXT_INST|EXT_REC_NUM|OP_REMARK|"
      "MATCH_SEAT|MATCH_NUM|";
  ASSERT_TRUE(text.starts_with(names + "||||"));
  EXPECT_TRUE(text.ends_with("|430083|1B|3.50|1000|||||654321|77|")) << text;
  ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
  EXPECT_EQ(LabelText(page, 1360), QString::number(largestBuy - 1000));

  // The plain modes hide the counterparty fields.
  CEntrustThirdMarket sell(*frame_, 2, nullptr);
  sell.show();
  EXPECT_FALSE(platform::FindControl(&sell, 1210)->isVisible());
  EXPECT_EQ(LabelText(sell, 1322), "卖出委托");

  // Switching the order-password option off asks the trading password
  // here too, and a wrong one leaves it on.
  ASSERT_TRUE(shell::SetOrderPasswordCheck(platform::ProgramFolder(), true));
  sell.Refresh();
  auto* option = platform::FindControlAs<QCheckBox>(&sell, 1024);
  ASSERT_TRUE(option->isChecked());
  frame_->prompts.password = "123";
  option->click();
  EXPECT_TRUE(option->isChecked());
  EXPECT_EQ(shell::IsOrderPasswordCheckOn(platform::ProgramFolder()), 1);
  ASSERT_EQ(frame_->prompts.passwordPrompts.size(), 1u);
  EXPECT_EQ(frame_->prompts.passwordPrompts[0], "验证交易密码后，才能取消。");
}

// Typed as a user types: Enter on the third-board page does what its
// default button "委托" does, as on the buy page, moving on to the box
// still to fill, and with every box filled it asks for the confirmation.
// The price goes out with its point under a comma locale too.
TEST_F(SellPageTest, EnterWalksTheThirdBoardBoxesOnToTheConfirmation) {
  platform::ScriptedMessageBoxes boxes;
  const auto shown = ShowThirdBoardPage(1);
  CEntrustThirdMarket& page = *shown;
  auto* codes = Combo(page, 1211);
  ASSERT_EQ(codes->count(), 3);
  QTest::mouseClick(codes->lineEdit(), Qt::LeftButton);
  ASSERT_EQ(QApplication::focusWidget(), codes);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), codes) << "no code yet";
  EXPECT_EQ(codes->count(), 3) << "Enter adds no line";

  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("430083"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  QLineEdit* price = Box(page, 1031);
  price->clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), price);
  EXPECT_EQ(codes->count(), 3);
  // Leaving the code box asked the price again.
  ASSERT_TRUE(platform::WaitUntil([&] { return price->text() == "3.50"; }, kWaitMs));

  QTest::keyClick(price, Qt::Key_Return);
  QLineEdit* quantity = Box(page, 1209);
  ASSERT_EQ(QApplication::focusWidget(), quantity);
  EXPECT_TRUE(frame_->prompts.asked.empty());
  QTest::keyClicks(quantity, QStringLiteral("1000"));
  QTest::keyClick(quantity, Qt::Key_Enter, Qt::KeypadModifier);
  ASSERT_EQ(frame_->prompts.asked.size(), 1u);
  EXPECT_NE(frame_->prompts.asked[0].second.find("证 券 代 码：430083"), std::string::npos);
  EXPECT_NE(frame_->prompts.asked[0].second.find("委 托 数 量：1000 股"), std::string::npos);
  const auto orders = PlainRequestsOf(kTradeThirdBoardOrder);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_TRUE(std::string(reinterpret_cast<const char*>(orders[0].data() + 48)).ends_with("|430083|0B|3.50|1000|||||||"));
  ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
}

// Typed from box to box with Tab on the pages whose price box is filled by
// an answer to the move into it (the third board asks the price again
// when its code box is left, the warrant exercise asks it when its price
// box is entered): the price that comes is taken whole, so the price typed
// over it is the one confirmed. A price typed before the answer comes
// stays: the answer fills no box the customer is typing in.
TEST_F(SellPageTest, APriceAnsweredForTheTabIntoItIsTypedOver) {
  platform::ScriptedMessageBoxes boxes;
  struct Case {
    const char* page;
    std::function<std::unique_ptr<QWidget>()> show;
    int codeBox;
    const char* code;
    const char* filled;
    const char* typed;
    int confirmKind;  // 0: confirmed in a question box
  };
  const auto thirdBoard = [this](int mode) {
    return [this, mode]() -> std::unique_ptr<QWidget> { return ShowThirdBoardPage(mode); };
  };
  const Case cases[] = {
      {"三板 买入委托", thirdBoard(1), 1211, "430083", "3.50", "3.40", 1},
      {"三板 卖出委托", thirdBoard(2), 1211, "430083", "3.50", "3.40", 2},
      {"权证行权", [this]() -> std::unique_ptr<QWidget> { return ShowWarrantPage(); }, 1210, "600003", "12.345", "12.340", 0},
  };
  for (const bool typedFirst : {false, true}) for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + (typedFirst ? ", typed before the answer" : ""));
    const std::unique_ptr<QWidget> page = c.show();
    auto* codeBox = Combo(*page, c.codeBox);
    QTest::mouseClick(codeBox->lineEdit(), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), codeBox);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.code));
    // The customer sees the code taken (and on the third board its price)
    // before moving on.
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty() && !LabelText(*page, c.codeBox == 1211 ? 1360 : 1361).isEmpty(); }, kWaitMs));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* price = Box(*page, 1031);
    ASSERT_EQ(QApplication::focusWidget(), price);
    if (!typedFirst) {
      ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty() && price->text() == c.filled; }, kWaitMs));
      EXPECT_EQ(price->selectedText(), price->text());
    }
    if (!typedFirst && c.codeBox == 1211) {
      // The price box shows its figure selected.
      const QImage image = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
      ASSERT_TRUE(hollis::test::SaveScreenshot(image, "third_board_price_after_tab.png"));
      const QRect area(price->mapTo(page.get(), QPoint(0, 0)), price->size());
      const QColor highlight = price->palette().color(QPalette::Active, QPalette::Highlight);
      EXPECT_GT(hollis::test::CountPixels(image, {area.left(), area.top(), area.right(), area.bottom()},
                                          RGB(highlight.red(), highlight.green(), highlight.blue())),
                20);
    }
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
    EXPECT_EQ(price->text(), c.typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), Box(*page, 1209));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("100"));
    const size_t shown = boxes.Shown().size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    std::string confirmation;
    if (c.confirmKind == 0) {
      ASSERT_GT(boxes.Shown().size(), shown);
      confirmation = boxes.Shown()[shown].text;
    } else {
      ASSERT_EQ(frame_->prompts.asked.size(), 1u);
      EXPECT_EQ(frame_->prompts.asked[0].first, c.confirmKind);
      confirmation = frame_->prompts.asked[0].second;
      frame_->prompts.asked.clear();
    }
    EXPECT_NE(confirmation.find(std::string("委 托 价 格：") + c.typed + " 元"), std::string::npos) << confirmation;
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
  }
}

// A price the customer set, typed or stepped by the arrow keys or the
// spin, stays when the price the page looked up comes after the customer
// has left the box (the answers held back until the Tab out of it): the
// third board asks the price again when its code box is left, the warrant
// exercise whenever its price box is entered. The order is confirmed at
// the customer's price.
TEST_F(SellPageTest, APriceTheCustomerSetStaysWhenTheLookedUpOneComesAfterIt) {
  platform::ScriptedMessageBoxes boxes;
  enum class Road { kTyped, kKeyUp, kKeyDown, kSpinUp, kSpinDown };
  struct Case {
    const char* name;
    int thirdBoardMode;  // 0: the warrant exercise
    Road road;
    // The looked-up price comes into the box first, and is asked again by
    // a click back into the box once the customer has set another.
    bool filledFirst;
    const char* expected;
  };
  const Case cases[] = {
      {"三板 买入, typed", 1, Road::kTyped, false, "3.40"},
      {"三板 买入, spin up", 1, Road::kSpinUp, false, "3.51"},
      {"三板 卖出, spin down", 2, Road::kSpinDown, false, "3.49"},
      {"权证行权, typed", 0, Road::kTyped, false, "12.340"},
      {"权证行权, key up", 0, Road::kKeyUp, true, "12.346"},
      {"权证行权, key down", 0, Road::kKeyDown, true, "12.344"},
      {"权证行权, spin up", 0, Road::kSpinUp, true, "12.346"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> page =
        c.thirdBoardMode > 0 ? std::unique_ptr<QWidget>(ShowThirdBoardPage(c.thirdBoardMode)) : ShowWarrantPage();
    const bool thirdBoard = c.thirdBoardMode > 0;
    auto* codeBox = Combo(*page, thirdBoard ? 1211 : 1210);
    QTest::mouseClick(codeBox->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(thirdBoard ? "430083" : "600003"));
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty() && !LabelText(*page, thirdBoard ? 1360 : 1361).isEmpty(); }, kWaitMs));
    if (!c.filledFirst) gateway_.HoldAnswers(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLineEdit* price = Box(*page, 1031);
    ASSERT_EQ(QApplication::focusWidget(), price);
    if (c.filledFirst) {
      ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty() && price->text() == "12.345"; }, kWaitMs));
      gateway_.HoldAnswers(true);
    }
    auto* spin = platform::FindControlAs<QSpinBox>(page.get(), 1378);
    switch (c.road) {
      case Road::kTyped: QTest::keyClicks(price, QString::fromLatin1(c.expected)); break;
      case Road::kKeyUp: QTest::keyClick(price, Qt::Key_Up); break;
      case Road::kKeyDown: QTest::keyClick(price, Qt::Key_Down); break;
      case Road::kSpinUp: hollis::test::ClickSpinArrow(*spin, true); break;
      case Road::kSpinDown: hollis::test::ClickSpinArrow(*spin, false); break;
    }
    ASSERT_EQ(price->text(), c.expected);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), price);
    if (c.filledFirst) {
      QTest::mouseClick(price, Qt::LeftButton);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      ASSERT_NE(QApplication::focusWidget(), price);
    }
    ASSERT_FALSE(TradeRequests().Pending().empty()) << "a price asked and held back";
    gateway_.HoldAnswers(false);
    gateway_.ReleaseAnswers();
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
    EXPECT_EQ(price->text(), c.expected);

    QLineEdit* quantity = Box(*page, 1209);
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, QStringLiteral("100"));
    const size_t shown = boxes.Shown().size();
    QTest::keyClick(quantity, Qt::Key_Return);
    std::string confirmation;
    if (thirdBoard) {
      ASSERT_EQ(frame_->prompts.asked.size(), 1u);
      confirmation = frame_->prompts.asked[0].second;
      frame_->prompts.asked.clear();
    } else {
      ASSERT_GT(boxes.Shown().size(), shown);
      confirmation = boxes.Shown()[shown].text;
    }
    EXPECT_NE(confirmation.find(std::string("委 托 价 格：") + c.expected + " 元"), std::string::npos) << confirmation;
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
  }
}

// "↓" writes the largest quantity into the quantity box and focuses it
// with the figure selected whole, on every page that has the button: the
// digits typed next replace the figure instead of following it.
TEST_F(SellPageTest, DigitsTypedAfterTheLargestQuantityReplaceIt) {
  platform::ScriptedMessageBoxes boxes;
  struct Case {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> show;  // shown, active, its largest quantity there
    int largest;                                      // the label
    int button;
    const char* typed;
  };
  // A page of the order entry, shown and active, with its largest quantity
  // brought by `prepare`.
  const auto entry = [this](auto make, std::function<void(CENtrust&)> prepare) {
    return [this, make, prepare]() -> std::unique_ptr<QWidget> {
      std::unique_ptr<CENtrust> page = make();
      frame_->page = page.get();
      page->resize(760, 560);
      page->show();
      EXPECT_TRUE(Activate(*page));
      page->Refresh();
      prepare(*page);
      return page;
    };
  };
  // The price box filled and left, which asks the largest buy; the
  // quantity box entered, which asks it on the market-price and fund pages.
  const auto leavePrice = [](CENtrust& page) {
    QTest::mouseClick(Box(page, 1031), Qt::LeftButton);
    QTest::mouseClick(Box(page, 1209), Qt::LeftButton);
  };
  const auto enterQuantity = [](CENtrust& page) { QTest::mouseClick(Box(page, 1209), Qt::LeftButton); };
  // The sells take the first position listed.
  const auto takeFirstPosition = [this](CENtrust& page) {
    ASSERT_TRUE(platform::WaitUntil([&] { return page.PositionList()->RowCount() == Holdings(); }, kWaitMs));
    TakeRow(page, 0, "600001");
  };
  const Case cases[] = {
      {"买入", entry([this] { return MakePage(); }, [this, leavePrice](CENtrust& page) { ChooseCode(page, "600001"); leavePrice(page); }),
       1361, 1123, "100"},
      {"卖出", entry([this] { return std::make_unique<CEntrust_MC>(*frame_, *frame_, nullptr); },
                   takeFirstPosition),
       1361, 1123, "100"},
      {"市价买入", entry([this] { return std::make_unique<CSjENtrust>(*frame_, *frame_, nullptr); },
                     [this, enterQuantity](CENtrust& page) { ChooseCode(page, "000003"); enterQuantity(page); }),
       1361, 1123, "200"},
      {"市价卖出", entry([this] { return std::make_unique<CEntrust_MC_Sjwt>(*frame_, *frame_, nullptr); },
                     takeFirstPosition),
       1361, 1123, "100"},
      {"场内基金申购", entry([this] { return std::make_unique<CETF_LOF>(*frame_, *frame_, 0, nullptr); },
                        [this, enterQuantity](CENtrust& page) { ChooseCode(page, "500001"); enterQuantity(page); }),
       1361, 1123, "1000"},
      {"三板 买入",
       [this]() -> std::unique_ptr<QWidget> {
         auto page = ShowThirdBoardPage(1);
         QTest::mouseClick(Combo(*page, 1211)->lineEdit(), Qt::LeftButton);
         QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("430083"));
         return page;
       },
       1360, 1000, "1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<QWidget> page = c.show();
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty() && LabelText(*page, c.largest).toInt() > 0; }, kWaitMs));
    const QString largest = LabelText(*page, c.largest);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(page.get(), c.button), Qt::LeftButton);
    QLineEdit* quantity = Box(*page, 1209);
    ASSERT_EQ(QApplication::focusWidget(), quantity);
    EXPECT_EQ(quantity->text(), largest);
    EXPECT_EQ(quantity->selectedText(), largest);
    QTest::keyClicks(quantity, QString::fromLatin1(c.typed));
    EXPECT_EQ(quantity->text(), c.typed);
    ASSERT_TRUE(platform::WaitUntil([&] { return TradeRequests().Pending().empty(); }, kWaitMs));
  }
}

// The price box and the largest quantity belong to the code typed: typing
// another code empties them at once, and a code the server has no price
// for keeps them empty, with no largest quantity asked at the old price.
TEST_F(SellPageTest, AnotherThirdBoardCodeKeepsNoneOfThePreviousCodesPrice) {
  const auto shown = ShowThirdBoardPage(1);
  CEntrustThirdMarket& page = *shown;
  auto* codes = Combo(page, 1211);
  ASSERT_EQ(codes->count(), 3);
  QLineEdit* price = Box(page, 1031);
  QTest::mouseClick(codes->lineEdit(), Qt::LeftButton);
  QTest::keyClicks(codes->lineEdit(), QStringLiteral("430083"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  ASSERT_EQ(price->text(), "3.50");

  QTest::keyClick(codes->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(codes->lineEdit(), QStringLiteral("8"));
  EXPECT_EQ(price->text(), "") << "the price of 430083 went with its code";
  EXPECT_EQ(LabelText(page, 1360), "");

  const std::string unpriced(jysim::kDemoUnpricedThirdBoardCode);
  QTest::keyClicks(codes->lineEdit(), QString::fromStdString(unpriced.substr(1)));
  const auto asked = [&](uint8_t function) {
    int count = 0;
    for (const TradeRequest& request : RequestsOf(function)) count += std::string(request.securityCode) == unpriced;
    return count;
  };
  ASSERT_TRUE(platform::WaitUntil([&] { return asked(kTradeThirdBoardPrice) > 0 && TradeRequests().Pending().empty(); },
                                  kWaitMs));
  EXPECT_EQ(price->text(), "") << "an answer without a price leaves the box empty";
  EXPECT_EQ(LabelText(page, 1360), "");
  EXPECT_EQ(asked(kTradeThirdBoardMax), 0) << "no largest quantity at another code's price";

  // Back to a priced code: its own price and largest quantity come.
  QTest::keyClick(codes->lineEdit(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(codes->lineEdit(), QStringLiteral("430083"));
  ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
  EXPECT_EQ(price->text(), "3.50");
}

// A trade confirmation names the counterparty's seat and the agreement
// number, in both directions: Enter stops at the one still empty and
// "委托" says which it is, with nothing sent; a refused order keeps what
// was typed for the second attempt.
TEST_F(SellPageTest, ATradeConfirmationStopsAtAnEmptyCounterpartyBox) {
  platform::ScriptedMessageBoxes boxes;
  const auto lastReminder = [&] { return boxes.Shown().empty() ? std::string() : boxes.Shown().back().text; };
  for (const int mode : {8, 7}) {
    SCOPED_TRACE(mode);
    const auto shown = ShowThirdBoardPage(mode);
    CEntrustThirdMarket& page = *shown;
    auto* codes = Combo(page, 1211);
    ASSERT_EQ(codes->count(), 3);
    QTest::mouseClick(codes->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(codes->lineEdit(), QStringLiteral("430083"));
    ASSERT_TRUE(platform::WaitUntil([&] { return !LabelText(page, 1360).isEmpty(); }, kWaitMs));
    QLineEdit* quantity = Box(page, 1209);
    QLineEdit* seat = Box(page, 1210);
    QLineEdit* number = Box(page, 1212);
    QTest::mouseClick(quantity, Qt::LeftButton);
    QTest::keyClicks(quantity, QStringLiteral("150"));
    QTest::keyClick(quantity, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), seat);
    EXPECT_EQ(lastReminder(), "请输入对手席位!");
    QTest::keyClicks(seat, QStringLiteral("654321"));
    QTest::keyClick(seat, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(lastReminder(), "请输入约定序号!");
    QTest::mouseClick(platform::FindControl(&page, 1006), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), number);
    EXPECT_EQ(BoxesTitled(boxes, "提醒"), mode == 8 ? 3 : 6);
    EXPECT_EQ(lastReminder(), "请输入约定序号!");
    EXPECT_TRUE(frame_->prompts.asked.empty());
    EXPECT_TRUE(PlainRequestsOf(kTradeThirdBoardOrder).empty());
    EXPECT_EQ(quantity->text(), "150") << "nothing to type again";
    if (mode == 8) continue;

    // An odd lot is refused by the server: the boxes keep what was typed.
    QTest::keyClicks(number, QStringLiteral("77"));
    QTest::keyClick(number, Qt::Key_Return);
    ASSERT_EQ(frame_->prompts.asked.size(), 1u);
    ASSERT_EQ(BoxesTitled(boxes, "业务处理结果"), 1);
    EXPECT_EQ(lastReminder(), jysim::kBadLotText);
    EXPECT_EQ(quantity->text(), "150");
    EXPECT_EQ(page.focusWidget(), quantity);
    EXPECT_EQ(seat->text(), "654321");
    EXPECT_EQ(number->text(), "77");
    QTest::keyClick(quantity, Qt::Key_Backspace);
    QTest::keyClick(quantity, Qt::Key_Backspace);
    QTest::keyClicks(quantity, QStringLiteral("00"));
    QTest::keyClick(quantity, Qt::Key_Return);
    ASSERT_EQ(BoxesTitled(boxes, "买入委托结果"), 1);
    const auto orders = PlainRequestsOf(kTradeThirdBoardOrder);
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(orders[1].data() + 48)).ends_with("|430083|1B|3.50|100|||||654321|77|"));
  }
}

// Every order kind's price and quantity boxes, on every road a paste
// takes, refuse what their keys could not have typed and keep what they
// held.
TEST_F(SellPageTest, EveryOrderBoxRefusesAPasteItsKeysCouldNotType) {
  std::vector<std::unique_ptr<QWidget>> pages;
  pages.push_back(std::make_unique<CENtrust>(*frame_, *frame_, nullptr));
  pages.push_back(std::make_unique<CEntrust_MC>(*frame_, *frame_, nullptr));
  pages.push_back(std::make_unique<CSjENtrust>(*frame_, *frame_, nullptr));
  pages.push_back(std::make_unique<CEntrust_MC_Sjwt>(*frame_, *frame_, nullptr));
  pages.push_back(std::make_unique<CETF_LOF>(*frame_, *frame_, 0, nullptr));
  pages.push_back(std::make_unique<orders::CFundTransaction>(*frame_, *frame_, 1, nullptr));
  pages.push_back(std::make_unique<CWarrantExercisePage>(*frame_, *frame_, nullptr));
  for (int mode = 1; mode <= 8; ++mode) pages.push_back(std::make_unique<CEntrustThirdMarket>(*frame_, mode, nullptr));
  int boxes = 0;
  for (const auto& page : pages) {
    page->show();
    for (const int id : {1031, 1209}) {
      QLineEdit* box = Box(*page, id);
      if (box == nullptr || !box->isVisible()) continue;
      ++boxes;
      const std::string where = page->metaObject()->className() + std::string(" ") + std::to_string(id);
      SCOPED_TRACE(where);
      hollis::test::ExpectNoFigureGetsIn(*box, "200");
      box->clear();
      hollis::test::PasteInto(*box, "200", hollis::test::PasteRoad::kMenu);
      EXPECT_EQ(box->text(), "200") << where << " takes a figure";
    }
  }
  // Price and quantity on the buy, sell and warrant pages, the quantity
  // alone on the two market-price and the two fund pages, both on the
  // eight third-board pages.
  EXPECT_EQ(boxes, 3 * 2 + 4 + 8 * 2);
}

// The intention quotes list the server's rows, each field in its column;
// a refresh replaces them.
TEST_F(SellPageTest, TheIntentionQuotesShowTheServersRows) {
  CIntentionQuotes page(*frame_, nullptr);
  page.show();
  page.Refresh();
  const CSortReportListCtrl& list = page.List();
  ASSERT_TRUE(platform::WaitUntil([&] { return list.RowCount() == jysim::kDemoIntentionQuotes; }, kWaitMs));
  page.Refresh();
  ASSERT_TRUE(platform::WaitUntil([&] { return RequestsOf(')').size() == 2; }, kWaitMs));
  ASSERT_TRUE(platform::WaitUntil([&] { return list.RowCount() == jysim::kDemoIntentionQuotes; }, kWaitMs));
  EXPECT_EQ(std::string(RequestsOf(')')[0].fundAccount), "800100000001");
  EXPECT_EQ(list.GetColumnCount(), 17) << "created once";
  EXPECT_EQ(list.headerItem()->text(5), "意向交易单元代码");
  const std::vector<std::string> first = {"101", "430001", "1000", "3.50", "买入", "208001", "90001", "70001",
                                          "岚曜证券", "010-88888000", "09:30:00", "5001", "", "0"};
  for (size_t column = 0; column < first.size(); ++column)
    EXPECT_EQ(list.CellText(0, static_cast<int>(column)), first[column]) << column;
  EXPECT_EQ(list.CellText(0, 16), "");
}

}  // namespace
