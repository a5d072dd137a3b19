/*
 * Runs one third-board order from typed code to result, driven by answers that arrive later as
 * window messages. Choosing a code sends a price request; the price answer fills the price box and
 * leads on to the largest-quantity request, whose answer fills the label. Submitting has the
 * ticket check the boxes, then confirms and sends the order, and the ticket classifies what comes
 * back. The security list lives in the shared document, and the code box must mirror its rows one
 * for one. pricedCode_ ties the figures shown to a code, so those of one security do not stay
 * beside another.
 */
#include "client/orders/EntrustThirdMarket.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cstring>

#include "client/shell/LoginResult.h"
#include "client/orders/EditRules.h"
#include "client/orders/OrderFormGrid.h"
#include "client/orders/OrderKinds.h"
#include "client/widgets/OrderPrompts.h"
#include "client/orders/OrderWait.h"
#include "client/orders/PositionRecords.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/ThirdBoardOrder.h"
#include "client/orders/ThirdBoardRows.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/SkinColours.h"
#include "client/widgets/FigureEntry.h"
#include "client/widgets/FigureValidator.h"
#include "client/widgets/OrderPasswordOption.h"
#include "common/PinyinInitials.h"
#include "common/trade/FieldText.h"
#include "platform/Ascii.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

// The market character of the third board's requests.
constexpr char kThirdBoardMarket = '6';

// Taking the array by reference keeps its length with it, which a plain pointer would lose.
template <size_t N>
std::string RowText(const char (&field)[N]) {
  return std::string(orders::Trimmed(trade::FieldView(field)));
}

// The security of row `index` of the third board's list.
trade::ThirdBoardCodeRow CodeRow(const CResultTable& table, size_t index) {
  return *table.RowAt<trade::ThirdBoardCodeRow>(index);
}

// The row a typed code picks: the last whose code is the text, unless the
// initials of a row's name (as the fund pages match them) are the text,
// the last of those then. -1 for none, and for an empty text, which is no
// security's code or initials.
int FindListRow(const CResultTable& table, std::string_view typed) {
  if (typed.empty()) return -1;
  int found = -1;
  for (size_t i = 0; i < table.GetSize(); ++i) {
    if (orders::ThirdBoardCode(CodeRow(table, i)) == typed) found = static_cast<int>(i);
  }
  // This pass runs second so that its match replaces one made by code. With "430083" typed, row 0
  // having that code and rows 1 and 2 having it as initials, found goes from 0 to 2.
  for (size_t i = 0; i < table.GetSize(); ++i) {
    const std::string initials = GetPinyinInitials(trade::FieldView(CodeRow(table, i).name));
    if (platform::EqualsIgnoringAsciiCase(orders::Trimmed(initials), typed)) found = static_cast<int>(i);
  }
  return found;
}

// Modes count from 1 and the table from 0, so mode 3 reads entry 2. A number outside 1 to 8 gives
// the first mode instead of reading past the table.
const ThirdBoardMode& ModeOf(int mode) { return kThirdBoardModes[mode >= 1 && mode <= 8 ? mode - 1 : 0]; }

}  // namespace

