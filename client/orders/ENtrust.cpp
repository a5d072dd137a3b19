/*
 * Runs one order page, shaped by its OrderPageKind and by the order kind inside the ticket. A code
 * chosen in the code box sets security_, an index into the security table, from which the quote
 * request, the decimals and the account follow. Requests carry the page's handle, and their
 * answers come back through WindowProc to OnAnswer or OnQuote. A position is remembered in chosen_
 * by account and code and looked up again at each use, because the position table is refilled
 * while the page is open. OnSubmit checks the entry, asks about a market mismatch and hands the
 * order to PlaceOrder.
 */
#include "client/orders/ENtrust.h"

#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QToolTip>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cstring>

#include "client/shell/LoginResult.h"
#include "client/orders/EditRules.h"
#include "client/orders/MarketOrders.h"
#include "client/orders/OrderFormGrid.h"
#include "client/orders/OrderKinds.h"
#include "client/widgets/FigureEntry.h"
#include "client/widgets/OrderPrompts.h"
#include "client/orders/OrderTypeCombo.h"
#include "client/orders/OrderWait.h"
#include "client/orders/PriceEdit.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/QuoteSiteMenu.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/StockCodeCombo.h"
#include "client/quotesite/HqSiteSession.h"
#include "client/quotesite/SecurityTable.h"
#include "client/shell/AnalysisQuoteSites.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ProgramFiles.h"
#include "client/shell/SelectHqMenu.h"
#include "client/shell/SkinColours.h"
#include "client/widgets/OrderPasswordOption.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "client/shell/SaveFailure.h"
#include "common/TradeRequestQueue.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/Profile.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kLabelIds[5] = {1186, 1187, 1188, 1189, 1190};

QLabel* MakeSunken(QWidget* parent, int id) {
  QLabel* label = platform::MakeValueLabel(parent, id);
  label->setMinimumWidth(100);
  return label;
}

// Weights are on the scale of QFont::Weight, where 400 is normal and 700 bold, so the cast needs a
// number from that scale.
QFont LabelFont(const char* family, int points, int weight) {
  QFont font(QString::fromUtf8(family));
  font.setPointSize(points);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

constexpr const char* kPositionColumns[] = {" 证券账号", "证券代码", "证券名称", "证券总额", "可用数量",
                                            "参考成本", "最新价",    "市  值",   "参考盈亏", ""};

// Gives the ticket its order kind when the constructor was passed a null orderKind.
std::unique_ptr<orders::COrderKind> PricedOrderOf(const OrderPageKind& kind) {
  return std::make_unique<orders::CPricedOrder>(kind.function, kind.confirmKind, kind.resultTitle,
                                                std::initializer_list<uint8_t>{kTradeFunds, kTradeMaxBuyQuantity}, true);
}

}  // namespace

// The steps depend on each other: BuildForm creates priceRow_ and page_, to which the type box and
// the position list are added. OnInitialUpdate comes last because filling the account box can run
// OnAccountChanged, which uses the finished controls.
CENtrust::CENtrust(CPageServices& owner, COrderPageLinks& links, QWidget* parent, int waitTimeoutMs, const OrderPageKind& kind,
                   std::unique_ptr<orders::COrderKind> orderKind)
    : CFramePage(parent),
      owner_(owner),
      links_(links),
      kind_(kind),
      ticket_(orderKind ? std::move(orderKind) : PricedOrderOf(kind), waitTimeoutMs) {
  BuildForm();
  if (kind_.typeBox) AddOrderTypeBox();
  if (kind_.side == OrderSide::kPositionList) AddPositionList();
  OnInitialUpdate();
}

CENtrust::~CENtrust() = default;

