#include "quillon/intraday/DialogOverlap.h"

#include "platform/CodePage.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/model/StockTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kMarkets[] = {0, 1};

// A category of the left list: a stock class of a market.
QVariant CategoryData(int market, int classCode) { return QVariant((market << 8) | classCode); }

}  // namespace

CDialogOverlap::CDialogOverlap(const MarketDirectory& directory, const std::string& programFolder, QWidget* parent)
    : QDialog(parent),
      directory_(directory),
      file_(programFolder),
      categories_(new QComboBox(this)),
      input_(new QLineEdit(this)),
      stocks_(new QListWidget(this)),
      chosen_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("选择叠加股票"));
  auto* add = new QPushButton(QStringLiteral("添加(&A) >"), this);
  auto* remove = new QPushButton(QStringLiteral("删除(&D) <"), this);
  auto* removeAll = new QPushButton(QStringLiteral("全删  <<"), this);
  auto* ok = new QPushButton(QStringLiteral("确定"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消"), this);
  auto* byCode = new QCheckBox(QStringLiteral("按代码排序"), this);
  byCode->hide();

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("选择"), this), 0, 0);
  grid->addWidget(categories_, 1, 0);
  grid->addWidget(new QLabel(QStringLiteral("输入选择框:(回车选择)"), this), 2, 0);
  grid->addWidget(input_, 3, 0);
  grid->addWidget(new QLabel(QStringLiteral("股票列表:"), this), 4, 0);
  grid->addWidget(stocks_, 5, 0, 5, 1);
  grid->addWidget(add, 6, 1);
  grid->addWidget(remove, 7, 1);
  grid->addWidget(removeAll, 8, 1);
  grid->addWidget(new QLabel(QStringLiteral("已选股票:(最多5只)"), this), 4, 2);
  grid->addWidget(chosen_, 5, 2, 5, 1);
  grid->addWidget(ok, 10, 1);
  grid->addWidget(cancel, 10, 2);

  connect(categories_, &QComboBox::currentIndexChanged, this, &CDialogOverlap::FillStocks);
  connect(input_, &QLineEdit::returnPressed, this, &CDialogOverlap::OnAddByText);
  connect(stocks_, &QListWidget::itemDoubleClicked, this, [this] { OnAdd(); });
  connect(add, &QPushButton::clicked, this, &CDialogOverlap::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CDialogOverlap::OnRemove);
  connect(removeAll, &QPushButton::clicked, this, &CDialogOverlap::OnRemoveAll);
  connect(ok, &QPushButton::clicked, this, &CDialogOverlap::OnSaveOverlays);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FillCategories();
}

void CDialogOverlap::SetMainStock(const StockEntry31& stock) {
  mainStock_ = stock;
  choice_.Load(file_, directory_, mainStock_.key.code);
  ShowChosen();
  input_->setFocus();
}

void CDialogOverlap::FillCategories() {
  for (int market : kMarkets) {
    const MarketTable* table = directory_.GetMarket(market);
    if (!table) continue;
    for (const StockClassEntry& entry : table->GetClassEntries()) {
      const std::string name = platform::AnsiToUtf8(FixedFieldText(entry.name, sizeof entry.name));
      categories_->addItem(QString::fromStdString(FormatMarketShortName(market) + " " + name),
                           CategoryData(market, entry.classCode));
    }
  }
}

void CDialogOverlap::FillStocks(int category) {
  stocks_->clear();
  shown_.clear();
  if (category < 0) return;
  const int key = categories_->itemData(category).toInt();
  const MarketTable* market = directory_.GetMarket(key >> 8);
  const StockTable* table = market ? market->GetStockTable(key & 0xFF) : nullptr;
  if (!table) return;
  for (const StockEntry31& stock : table->GetStocks()) {
    shown_.push_back(stock);
    stocks_->addItem(QString::fromStdString(OverlayChoice::LineOf(stock)));
  }
  if (!shown_.empty()) stocks_->setCurrentRow(0);
}

void CDialogOverlap::ShowChosen() {
  chosen_->clear();
  for (const std::string& line : choice_.GetLines()) chosen_->addItem(QString::fromStdString(line));
  chosen_->setCurrentRow(choice_.GetSelected());
}

void CDialogOverlap::OnAdd() {
  const int row = stocks_->currentRow();
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  choice_.Add(shown_[static_cast<size_t>(row)]);
  ShowChosen();
}

void CDialogOverlap::OnAddByText() {
  const std::string code = input_->text().trimmed().toStdString();
  StockEntry31 stock;
  for (int market : kMarkets) {
    if (!directory_.FindStockByCode(stock, code, market)) continue;
    // The typed path keeps the five-stock limit as the button does.
    choice_.Add(stock);
    input_->clear();
    ShowChosen();
    return;
  }
}

void CDialogOverlap::OnRemove() {
  choice_.Remove(chosen_->currentRow());
  ShowChosen();
}

void CDialogOverlap::OnRemoveAll() {
  choice_.Clear();
  ShowChosen();
}

void CDialogOverlap::OnSaveOverlays() {
  if (!choice_.Save(file_, mainStock_.key.code)) return;
  accept();
}