CEntrustThirdMarket::CEntrustThirdMarket(CPageServices& owner, int mode, QWidget* parent, int waitTimeoutMs)
    : CFramePage(parent), owner_(owner), mode_(ModeOf(mode)),
      ticket_(std::make_unique<orders::CThirdBoardOrderKind>(mode_.tradeCode, mode_.buy), waitTimeoutMs) {
  title_ = platform::MakeLabel(this, mode_.title, 1322);
  orders::StyleOrderTitle(title_);
  orders::SetTextColour(title_, mode_.buy ? shell::kEmphasisColour : platform::kListTextColour);
  accounts_ = platform::MakeControl<CShareholderCombo>(this, 1122);
  code_ = platform::MakeControl<QComboBox>(this, 1211);
  code_->setEditable(true);
  // The box lists the server's securities only: Enter adds no typed line.
  code_->setInsertPolicy(QComboBox::NoInsert);
  price_ = platform::MakeControl<QLineEdit>(this, 1031);
  QSpinBox* spin = orders::MakePriceSpin(this, [this](bool up) { OnPriceSpin(up); });
  maxQuantity_ = platform::MakeValueLabel(this, 1360);
  // The third-board form keeps plain buttons in skin mode too.
  auto* takeMax = platform::MakeControl<QPushButton>(this, 1000, QStringLiteral("↓"));
  quantity_ = platform::MakeControl<QLineEdit>(this, 1209);
  widgets::HoldToFigureRule(*price_, widgets::PriceRule(orders::kThirdBoardDecimals));
  widgets::TakeWholeOnEntry(*price_);
  orders::FollowPriceBox(*price_, ticket_);
  widgets::HoldToFigureRule(*quantity_, widgets::kQuantityRule);
  // The counterparty boxes exist in all modes and are merely hidden where they do not apply, so
  // OnSubmit can read them without asking for the mode.
  counterparty_ = {platform::MakeLabel(this, "对手席位", 1237), platform::MakeControl<QLineEdit>(this, 1210),
                   platform::MakeLabel(this, "约定序号", 1238), platform::MakeControl<QLineEdit>(this, 1212)};
  const orders::OrderButtons buttons = orders::MakeOrderButtons(this, false);
  submit_ = buttons.submit;
  orderPassword_ = widgets::MakeOrderPasswordOption(
      this, owner_.ProgramFolder(), [this](const char* prompt) { return widgets::ConfirmTradePassword(this, owner_, prompt); });

  const char* labels[] = {"股东代码", "证券代码", "委托价格", "最大数量", "委托数量"};
  const int ids[] = {1362, 1363, 1364, 1358, 1365};
  QLabel* label[5];
  for (int i = 0; i < 5; ++i) label[i] = platform::MakeLabel(this, labels[i], ids[i]);
  orders::COrderFormGrid form(this, title_);
  form.AddWideRow(label[0], accounts_);
  form.AddWideRow(label[1], code_);
  auto* priceRow = new QHBoxLayout;
  priceRow->addWidget(price_);
  priceRow->addWidget(spin);
  form.AddRow(label[2], priceRow, platform::MakeLabel(this, "元", 1379));
  form.AddRow(label[3], maxQuantity_, platform::MakeLabel(this, "股", 1027), takeMax);
  form.AddRow(label[4], quantity_, platform::MakeLabel(this, "股", 1028));
  counterparty_.AddTo(form);
  form.AddLine(buttons.row);
  form.AddLine(orderPassword_);
  form.Finish();
  counterparty_.SetVisible(TradeConfirmation());

  connect(buttons.submit, &QPushButton::clicked, this, &CEntrustThirdMarket::OnSubmit);
  connect(buttons.clear, &QPushButton::clicked, this, &CEntrustThirdMarket::OnClear);
  connect(takeMax, &QPushButton::clicked, this, &CEntrustThirdMarket::OnTakeMaxQuantity);
  // These two signals come from the customer's actions only. Code that sets the index or the text
  // itself raises neither and must call QueryPrice or OnCodeEdited directly.
  connect(code_, &QComboBox::activated, this, [this] { QueryPrice(); });
  connect(code_->lineEdit(), &QLineEdit::textEdited, this, [this] { OnCodeEdited(); });
  code_->installEventFilter(this);

  accounts_->FillAccountsOfMarkets(owner_.LoginResult().Accounts());
  // Comes last because it empties boxes and labels that must exist by then. The document may
  // already hold the list from an earlier page.
  FillCodeList();
}

CEntrustThirdMarket::~CEntrustThirdMarket() = default;

void CEntrustThirdMarket::CounterpartyFields::AddTo(orders::COrderFormGrid& form) const {
  form.AddRow(seatLabel, seat);
  form.AddRow(numberLabel, number);
}

void CEntrustThirdMarket::CounterpartyFields::SetVisible(bool visible) const {
  // The list's type is spelled out because labels and edit boxes share only a base class, from
  // which no common type would be deduced.
  for (QWidget* field : std::initializer_list<QWidget*>{seatLabel, seat, numberLabel, number}) field->setVisible(visible);
}

// The boxes hold UTF-8 while the order's fields are in the ANSI code page, so the texts are
// trimmed and then converted.
void CEntrustThirdMarket::CounterpartyFields::Fill(orders::OrderDetails& details) const {
  details.matchSeat = platform::Utf8ToAnsi(std::string(orders::Trimmed(seat->text().toStdString())));
  details.matchNumber = platform::Utf8ToAnsi(std::string(orders::Trimmed(number->text().toStdString())));
}

void CEntrustThirdMarket::Refresh() {
  const CResultTable& table = owner_.Document().m_ThirdBoardPositions;
  widgets::LoadOrderPasswordOption(orderPassword_, owner_.ProgramFolder());
  // The keys typed as the page opens go to the code, as on the buy page.
  FocusInView(*code_);
  // A complete list already held is shown without asking the server. A complete but empty one is
  // asked for again, and OnQueryRows lists it when it comes.
  if (table.IsComplete() && table.GetSize() > 0) {
    FillCodeList();
    return;
  }
  owner_.SendTradeRequest(Head(kTradeThirdBoardList), GetHandle());
}