void CENtrust::BuildForm() {
  title_ = platform::MakeLabel(this, kind_.title, 1366);
  const char* texts[5] = {"股东代码", "证券代码", "可用资金", kind_.priceLabel, kind_.maxLabel};
  for (int i = 0; i < 5; ++i) labels_[i] = platform::MakeLabel(this, texts[i], kLabelIds[i]);
  accounts_ = platform::MakeControl<CShareholderCombo>(this, 1122);
  // The code box gets a function and not the table itself, so it can ask for the table as it
  // stands at that moment.
  code_ = platform::MakeControl<CStockCodeCombo>(
      this, 1210, [this] { return owner_.SecurityTable(); },
      [this](const bridge::BridgeStockRecord& record) { links_.ShowStockInAnalysisProgram(record); });
  funds_ = MakeSunken(this, 1360);
  price_ = platform::MakeControl<CPriceEdit>(this, 1031);
  orders::FollowPriceBox(*price_, ticket_);
  spin_ = orders::MakePriceSpin(this, [this](bool up) { OnPriceSpin(up); });
  maxQuantity_ = MakeSunken(this, 1361);
  const bool skinned = owner_.Skinned();
  takeMax_ = widgets::MakeButton(this, QStringLiteral("↓"), 1123, skinned);
  quantityLabel_ = platform::MakeLabel(this, kind_.quantityLabel, 1191);
  quantity_ = platform::MakeControl<CQuantityEdit>(this, 1209);
  const orders::OrderButtons buttons = orders::MakeOrderButtons(this, skinned);
  submit_ = buttons.submit;
  clear_ = buttons.clear;
  resultOk_ = widgets::MakeButton(this, QStringLiteral("确定"), 1084, skinned);
  orderPassword_ = widgets::MakeOrderPasswordOption(
      this, owner_.ProgramFolder(), [this](const char* prompt) { return widgets::ConfirmTradePassword(this, owner_, prompt); });
  siteLabel_ = platform::MakeLabel(this, "行情连接信息", 1211);
  siteLabel_->setTextFormat(Qt::PlainText);  // the site's name, from the site list
  // A QLabel has no click signal; eventFilter turns a mouse release on it into OnQuoteSiteMenu.
  siteLabel_->installEventFilter(this);
  panel_ = platform::MakeControl<CQuotePanel>(this, 1039);
  panel_->setMinimumSize(260, 310);
  units_[0] = platform::MakeLabel(this, "元", 1379);
  units_[1] = platform::MakeLabel(this, "元", 1192);
  units_[2] = platform::MakeLabel(this, kind_.unit, 1193);
  units_[3] = platform::MakeLabel(this, kind_.unit, 1194);

  orders::COrderFormGrid form(nullptr, title_);
  form.AddWideRow(labels_[0], accounts_);
  form.AddWideRow(labels_[1], code_);
  form.AddRow(labels_[2], funds_, units_[0]);
  priceRow_ = new QHBoxLayout;
  priceRow_->addWidget(price_);
  priceRow_->addWidget(spin_);
  form.AddRow(labels_[3], priceRow_, units_[1]);
  form.AddRow(labels_[4], maxQuantity_, units_[2], takeMax_);
  form.AddRow(quantityLabel_, quantity_, units_[3]);
  buttons.row->addWidget(resultOk_);
  form.AddLine(buttons.row);
  form.AddLine(orderPassword_);
  form.AddLine(siteLabel_);
  form.Finish();
  page_ = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addLayout(form.Layout());
  top->addWidget(panel_, 0, Qt::AlignTop);
  page_->addLayout(top);

  connect(submit_, &QPushButton::clicked, this, &CENtrust::OnSubmit);
  connect(clear_, &QPushButton::clicked, this, &CENtrust::OnClear);
  connect(resultOk_, &QPushButton::clicked, this, &CENtrust::OnResultOk);
  connect(takeMax_, &QPushButton::clicked, this, &CENtrust::OnTakeMaxQuantity);
  connect(accounts_, &QComboBox::currentIndexChanged, this, [this] { OnAccountChanged(); });
  // The code box's report arrives as a posted message would.
  connect(code_, &CStockCodeCombo::CodeSelected, this, &CENtrust::OnCodeSelected, Qt::QueuedConnection);
  // Moving the focus into or out of these boxes completes the code, fills the default price or
  // asks for the largest quantity, all from eventFilter. A box left out here would lose those
  // steps.
  for (QWidget* watched : std::initializer_list<QWidget*>{price_, quantity_, code_, accounts_})
    watched->installEventFilter(this);
}

void CENtrust::AddOrderTypeBox() {
  typeBox_ = platform::MakeControl<COrderTypeCombo>(this, 1114);
  priceRow_->addWidget(typeBox_, 1);
  connect(typeBox_, &QComboBox::currentIndexChanged, this, [this] {
    if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kTypeOrQuantity) QueryLargestQuantity();
  });
}

void CENtrust::AddPositionList() {
  listTitle_ = platform::MakeLabel(this, "证券查询", 1001);
  list_ = platform::MakeControl<CSortReportListCtrl>(this, 1002);
  // The rows stand in the table's order, so the list does not sort.
  list_->SetSortable(false);
  platform::ApplyListColours(list_, owner_.Skinned());
  list_->setMinimumHeight(120);
  page_->addWidget(listTitle_);
  page_->addWidget(list_, 1);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnPositionDblClk(); });
}

void CENtrust::OnInitialUpdate() {
  orders::StyleOrderTitle(title_);
  quantity_->SetStep(1, 100);
  ClearEntryFields();
  code_->FillStockList();
  code_->setFocus();
  panel_->SetContext({owner_.SecurityTable(), &links_.Limits()});
  accounts_->FillAccounts(owner_.LoginResult().Accounts());
  if (kind_.renewsQuote) SetTimer(kQuoteTimer, kQuoteTimerMs);
  // This also hides the controls that this kind of page does not use, so it needs all the controls
  // of BuildForm to exist.
  SetEntryMode(true);
}

// The answer to the request arrives later through OnAnswer. Until then ShowSideData fills the
// cleared fields from the tables the document already holds.
void CENtrust::Refresh() {
  RequestSideData();
  ClearEntryFields();
  ShowSideData();
  code_->setFocus();
  LoadOrderPasswordOption();
  RefreshSiteLabel();
  if (list_ != nullptr) FillPositionList();
  if (typeBox_ != nullptr) typeBox_->SelectOrderTypes(owner_.LoginResult(), accounts_->GetSelMarket());
}

void CENtrust::FillStockList() { code_->FillStockList(); }

// Setting the text alone does not look the code up, hence the explicit match. A CodeSelected sent
// by the match is queued, so OnCodeSelected runs after this method has returned.
void CENtrust::EnterCode(const std::string& code) {
  code_->setEditText(QString::fromStdString(code));
  code_->MatchCode();
}

void CENtrust::PresetCode(const std::string& code) {
  Refresh();
  EnterCode(code);
}

void CENtrust::LoadOrderPasswordOption() { widgets::LoadOrderPasswordOption(orderPassword_, owner_.ProgramFolder()); }

void CENtrust::ClearEntryFields() {
  funds_->clear();
  maxQuantity_->clear();
  price_->clear();
  quantity_->clear();
}

void CENtrust::ShowFunds() {
  funds_->clear();
  const char currency = accounts_->GetSelCurrency();
  const CResultTable& table = owner_.Document().m_Funds;
  const auto amount = orders::AvailableFunds(table.Bytes(), table.RowSize(), currency);
  if (!amount) return;
  // Currency '2' is shown with three decimals and the others with two: 1234.5 reads "1234.500" or
  // "1234.50". Without an amount for the currency the field has already been left empty.
  funds_->setText(QString::fromStdString(platform::Printf(currency == '2' ? "%.3f" : "%.2f", *amount)));
}

