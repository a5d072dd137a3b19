#include "client/orders/Entrust_MC.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <cstring>

#include "client/login/LoginResult.h"
#include "client/orders/OrderKinds.h"
#include "client/orders/PriceEdit.h"
#include "client/orders/QuantityEdit.h"
#include "client/orders/QuotePanel.h"
#include "client/orders/ShareholderCombo.h"
#include "client/orders/SortReportListCtrl.h"
#include "client/orders/StockCodeCombo.h"
#include "client/shell/ClientDoc.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "client/shell/SkinColours.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kColumns[] = {" 证券账号", "证券代码", "证券名称", "证券总额", "可用数量",
                                    "参考成本", "最新价",    "市  值",   "参考盈亏", ""};

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

}  // namespace

CEntrust_MC::CEntrust_MC(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs, const OrderPageKind& kind,
                         std::unique_ptr<orders::COrderKind> orderKind)
    : CENtrust(owner, parent, waitTimeoutMs, kind,
               orderKind ? std::move(orderKind)
                         : std::make_unique<orders::CSellOrder>(kind.function, kind.confirmKind, kind.resultTitle,
                                                                std::initializer_list<uint8_t>{kTradePositions})) {
  SetTextColour(title_, platform::kListTextColour);
  listTitle_ = platform::MakeLabel(this, "证券查询", 1001);
  list_ = platform::MakeControl<CSortReportListCtrl>(this, 1002);
  // The rows stand in the table's order, so the list does not sort.
  list_->SetSortable(false);
  platform::ApplyListColours(list_, owner_.Skinned());
  list_->setMinimumHeight(120);
  PageLayout()->addWidget(listTitle_);
  PageLayout()->addWidget(list_, 1);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { OnPositionDblClk(); });
}

CEntrust_MC::~CEntrust_MC() = default;

void CEntrust_MC::HidePositionList() {
  listTitle_->hide();
  list_->hide();
  panel_->hide();
}

void CEntrust_MC::Refresh() {
  CENtrust::Refresh();
  FillPositionList();
}

void CEntrust_MC::RequestSideData() {
  owner_.SendTradeRequest(orders::BuildPositionsRequest(owner_.LoginResult().State().fundAccount), GetHandle());
}

std::string CEntrust_MC::SelectedAccount() const {
  const JY::LoginRecord* account = accounts_->GetSelAccount();
  if (account == nullptr) return {};
  return std::string(account->shareholderCode, strnlen(account->shareholderCode, sizeof account->shareholderCode));
}

std::optional<orders::PositionRow> CEntrust_MC::ChosenRow() const {
  if (!chosen_) return std::nullopt;
  const auto index = orders::FindPosition(owner_.Document().m_Positions.Bytes(), *chosen_);
  if (!index) return std::nullopt;
  return orders::PositionAt(owner_.Document().m_Positions.Bytes(), *index);
}

void CEntrust_MC::ShowSideData() {
  maxQuantity_->clear();
  const CResultTable& table = owner_.Document().m_Positions;
  const auto row = ChosenRow();
  // A position sold out is gone from a complete table: forget it. While
  // the table refills, the choice waits for the new rows.
  if (!row) {
    if (table.IsComplete()) chosen_.reset();
    return;
  }
  if (orders::PositionAccount(*row) == SelectedAccount()) maxQuantity_->setText(QString::number(row->available));
}

void CEntrust_MC::FindPosition() {
  chosen_.reset();
  const quotesite::SecurityEntry* entry = Security();
  if (entry == nullptr || entry->market != accounts_->GetSelMarket()) return;
  const orders::PositionKey key{SelectedAccount(), std::string(entry->code, strnlen(entry->code, sizeof entry->code))};
  if (orders::FindPosition(owner_.Document().m_Positions.Bytes(), key)) chosen_ = key;
}

void CEntrust_MC::OnAccountChanged() {
  maxQuantity_->clear();
  price_->clear();
  quantity_->clear();
  FindPosition();
  ShowSideData();
}

void CEntrust_MC::OnSecurityChosen(const quotesite::SecurityEntry& entry) {
  const std::string code(entry.code, strnlen(entry.code, sizeof entry.code));
  const std::span<const uint8_t> rows = owner_.Document().m_Positions.Bytes();
  if (const auto row = ChosenRow(); row && orders::PositionCode(*row) == code) {
    accounts_->SelectAccount(orders::PositionAccount(*row));
  } else {
    FindPosition();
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

void CEntrust_MC::OnQueryAnswer(const TradeAnswer&) {
  CResultTable& table = owner_.Document().m_Positions;
  if (!table.FillFromAnswer(owner_.LastTradeAnswer())) return;
  if (!table.IsComplete()) return;
  FillPositionList();
  ShowSideData();
}

void CEntrust_MC::AfterOrder() {
  owner_.Document().m_Positions.RemoveAll();
  RequestSideData();
}

void CEntrust_MC::FillPositionList() {
  list_->ResetColumns(kColumns, Qt::AlignRight);
  const CResultTable& table = owner_.Document().m_Positions;
  const auto securities = owner_.Securities().Entries();
  const std::span<const uint8_t> securityRows(reinterpret_cast<const uint8_t*>(securities.data()),
                                              securities.size_bytes());
  for (size_t index = 0; index < table.GetSize(); ++index) {
    list_->AddRow(orders::PositionCells(*orders::PositionAt(table.Bytes(), index), securityRows));
  }
  if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
  list_->AutoSizeColumns();
  listTitle_->setText(QString::fromStdString(
      platform::Printf("证券查询共 %ld 笔，双击证券进行卖出。", static_cast<long>(table.GetSize()))));
  SetTextColour(listTitle_, shell::kEmphasisColour);
}

void CEntrust_MC::ChoosePosition(const orders::PositionRow& row) {
  chosen_ = orders::PositionKey{orders::PositionAccount(row), orders::PositionCode(row)};
  code_->setEditText(QString::fromStdString(chosen_->code));
  code_->MatchCode();
  if (kind_.priced) {
    price_->setFocus();
  } else {
    quantity_->setFocus();
  }
}

void CEntrust_MC::SetStockFromPosition(int index) {
  if (index < 0) return;
  const auto row = orders::PositionAt(owner_.Document().m_Positions.Bytes(), static_cast<size_t>(index));
  if (row) ChoosePosition(*row);
}

void CEntrust_MC::OnPositionDblClk() {
  const QTreeWidgetItem* item = list_->currentItem();
  if (item == nullptr) return;
  // The row's account and code name the position, whatever its place.
  const orders::PositionKey key{platform::Utf8ToAnsi(item->text(0).toStdString()), item->text(1).toStdString()};
  const std::span<const uint8_t> rows = owner_.Document().m_Positions.Bytes();
  const auto index = orders::FindPosition(rows, key);
  if (index) ChoosePosition(*orders::PositionAt(rows, *index));
}

void CEntrust_MC::OnStockListReady(platform::WPARAM wParam) {
  if (wParam != 1) {
    LoadQuote();
    return;
  }
  RematchCode();
}

void CEntrust_MC::OnTimer(uint32_t) {}

void CEntrust_MC::OnClear() {
  chosen_.reset();
  CENtrust::OnClear();
}