void CEntrustThirdMarket::ListCodes() {
  const CResultTable& table = owner_.Document().m_ThirdBoardPositions;
  // Clearing and refilling would otherwise signal changes nobody made.
  const QSignalBlocker block(code_);
  code_->clear();
  // Box index and table row must stay equal: OnCodeEdited passes a table row straight to
  // setCurrentIndex. Sorting or skipping rows here would choose the wrong security.
  for (size_t i = 0; i < table.GetSize(); ++i) {
    code_->addItem(QString::fromStdString(orders::ThirdBoardCodeLine(CodeRow(table, i))));
  }
  // Adding to an empty box selects its first item, so the choice is undone here, which also
  // empties the text.
  code_->setCurrentIndex(-1);
}

void CEntrustThirdMarket::FillCodeList() {
  ListCodes();
  // The box's code is gone: so are the figures it brought, which would
  // stand beside an empty box as another security's when the page is
  // shown again.
  ClearFigures();
  // With the price gone its code must go too, or the next TakeCode would take the same code for
  // one whose figures are still shown.
  pricedCode_.clear();
}

TradeRequest CEntrustThirdMarket::Head(uint8_t function) const {
  // Zeroed first, so fields a caller does not set go out as zero bytes.
  TradeRequest request{};
  request.functionCode = function;
  request.market = kThirdBoardMarket;
  const std::string& fundAccount = owner_.LoginResult().State().fundAccount;
  trade::PutFieldText(request.fundAccount, fundAccount);
  return request;
}

std::string CEntrustThirdMarket::CodeText() const {
  const std::string text(orders::Trimmed(code_->currentText().toStdString()));
  // A chosen line begins with its code, so its first six characters are taken, and a typed code
  // with more behind it is cut likewise. Fewer than six, such as "43008", give an empty text,
  // which QueryPrice takes as nothing to ask.
  return text.size() > 5 ? text.substr(0, 6) : std::string();
}

void CEntrustThirdMarket::OnCodeEdited() {
  std::string typed = code_->currentText().left(18).toStdString();
  // "430083abc" becomes "430083" and "sb" becomes empty. A text of digits alone finds no stop, and
  // substr then keeps it whole.
  typed = typed.substr(0, typed.find_first_not_of("0123456789"));
  // Done before the list is consulted, so the old figures go even when the list is not there yet
  // or the text matches no row.
  TakeCode(typed);
  const CResultTable& table = owner_.Document().m_ThirdBoardPositions;
  if (!table.IsComplete()) return;
  const int found = FindListRow(table, typed);
  if (found < 0) return;
  // This replaces the typed text with the row's line, from which QueryPrice then reads the code.
  // Typing the initials "94" thus asks for the code of the row found, not for "94".
  code_->setCurrentIndex(found);
  QueryPrice();
}

// The position's code takes the same path as a typed one, so it must be in the third-board list to
// be chosen. An index outside the positions held, as when they have just been emptied, changes
// nothing.
void CEntrustThirdMarket::SetStockFromPosition(int index) {
  if (index < 0) return;
  const CResultTable& positions = owner_.Document().m_Positions;
  if (static_cast<size_t>(index) >= positions.GetSize()) return;
  const auto position = positions.RowAt<trade::PositionRow>(static_cast<size_t>(index));
  code_->setEditText(QString::fromStdString(RowText(position->code)));
  OnCodeEdited();
  price_->setFocus();
}

void CEntrustThirdMarket::TakeCode(const std::string& code) {
  // The same code asked again keeps its price on show until the new answer comes.
  if (code == pricedCode_) return;
  price_->clear();
  maxQuantity_->clear();
  pricedCode_ = code;
}

void CEntrustThirdMarket::QueryPrice() {
  const std::string code = CodeText();
  if (code.empty()) return;
  // Needed for a choice from the drop-down, which does not pass through OnCodeEdited.
  TakeCode(code);
  TradeRequest request = Head(kTradeThirdBoardPrice);
  trade::PutFieldText(request.securityCode, code);
  owner_.SendTradeRequest(request, GetHandle());
}