void CENtrust::OnAccountChanged() {
  // On a page that reads positions the figures belonged to the previous account's holding.
  // FindPosition must come before ShowSideData, which takes its quantity from chosen_.
  if (ReadsPositions()) {
    maxQuantity_->clear();
    price_->clear();
    quantity_->clear();
    FindPosition();
  }
  ShowSideData();
  if (typeBox_ != nullptr) typeBox_->SelectOrderTypes(owner_.LoginResult(), accounts_->GetSelMarket());
  if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kTypeOrQuantity) QueryLargestQuantity();
}

void CENtrust::RequestSideData() {
  if (kind_.side == OrderSide::kNone) return;
  if (ReadsPositions()) {
    owner_.SendTradeRequest(orders::BuildPositionsRequest(owner_.LoginResult().State().fundAccount), GetHandle());
  } else {
    owner_.RequestFunds(GetHandle());
  }
}

void CENtrust::ShowSideData() {
  if (ReadsPositions()) {
    ShowPositionQuantity();
  } else {
    ShowFunds();
  }
}

void CENtrust::AfterOrder() {
  // The sold position's row changes: the table is asked whole again.
  if (ReadsPositions()) owner_.Document().m_Positions.RemoveAll();
  // RequestSideData returns at once for a page without side data, so the funds are asked for
  // directly here; the answer renews the document's funds table.
  if (kind_.side == OrderSide::kNone) {
    owner_.RequestFunds(GetHandle());
  } else {
    RequestSideData();
  }
  // Such a page asks for the largest quantity only when a code is chosen. The code stays in its
  // box after an order, so no new choice would bring the figure back.
  if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kCodeChosen) QueryLargestQuantity();
}

void CENtrust::OnSecurityChosen(const shell::SecurityEntry& entry) {
  if (!ReadsPositions()) {
    // The account follows the security's market before its largest
    // quantity is asked.
    if (entry.market != accounts_->GetSelMarket()) {
      accounts_->SelectMarket(entry.market);
      ShowSideData();
    }
    if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kCodeChosen) QueryLargestQuantity();
    return;
  }
  // A sell picks the account that holds the security: the chosen
  // position's, the selected account's, or any account's.
  const std::string code(entry.code, strnlen(entry.code, sizeof entry.code));
  const std::span<const uint8_t> rows = owner_.Document().m_Positions.Bytes();
  // ChoosePosition sets chosen_ before the code is matched, so a double-clicked position is
  // recognised here and keeps its account, even when another account holds the same code.
  if (const auto row = ChosenRow(); row && orders::PositionCode(*row) == code) {
    // A change of account can run OnAccountChanged during this call, which clears the entry fields
    // and sets chosen_ anew from security_ and the new account.
    accounts_->SelectAccount(orders::PositionAccount(*row));
  } else {
    FindPosition();
    // Other accounts are searched only when the selected one does not hold the security. If no
    // account holds it, the choice at least moves to the security's market.
    const auto held = chosen_ ? std::nullopt : orders::FindPositionOfCode(rows, code);
    if (held) {
      const auto other = orders::PositionAt(rows, *held);
      chosen_ = orders::PositionKey{orders::PositionAccount(*other), code};
      accounts_->SelectAccount(chosen_->account);
    } else if (!chosen_ && entry.market != accounts_->GetSelMarket()) {
      accounts_->SelectMarket(entry.market);
    }
  }
  ShowSideData();
}

// Finds the row again from the key at each call, since a refilled table may hold the position at
// another place or not at all. An empty result covers both no choice and a row not found.
std::optional<orders::PositionRow> CENtrust::ChosenRow() const {
  if (!chosen_) return std::nullopt;
  const auto index = orders::FindPosition(owner_.Document().m_Positions.Bytes(), *chosen_);
  if (!index) return std::nullopt;
  return orders::PositionAt(owner_.Document().m_Positions.Bytes(), *index);
}

void CENtrust::ShowPositionQuantity() {
  maxQuantity_->clear();
  const CResultTable& table = owner_.Document().m_Positions;
  const auto row = ChosenRow();
  // A position sold out is gone from a complete table: forget it. While
  // the table refills, the choice waits for the new rows.
  if (!row) {
    if (table.IsComplete()) chosen_.reset();
    return;
  }
  // The quantity belongs to the chosen position's account; with another account selected the field
  // stays empty.
  if (orders::PositionAccount(*row) == SelectedShareholderCode()) {
    maxQuantity_->setText(QString::number(row->available));
  }
}

// Points chosen_ at the selected account's holding of the current security, or leaves it empty.
// The old choice is dropped first, so each early return means that there is none. An account of
// another market ends the search before the table is read.
void CENtrust::FindPosition() {
  chosen_.reset();
  const shell::SecurityEntry* entry = Security();
  if (entry == nullptr || entry->market != accounts_->GetSelMarket()) return;
  const orders::PositionKey key{SelectedShareholderCode(),
                                std::string(entry->code, strnlen(entry->code, sizeof entry->code))};
  if (orders::FindPosition(owner_.Document().m_Positions.Bytes(), key)) chosen_ = key;
}