// Without a selected account the currency is '0' and the shareholder code and seat stay empty; the
// market and fund account are filled in either way.
orders::OrderDetails CEntrustThirdMarket::AccountDetails() const {
  // The account's own record gives its code, currency and seat.
  const JY::LoginRecord* account = accounts_->GetSelAccount();
  orders::OrderDetails details;
  details.fields.market = kThirdBoardMarket;
  details.fields.currency = account != nullptr ? account->currency : '0';
  if (account != nullptr) {
    details.fields.shareholderCode = std::string(trade::FieldView(account->shareholderCode));
    details.seat = std::string(trade::FieldView(account->designatedSeat));
  }
  details.fields.fundAccount = owner_.LoginResult().State().fundAccount;
  return details;
}

void CEntrustThirdMarket::QueryMaxQuantity() {
  orders::OrderDetails details = AccountDetails();
  details.fields.code = CodeText();
  // An empty or unreadable price becomes 0 here. The order kind decides whether a request can be
  // made of the details, and without one nothing is sent.
  details.fields.price = std::atof(std::string(orders::Trimmed(price_->text().toStdString())).c_str());
  if (const auto request = ticket_.Kind().LargestRequest(details)) owner_.SendTradeRequest(*request, GetHandle());
}

void CEntrustThirdMarket::OnPriceSpin(bool up) {
  const double price = std::atof(price_->text().toStdString().c_str());
  // Stops at one cent: 0.02 steps down to 0.01, and 0.01 stays. An empty box reads as 0, so a step
  // up gives 0.01.
  if (!up && price <= 0.01) return;
  widgets::StepFigure(*price_, QString::fromStdString(orders::ThirdBoardPriceText(up ? price + 0.01 : price - 0.01)));
}

void CEntrustThirdMarket::OnTakeMaxQuantity() { orders::TakeLargestQuantity(maxQuantity_, quantity_); }

void CEntrustThirdMarket::ClearFigures() {
  maxQuantity_->clear();
  price_->clear();
  quantity_->clear();
}

// The code and the counterparty boxes stay. Since the focus moves to the code box, leaving it with
// a row still chosen asks for the price again.
void CEntrustThirdMarket::OnClear() {
  ClearFigures();
  code_->setFocus();
}

void CEntrustThirdMarket::OnSubmit() {
  orders::OrderEntry entry;
  entry.code = CodeText();
  entry.priceText = price_->text().toStdString();
  entry.quantityText = quantity_->text().toStdString();
  entry.matchSeat = counterparty_.seat->text().toStdString();
  entry.matchNumber = counterparty_.number->text().toStdString();
  // A failed check ends here, before any confirmation or request, and SendBack is given the boxes
  // the customer may have to correct.
  const orders::TicketCheck check = ticket_.Check(entry);
  if (!check.Ready()) {
    orders::SendBack(this, check,
                     {.code = code_, .price = price_, .quantity = quantity_, .matchSeat = counterparty_.seat,
                      .matchNumber = counterparty_.number});
    return;
  }
  orders::OrderDetails details = AccountDetails();
  details.fields.code = entry.code;
  // Price and quantity come from the check instead of being parsed again, so the confirmation text
  // and the request rest on the same figures.
  details.fields.price = check.terms.price;
  details.fields.quantity = check.quantity;
  counterparty_.Fill(details);
  // Only the confirmation needs UTF-8; the request keeps the account's own bytes.
  const std::string shareholder = platform::AnsiToUtf8(details.fields.shareholderCode);
  const orders::OrderPlacement placement{ticket_.ConfirmationText(shareholder, entry.code, check),
                                         ticket_.Request(details), orderPassword_->isChecked(), quantity_};
  // The callback empties the quantity box, so the number is kept in sentQuantity_, which OnAnswer
  // passes on if the order is refused.
  orders::PlaceOrder(this, GetHandle(), owner_, ticket_, placement, [this, &check] {
    quantity_->clear();
    sentQuantity_ = check.quantity;
  });
}