void CENtrust::FillPositionList() {
  list_->ResetColumns(kPositionColumns, Qt::AlignRight);
  const CResultTable& table = owner_.Document().m_Positions;
  const auto securities = owner_.SecurityTable();
  for (size_t index = 0; index < table.GetSize(); ++index) {
    list_->AddRow(orders::PositionCells(*orders::PositionAt(table.Bytes(), index), securities));
  }
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  list_->AutoSizeColumns();
  listTitle_->setText(QString::fromStdString(
      platform::Printf("证券查询共 %ld 笔，双击证券进行卖出。", static_cast<long>(table.GetSize()))));
  orders::SetTextColour(listTitle_, shell::kEmphasisColour);
}

void CENtrust::ChoosePosition(const orders::PositionRow& row) {
  // Must be set before MatchCode: when the resulting CodeSelected is handled, OnSecurityChosen
  // takes the account from this key.
  chosen_ = orders::PositionKey{orders::PositionAccount(row), orders::PositionCode(row)};
  code_->setEditText(QString::fromStdString(chosen_->code));
  code_->MatchCode();
  if (kind_.priced) {
    price_->setFocus();
  } else {
    quantity_->setFocus();
  }
}

void CENtrust::SetStockFromPosition(int index) {
  // Turned away before the cast, which would make a huge index of -1. An index past the end is
  // left to PositionAt, whose empty result selects nothing.
  if (index < 0) return;
  const auto row = orders::PositionAt(owner_.Document().m_Positions.Bytes(), static_cast<size_t>(index));
  if (row) ChoosePosition(*row);
}

void CENtrust::OnPositionDblClk() {
  const QTreeWidgetItem* item = list_ != nullptr ? list_->currentItem() : nullptr;
  if (item == nullptr) return;
  // The row's account and code name the position, whatever its place.
  const orders::PositionKey key{platform::Utf8ToAnsi(item->text(0).toStdString()), item->text(1).toStdString()};
  const std::span<const uint8_t> rows = owner_.Document().m_Positions.Bytes();
  const auto index = orders::FindPosition(rows, key);
  if (index) ChoosePosition(*orders::PositionAt(rows, *index));
}

// Returns a pointer into the owner's table, or null when security_ is -1 or lies past the table's
// end. It is looked up at each use and not stored, because a new list can move the entries.
const shell::SecurityEntry* CENtrust::Security() const {
  const auto entries = owner_.SecurityTable();
  if (security_ < 0 || static_cast<size_t>(security_) >= entries.size()) return nullptr;
  return &entries[static_cast<size_t>(security_)];
}

// Later rules override earlier ones: the currency first, then the thousandths flag or a missing
// security, then the page's own setting. Currency '1' gives 2, the flag raises it to 3, and a
// priceDecimals of 2 brings it back to 2; a priceDecimals of 0 leaves the result alone. A currency
// other than '1', '2' and '3' keeps the previous count.
void CENtrust::RecomputeDecimals() {
  const char currency = accounts_->GetSelCurrency();
  if (currency == '1' || currency == '3') decimals_ = 2;
  if (currency == '2') decimals_ = 3;
  const shell::SecurityEntry* entry = Security();
  if (entry == nullptr || (entry->flag & shell::kThousandthsFlag)) decimals_ = 3;
  if (kind_.priceDecimals != 0) decimals_ = kind_.priceDecimals;
  price_->SetDecimals(decimals_);
  panel_->SetDecimals(decimals_);
}

void CENtrust::OnCodeSelected(int index) {
  maxQuantity_->clear();
  price_->clear();
  quantity_->clear();
  ClearQuote();
  // Set before RecomputeDecimals, LoadQuote and OnSecurityChosen, which all work from it. The
  // fields and the quote are cleared first, so nothing of the previous security remains if the new
  // code is unknown.
  security_ = index;
  RecomputeDecimals();
  const shell::SecurityEntry* entry = Security();
  // From here on OnQuote also drops a late answer to the previous code, because it needs a
  // security.
  if (entry == nullptr) {
    SayUnknownCode();
    return;
  }
  QToolTip::hideText();
  LoadQuote();
  OnSecurityChosen(*entry);
}

void CENtrust::SayUnknownCode() {
  std::string typed;
  // Only a whole code is looked up; the market's list must have come.
  if (!code_->GetStockCode(typed) || typed.size() != 6 || owner_.SecurityTable().empty()) return;
  const QString text = QStringLiteral("行情列表中没有证券代码 %1，请检查代码。").arg(QString::fromStdString(typed));
  QToolTip::showText(code_->mapToGlobal(QPoint(0, code_->height())), text, code_);
}

// Shows what the table knows of the security and then asks the site for its quote. It runs for a
// new code, on the quote timer and after a list message that keeps the index. Without a site the
// panel still gets the name, previous close and price limits.
void CENtrust::LoadQuote() {
  const shell::SecurityEntry* entry = Security();
  if (entry == nullptr) return;
  panel_->SetContext({owner_.SecurityTable(), &links_.Limits()});
  // The table holds the close in thousandths: 12340 becomes 12.34.
  panel_->SetPreviousClose(entry->prevClose * 0.001);
  panel_->SetStockCode(std::string_view(entry->code, strnlen(entry->code, sizeof entry->code)));
  panel_->SetStockName(std::string_view(entry->name, strnlen(entry->name, sizeof entry->name)));
  panel_->ShowPriceLimits(accounts_->GetSelCurrency());
  quotesite::CHqSiteSession* site = links_.QuoteSite();
  const auto types = links_.SecurityTypes();
  // types is read with the same index as the security table but has its own length, so it needs
  // its own bounds check.
  if (site == nullptr || static_cast<size_t>(security_) >= types.size()) return;
  uint8_t code[quotesite::kCodeSize];
  code[0] = types[static_cast<size_t>(security_)];
  // The code follows the type byte, so kCodeSize must hold that byte and the whole code field of
  // the entry.
  std::memcpy(code + 1, entry->code, sizeof entry->code);
  const int32_t result = site->RequestQuote({GetHandle(), quotesite::TQ_QUOTE, code});
  // The low 16 bits of the result are the serial: 0x00010005 gives 5. Each request replaces
  // quoteSerial_, so OnQuote accepts only answers to the latest one. A failed request stores -1,
  // which no 16-bit serial in a packet can equal.
  const int serial = result & 0xFFFF;
  quoteSerial_ = serial == quotesite::CHqSiteSession::kRequestFailed ? -1 : serial;
}

// Clearing quoted_ makes the next answer count as the first for its code, which lets it fill an
// empty price box. LoadQuote does not clear it, so a renewal by the timer is not taken for a first
// quote.
void CENtrust::ClearQuote() {
  panel_->Clear();
  quoted_ = false;
}

void CENtrust::OnQuote(uint32_t message, const uint8_t* packet) {
  if (packet == nullptr || Security() == nullptr) return;
  // Answers and pushes both pass this test, so a push for a security chosen earlier is dropped
  // along with late answers.
  if (platform::LoadLE<uint16_t>(packet + quotesite::kBodySerialOffset) != quoteSerial_) return;
  const uint16_t kind = platform::LoadLE<uint16_t>(packet);
  if (message == quotesite::WM_HQ_QUOTE && kind == quotesite::TQ_QUOTE) {
    RefreshSiteLabel();
    // Checked by the session: the records its count announces are there.
    if (platform::LoadLE<int16_t>(packet + quotesite::kAnswerHeadSize) < 1) return;
    panel_->ShowQuote({packet + quotesite::kQuoteRecordOffset, quotesite::kQuoteRecordSize});
    // A box entered before the chosen code's first quote came found no
    // default price in the panel: that quote brings it. Only an empty box
    // takes it, and the ticket keeps the customer's figure, so a price
    // typed or stepped meanwhile stays. A page whose box takes an answered
    // price (the warrant's) takes none from the quote.
    const bool first = !quoted_;
    quoted_ = true;
    const bool takesDefault = ticket_.Kind().WhenLargest() != orders::LargestAsk::kPriceEntered;
    if ((kind_.quoteFillsPrice || (first && takesDefault)) && price_->hasFocus()) FillDefaultPrice();
    return;
  }
  if (message != quotesite::WM_HQ_QUOTE_PUSH || kind != quotesite::TQ_QUOTE_PUSH) return;
  // A push becomes a quote answer of one record: the unit's quote part is
  // the record from the open price on, copied only as far as the push
  // holds it.
  constexpr size_t kPushData = quotesite::kPushRecordDataOffset + quotesite::kPushQuoteOffset;
  constexpr size_t kRecordData = quotesite::kQuoteRecordOffset + offsetof(quotesite::QuoteRecord, open);
  // Starts as zeros, so the record's fields before the open price and those beyond the end of the
  // push read as zero.
  uint8_t quote[quotesite::kQuoteRecordOffset + quotesite::kQuoteRecordSize] = {};
  std::memcpy(quote, packet, quotesite::kAnswerHeadSize);
  // Stands where a quote answer has its record count.
  platform::StoreLE<int16_t>(quote + quotesite::kAnswerHeadSize, 1);
  // The smaller of the room left in the record and the data left in the push, so the copy neither
  // writes past quote nor reads past the push record.
  const size_t copied = std::min(sizeof quote - kRecordData, quotesite::kPushRecordSize - kPushData);
  std::memcpy(quote + kRecordData, packet + kPushData, copied);
  panel_->ShowQuote({quote + quotesite::kQuoteRecordOffset, quotesite::kQuoteRecordSize});
}

void CENtrust::OnStockListReady(platform::WPARAM wParam) {
  // With a wParam of 1 the old index no longer counts: the page either matches the typed code
  // against the new list or empties its fields. With another value the index stays and only the
  // quote is asked for again.
  if (wParam == 1 && kind_.rematchesNewList) {
    RematchCode();
  } else if (wParam == 1) {
    security_ = -1;
    ClearQuote();
    code_->setEditText(QString());
    price_->clear();
    maxQuantity_->clear();
  } else {
    LoadQuote();
  }
  RefreshSiteLabel();
}

void CENtrust::RefreshSiteLabel() {
  const quotesite::CHqSiteSession* site = links_.QuoteSite();
  // Tested before the login state, so a connection being made is shown as such even while a site
  // exists.
  if (links_.IsConnectingQuoteSite()) {
    siteLabel_->setText(QStringLiteral("连接行情站点中...    "));
  } else if (site != nullptr && site->GetLoginState() == quotesite::CHqSiteSession::kLoggedIn) {
    siteLabel_->setText(QString::fromStdString(platform::Printf("连接行情:%s", site->GetSiteName().c_str())));
  } else {
    siteLabel_->setText(QStringLiteral("为连接行情,点击这里."));
  }
}

void CENtrust::OnQuoteSiteMenu() {
  shell::AnalysisQuoteSites sites;
  shell::AnalysisQuoteSite current;
  shell::ReadAnalysisQuoteSite(sites, current);
  const auto items = orders::QuoteSiteMenuItems(sites, links_.QuoteSite());
  if (items.empty()) {
    shell::ReportNoQuoteSites(this);
    return;
  }
  QMenu menu(this);
  for (size_t i = 0; i < items.size(); ++i) {
    QAction* action = menu.addAction(QString::fromStdString(items[i]));
    // The index travels with the action because SaveQuoteSite takes the place in the list, not the
    // text.
    action->setData(static_cast<int>(i));
    if (static_cast<int>(i) == sites.selected) menu.setDefaultAction(action);
  }
  const QAction* chosen = menu.exec(QCursor::pos());
  // exec returns null when the menu is closed without a choice; the stored site and the
  // connections then stay as they are.
  if (chosen == nullptr) return;
  // The quote sites reconnect to the stored choice: not stored, they stay.
  if (!shell::SaveQuoteSite(sites, chosen->data().toInt())) {
    shell::TellSaveFailed(this);
    return;
  }
  links_.ReconnectQuoteSites();
}