void CEntrustThirdMarket::OnAnswer() {
  const std::span<const uint8_t> bytes = owner_.LastTradeAnswer();
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return;
  const uint8_t function = answer.FunctionCode();
  // Handled ahead of the classification because the refused-query case below does nothing more:
  // the boxes must be emptied here, or figures the server has just declined would stay.
  if (answer.Status() != 0 && (function == kTradeThirdBoardMax || function == kTradeThirdBoardPrice)) {
    maxQuantity_->clear();
    quantity_->clear();
    // A price the customer set stays: a refused lookup takes nothing of it.
    if (function == kTradeThirdBoardPrice && ticket_.TakesLookedUpPrice()) price_->clear();
  }
  switch (ticket_.Classify(bytes)) {
    case orders::AnswerKind::kRefused:
      // What the customer typed stays for a second attempt.
      if (!orders::ShowOrderRefusal(this, answer.Message(), quantity_, sentQuantity_)) code_->setFocus();
      return;
    case orders::AnswerKind::kQueryRow:
      OnQueryRows(answer);
      return;
    case orders::AnswerKind::kAccepted:
      ShowOrderResult(bytes);
      OnOrderTaken(orders::ReadOrderAnswer(bytes).quantity);
      return;
    case orders::AnswerKind::kAcceptedLate:
      // The customer was told the outcome was unknown: it is shown now.
      ShowOrderResult(bytes);
      return;
    case orders::AnswerKind::kRefusedLate:
    case orders::AnswerKind::kQueryRefused:
    case orders::AnswerKind::kIgnored:
      return;
  }
}

void CEntrustThirdMarket::OnQueryRows(const TradeAnswer& answer) {
  const uint8_t function = answer.FunctionCode();
  if (function == kTradeThirdBoardList) {
    CResultTable& table = owner_.Document().m_ThirdBoardPositions;
    // The list is shown only once the table is complete; until then the code box is left alone.
    if (!table.FillFromAnswer(owner_.LastTradeAnswer()) || !table.IsComplete()) return;
    // The list came while the customer may have typed a code already: it
    // stays, and is looked up now.
    const QString typed = code_->currentText();
    ListCodes();
    code_->setEditText(typed);
    if (!typed.isEmpty()) OnCodeEdited();
    return;
  }
  if (function == kTradeThirdBoardPrice) {
    // A row with price 0 falls back on its reference, so 3.5 and 0 show "3.50". A NaN, infinite,
    // negative or oversized figure counts as no price.
    if (const auto price = orders::ThirdBoardPrice(answer)) {
      // Asked again when the code box is left: the answer comes after the
      // move into the price box.
      orders::FillLookedUpPrice(*price_, ticket_, QString::fromStdString(orders::ThirdBoardPriceText(*price)));
    } else {
      // No price yet: the box stays empty for the customer's own (or keeps
      // the one the customer set), and no largest quantity is asked
      // without one.
      if (ticket_.TakesLookedUpPrice()) price_->clear();
      maxQuantity_->clear();
    }
    // Must follow the filling of the box, since the request takes its price from there.
    QueryMaxQuantity();
    return;
  }
  // Other query answers are tried as a largest quantity, read against the code now in the box.
  if (const auto largest = ticket_.Kind().ReadLargest(answer, CodeText(), 0)) {
    maxQuantity_->setText(QString::number(largest->quantity));
  }
}

void CEntrustThirdMarket::ShowOrderResult(std::span<const uint8_t> bytes) {
  orders::ShowResultBox(this, ticket_, bytes, '1', 2);
}

void CEntrustThirdMarket::OnOrderTaken(int32_t quantity) {
  // Reckoned locally so the label is right at once: 1000 shown less an order of 300 leaves "700".
  const double left = maxQuantity_->text().toDouble() - quantity;
  maxQuantity_->setText(QString::fromStdString(platform::Printf("%.0f", left)));
  quantity_->clear();
  code_->setFocus();
  // Emptied before asking, so the holdings from before the order cannot be picked while the new
  // ones are on their way.
  owner_.Document().m_Positions.RemoveAll();
  owner_.SendTradeRequest(orders::BuildPositionsRequest(owner_.LoginResult().State().fundAccount), GetHandle());
}

platform::LRESULT CEntrustThirdMarket::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // The message only announces an answer. OnAnswer fetches the bytes from the owner, so neither
  // parameter is used.
  if (message == WM_TRADE_ANSWER) {
    OnAnswer();
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}

void CEntrustThirdMarket::keyPressEvent(QKeyEvent* event) {
  // A key that pressed the button is used up and must not reach the base class as well.
  if (orders::PressDefaultButton(event, submit_)) return;
  CFramePage::keyPressEvent(event);
}

bool CEntrustThirdMarket::eventFilter(QObject* watched, QEvent* event) {
  // Asks again only for a chosen row; a text that matched nothing has index -1. The event is then
  // passed on, since the box still needs it to lose the focus properly.
  if (watched == code_ && event->type() == QEvent::FocusOut && code_->currentIndex() >= 0) QueryPrice();
  return QWidget::eventFilter(watched, event);
}