std::string CENtrust::SelectedShareholderCode() const {
  const JY::LoginRecord* account = accounts_->GetSelAccount();
  return account ? std::string(trade::FieldView(account->shareholderCode)) : "";
}

orders::OrderFields CENtrust::AccountFields() const {
  orders::OrderFields fields;
  fields.market = accounts_->GetSelMarket();
  fields.currency = accounts_->GetSelCurrency();
  fields.fundAccount = owner_.LoginResult().State().fundAccount;
  fields.shareholderCode = SelectedShareholderCode();
  return fields;
}

// Collects the order from the boxes as they stand, unchecked, for the largest quantity query.
// OnSubmit starts from it as well, but puts the checked code, price and quantity in place of what
// was read here.
orders::OrderDetails CENtrust::EntryDetails() const {
  orders::OrderDetails details;
  details.fields = AccountFields();
  code_->GetStockCode(details.fields.code);
  details.fields.price = price_->GetValue();
  if (const auto type = typeBox_ ? typeBox_->Selected() : std::nullopt) details.typeCode = orders::OrderTypeCode(*type);
  return details;
}

// Each event handler compares WhenLargest with its own moment before calling this, so a kind asks
// at one sort of moment only. The answer comes back through OnQueryAnswer.
void CENtrust::QueryLargestQuantity() {
  const orders::LargestAsk when = ticket_.Kind().WhenLargest();
  if (when == orders::LargestAsk::kNever) return;
  // Asked for a code, it needs a security chosen.
  const bool perCode = when == orders::LargestAsk::kCodeLeft || when == orders::LargestAsk::kCodeChosen;
  if (perCode && security_ < 0) return;
  const auto request = ticket_.Kind().LargestRequest(EntryDetails());
  // The quantity shown was for other terms.
  if (request || !perCode) maxQuantity_->clear();
  if (request) owner_.SendTradeRequest(*request, GetHandle());
}

// The code is completed before the price is looked for. A kPriceEntered page then asks for price
// and quantity together, and only with a matched code; the other pages take a default from the
// quote panel.
void CENtrust::OnPriceFocus() {
  CompleteCode();
  if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kPriceEntered) {
    // The answer fills the price.
    if (code_->HasMatch()) QueryLargestQuantity();
    return;
  }
  FillDefaultPrice();
}

void CENtrust::FillDefaultPrice() {
  // A price already in the box is left alone, so this may be called again on each focus and each
  // quote.
  if (!price_->text().isEmpty()) return;
  const orders::QuoteTextCells& cells = panel_->Cells().Cells();
  // The first choice offered is the best ask or the best bid, depending on the page. When
  // ChooseDefaultPrice finds no usable text the box stays empty.
  orders::QuoteTexts texts{kind_.askSide ? cells.askPrice[0] : cells.bidPrice[0], cells.last, cells.lastCopy,
                           cells.prevClose, panel_->IsBookEmpty()};
  if (auto price = orders::ChooseDefaultPrice(texts)) {
    orders::FillLookedUpPrice(*price_, ticket_, QString::fromStdString(*price));
  }
}

void CENtrust::RematchCode() {
  // The old index belongs to the replaced list; it is dropped first, so nothing can use it while
  // the code is being matched.
  security_ = -1;
  ClearQuote();
  code_->MatchCode();
}

// Does nothing for a code that already matches. Otherwise it tries the completed form and, if that
// fails too, puts the customer's own text back. A match moves the focus back to the code box, even
// though this runs while the price or quantity box is receiving it.
void CENtrust::CompleteCode() {
  if (!code_->HasMatch()) {
    const QString typed = code_->currentText();
    const std::string completed = orders::CompleteStockCode(typed.toStdString());
    code_->setEditText(QString::fromStdString(completed));
    code_->MatchCode();
    if (code_->HasMatch()) {
      code_->setFocus();
    } else {
      code_->setEditText(typed);
    }
  }
}

void CENtrust::OnPriceLeave() {
  if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kPriceLeft) QueryLargestQuantity();
}

void CENtrust::OnQuantityFocus() {
  // Without a price box the code is completed on the way to the quantity.
  if (!kind_.priced) CompleteCode();
  if (ticket_.Kind().WhenLargest() == orders::LargestAsk::kTypeOrQuantity) QueryLargestQuantity();
}

void CENtrust::OnPriceSpin(bool up) {
  // The step depends on decimals_, which RecomputeDecimals sets for the current security; without
  // a stepped result the box keeps its text.
  if (auto stepped = orders::StepPriceSpin(Text(price_), up, decimals_)) {
    widgets::StepFigure(*price_, QString::fromStdString(*stepped));
  }
}

void CENtrust::OnTakeMaxQuantity() { orders::TakeLargestQuantity(maxQuantity_, quantity_); }

// Nothing is sent until the ticket's check has passed and a market mismatch has been accepted. The
// confirmation text and the request are built from the same check result, so the customer confirms
// the figures that go out.
void CENtrust::OnSubmit() {
  orders::OrderEntry entry;
  code_->GetStockCode(entry.code);
  entry.priceText = Text(price_);
  entry.quantityText = Text(quantity_);
  if (const auto type = typeBox_ ? typeBox_->Selected() : std::nullopt)
    entry.choice = platform::AnsiToUtf8(orders::OrderTypeCaption(*type));
  entry.currency = accounts_->GetSelCurrency();
  entry.decimals = decimals_;
  entry.priceCaption = kind_.priceLabel;
  entry.quantityCaption = kind_.quantityLabel;
  const orders::TicketCheck check = ticket_.Check(entry);
  // A price read is written back as it will be confirmed.
  if (kind_.priced && !check.terms.text.empty()) price_->setText(QString::fromStdString(check.terms.text));
  if (!check.Ready()) {
    orders::SendBack(this, check, {code_, price_, quantity_, typeBox_});
    return;
  }
  const std::string shareholder = platform::AnsiToUtf8(SelectedShareholderCode());
  const std::string confirmation = ticket_.ConfirmationText(shareholder, entry.code, check);
  const shell::SecurityEntry* security = Security();
  // A mismatch is a warning and not a refusal. The second button is the default, so pressing Enter
  // answers no and returns to the code box.
  if (security != nullptr && security->market != accounts_->GetSelMarket()) {
    const int answer = platform::MessageBox(
        this,
        "\r\n当前股东代码与证券代码的市场类型不符，委托可能不成功。\r\n\r\n按 “是” 继续下一步确认，按 “否” 取 消。",
        "提示", platform::MB_YESNO | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2);
    if (answer != platform::IDYES) {
      code_->setFocus();
      return;
    }
  }
  orders::OrderDetails details = EntryDetails();
  // The checked values replace those of EntryDetails, so a box that reads differently cannot alter
  // the order.
  details.fields.code = entry.code;
  details.fields.quantity = check.quantity;
  details.fields.price = check.terms.price;
  // Empty on a page without a chosen position, and also when the position has left the table.
  details.position = ChosenRow();
  const orders::OrderPlacement placement{confirmation, ticket_.Request(details), orderPassword_->isChecked(), quantity_};
  // The callback refers to check, a local of this method, so it must not be kept beyond the
  // PlaceOrder call. It stores the quantity before the order is answered, since the box is cleared
  // and OnAnswer passes lastQuantity_ on with a refusal.
  orders::PlaceOrder(this, GetHandle(), owner_, ticket_, placement, [this, &check] {
    quantity_->clear();
    lastQuantity_ = check.quantity;
  });
}

void CENtrust::OnAnswer() {
  const std::span<const uint8_t> bytes = owner_.LastTradeAnswer();
  switch (ticket_.Classify(bytes)) {
    case orders::AnswerKind::kRefused:
    case orders::AnswerKind::kRefusedLate:
      orders::ShowOrderRefusal(this, TradeAnswer(bytes).Message(), quantity_, lastQuantity_);
      return;
    case orders::AnswerKind::kAccepted:
      ShowOrderResult(bytes);
      ClearEntryFields();
      code_->setFocus();
      // Comes after ClearEntryFields, so the fields are already empty when the funds or positions
      // and the largest quantity are asked for again.
      AfterOrder();
      return;
    // Unlike an acceptance in time, this leaves the entry fields alone: they may already hold the
    // next order.
    case orders::AnswerKind::kAcceptedLate:
      // The customer was told the outcome was unknown: it is shown now.
      ShowOrderResult(bytes);
      return;
    case orders::AnswerKind::kQueryRow:
      OnQueryAnswer(TradeAnswer(bytes));
      return;
    // A refused query shows no message; the fields keep what they had.
    case orders::AnswerKind::kQueryRefused:
    case orders::AnswerKind::kIgnored:
      return;
  }
}

// Sorts the answer by its function code: funds and positions go to the document's tables, and the
// rest is offered to the order kind as a largest quantity.
void CENtrust::OnQueryAnswer(const TradeAnswer& answer) {
  if (answer.FunctionCode() == kTradeFunds) {
    CResultTable& table = owner_.Document().m_Funds;
    // A complete table holds a finished result and is emptied before the new rows; an incomplete
    // one keeps its rows and has these added.
    if (table.IsComplete()) table.RemoveAll();
    for (uint32_t row = 0; row < answer.RowCount(kFundsRowSize); ++row) table.Add(answer.Row(row, kFundsRowSize));
    ShowFunds();
    return;
  }
  if (answer.FunctionCode() == kTradePositions && ReadsPositions()) {
    CResultTable& table = owner_.Document().m_Positions;
    // Positions can arrive in several answers. Nothing is redrawn until the table is complete, so
    // neither the list nor the quantity is taken from part of it.
    if (!table.FillFromAnswer(owner_.LastTradeAnswer()) || !table.IsComplete()) return;
    if (list_ != nullptr) FillPositionList();
    ShowSideData();
    return;
  }
  std::string code;
  if (!code_->GetStockCode(code)) return;
  // The kind is given the code and price as they stand now, which may differ from those sent with
  // the request; an empty result leaves both boxes unchanged.
  const auto largest = ticket_.Kind().ReadLargest(answer, code, price_->GetValue());
  if (!largest) return;
  maxQuantity_->setText(QString::number(largest->quantity));
  // The price answered for the move into the box.
  if (largest->price) {
    orders::FillLookedUpPrice(*price_, ticket_, QString::fromStdString(platform::Printf("%.3f", *largest->price)));
  }
}

bool CENtrust::IsResultInPage() const {
  // The default of 0 means that without the entry results appear in a message box; only the value
  // 1 puts them in the page.
  return platform::GetPrivateProfileInt("配置", "不弹出提示", 0,
                                        shell::GetModuleDir(owner_.ProgramFolder()) + shell::kClientIniFileName) == 1;
}

void CENtrust::ShowOrderResult(std::span<const uint8_t> bytes) {
  const char currency = accounts_->GetSelCurrency();
  // Both the order kind and the ini setting must agree before the page itself shows the result.
  if (!ticket_.Kind().ResultMayShowInPage() || !IsResultInPage()) {
    orders::ShowResultBox(this, ticket_, bytes, currency, decimals_);
    return;
  }
  SetEntryMode(false);
  const std::vector<std::string> lines = orders::COrderTicket::ResultLines(bytes, currency, decimals_);
  // The result lines replace the captions, and SetEntryMode(true) writes the captions back.
  // ResultLines must supply at least five lines, since each label takes its line by index.
  for (int i = 0; i < 5; ++i) labels_[i]->setText(QString::fromStdString(lines[static_cast<size_t>(i)]));
}

// Switches between the entry form and the order result, and also applies the page kind: controls
// which the kind lacks stay hidden in entry mode too. Going back to entry restores the captions
// but not the contents of the boxes.
void CENtrust::SetEntryMode(bool entry) {
  resultView_ = !entry;
  title_->setText(QString::fromUtf8(entry ? kind_.title : "委托股票成功"));
  // The selling pages title in the list's colour.
  if (kind_.blackTitle) {
    orders::SetTextColour(title_, Qt::black);
  } else {
    orders::SetTextColour(title_, ReadsPositions() ? platform::kListTextColour : shell::kEmphasisColour);
  }
  const char* texts[5] = {"股东代码", "证券代码", "可用资金", kind_.priceLabel, kind_.maxLabel};
  for (int i = 0; i < 5; ++i) {
    labels_[i]->setFont(entry ? LabelFont("宋体", 11, 400) : LabelFont("楷体_GB2312", 15, 700));
    labels_[i]->setAlignment(entry ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    if (entry) labels_[i]->setText(QString::fromUtf8(texts[i]));
  }
  QWidget* entryControls[] = {accounts_, code_, maxQuantity_, takeMax_, quantityLabel_, quantity_, submit_, clear_};
  for (QWidget* control : entryControls) control->setVisible(entry);
  panel_->setVisible(entry && kind_.quotePanel);
  // Shows all the units at first; the price and funds loops below then hide units_[1] and
  // units_[0] again on pages without those fields, so they must stay after this line.
  for (QWidget* unit : units_) unit->setVisible(entry);
  QWidget* const priceControls[] = {price_, spin_, units_[1]};
  for (QWidget* control : priceControls) control->setVisible(entry && kind_.priced);
  QWidget* const fundsControls[] = {labels_[2], funds_, units_[0]};
  const bool showsFunds = kind_.side == OrderSide::kFunds;
  for (QWidget* control : fundsControls) control->setVisible(entry && showsFunds);
  siteLabel_->setVisible(entry && showsFunds && kind_.priced);
  resultOk_->setVisible(!entry);
  update();
}

void CENtrust::OnResultOk() { SetEntryMode(true); }

void CENtrust::OnClear() {
  // Dropped before ShowSideData, which would otherwise show the old position's quantity again.
  chosen_.reset();
  code_->setEditText(QString());
  ClearEntryFields();
  // An answer still on its way no longer finds its serial, so it cannot fill the cleared panel.
  quoteSerial_ = -1;
  security_ = -1;
  ClearQuote();
  // ClearEntryFields also emptied the funds, which do not depend on the code, so they are shown
  // again from the table.
  ShowSideData();
  code_->setFocus();
}

platform::LRESULT CENtrust::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_TRADE_ANSWER:
      OnAnswer();
      return 0;
    case quotesite::WM_HQ_QUOTE:
    case quotesite::WM_HQ_QUOTE_PUSH:
      // The packet is read only when wParam is 0. lParam is then its address, and OnQuote uses it
      // within this call without keeping it.
      if (wParam == 0) OnQuote(message, reinterpret_cast<const uint8_t*>(lParam));
      return 0;
    case quotesite::WM_STOCKLIST_READY:
      OnStockListReady(wParam);
      return 0;
    case quotesite::WM_QUOTESITE_STATE:
      RefreshSiteLabel();
      return 0;
    default:
      return platform::MessageWindow::WindowProc(message, wParam, lParam);
  }
}

void CENtrust::OnTimer(uint32_t id) {
  // Only the page in view renews its quote; the frame hides the others.
  if (id == kQuoteTimer && security_ >= 0 && isVisible()) LoadQuote();
}

void CENtrust::keyPressEvent(QKeyEvent* event) {
  if (orders::PressDefaultButton(event, submit_)) return;
  CFramePage::keyPressEvent(event);
}

// Only watches: each event still goes to the base class and on to its box, so typing and focus
// work as usual. The tests are independent, and each focus handler checks WhenLargest, so a page
// reacts only at the moments its order kind names.
bool CENtrust::eventFilter(QObject* watched, QEvent* event) {
  if (watched == price_ && event->type() == QEvent::FocusIn) OnPriceFocus();
  if (watched == price_ && event->type() == QEvent::FocusOut) OnPriceLeave();
  if (watched == quantity_ && event->type() == QEvent::FocusIn) OnQuantityFocus();
  const bool codeOrAccountLeft = (watched == code_ || watched == accounts_) && event->type() == QEvent::FocusOut;
  if (codeOrAccountLeft && ticket_.Kind().WhenLargest() == orders::LargestAsk::kCodeLeft) QueryLargestQuantity();
  if (watched == siteLabel_ && event->type() == QEvent::MouseButtonRelease) OnQuoteSiteMenu();
  return QWidget::eventFilter(watched, event);
}
