#include "quillon/shell/IndexStatusOptDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <cstring>

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/UserStocks.h"

namespace shell {

namespace {

constexpr char kConfigFolder[] = "\\config\\";
constexpr char kConfigFile[] = "config.ini";
constexpr const char* kRowNames[] = {"第1栏", "第2栏"};

std::string StockText(const char* field, size_t size) {
  return platform::AnsiToUtf8(std::string_view(field, strnlen(field, size)));
}

}  // namespace

CIndexStatusOptDlg::CIndexStatusOptDlg(std::string programFolder, const MarketDirectory& directory,
                                       QWidget* parent)
    : QDialog(parent), programFolder_(std::move(programFolder)), directory_(directory) {
  setWindowTitle("监视栏设置");
  rowBox_ = new QComboBox;
  rowBox_->setProperty("ctrlId", 1019);
  for (const char* name : kRowNames) rowBox_->addItem(name);
  chosenList_ = new QListWidget;
  chosenList_->setProperty("ctrlId", 1005);
  saveButton_ = new QPushButton("保存");
  saveButton_->setProperty("ctrlId", 1012);
  auto* exit = new QPushButton("退出");
  exit->setProperty("ctrlId", 1015);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("状态栏位置:"), 0, 0);
  layout->addWidget(rowBox_, 0, 1);
  layout->addWidget(chosenList_, 1, 0, 1, 2);
  layout->addWidget(saveButton_, 2, 0);
  layout->addWidget(exit, 2, 1);

  LoadRow(0);
  connect(rowBox_, &QComboBox::currentIndexChanged, this, &CIndexStatusOptDlg::SelectRow);
  connect(saveButton_, &QPushButton::clicked, this, &CIndexStatusOptDlg::Save);
  connect(exit, &QPushButton::clicked, this, &CIndexStatusOptDlg::reject);
}

void CIndexStatusOptDlg::AddChosenStock(const StockEntry31& stock) {
  const std::string item = StockText(stock.key.code, sizeof stock.key.code) + "," +
                           StockText(stock.name, sizeof stock.name) + "," + FormatMarketShortName(stock.key.market);
  chosenList_->addItem(QString::fromStdString(item));
  saveButton_->setEnabled(true);
}

std::vector<std::string> CIndexStatusOptDlg::GetChosenItems() const {
  std::vector<std::string> items;
  for (int i = 0; i < chosenList_->count(); ++i) items.push_back(chosenList_->item(i)->text().toStdString());
  return items;
}

void CIndexStatusOptDlg::SelectRow(int row) {
  if (saveButton_->isEnabled() && platform::MessageBox("是否保存数据?", {}, platform::MB_ICONQUESTION | platform::MB_YESNO) == platform::IDYES) Save();
  LoadRow(row);
}

void CIndexStatusOptDlg::LoadRow(int row) {
  row_ = row == 1 ? 1 : 0;
  chosenList_->clear();
  const MarketTable* market = directory_.GetMarket(row_);
  if (market && market->GetMarketEntry().key.code[0] != 0) {
    AddChosenStock(market->GetMarketEntry());
    // The market's own stock leads the row and stays in place.
    chosenList_->item(0)->setFlags(chosenList_->item(0)->flags() & ~Qt::ItemIsDragEnabled);
  }
  CUserStocks block(programFolder_, directory_);
  if (block.SetFile(kConfigFolder, kConfigFile) && block.LoadSection(kRowNames[row_])) {
    StockEntry31 stock;
    for (int i = 0; i < block.GetCount(); ++i)
      if (block.GetNextStock(stock)) AddChosenStock(stock);
  }
  saveButton_->setEnabled(false);
}

void CIndexStatusOptDlg::Save() {
  saved_ = true;
  std::vector<std::string> items = GetChosenItems();
  if (items.size() > kMaxSaved) {
    platform::MessageBox(kTooMany, QCoreApplication::applicationName().toStdString(), platform::MB_OK);
    items.resize(kMaxSaved);
  }
  std::vector<std::string> entries;
  for (const std::string& item : items) {
    const size_t first = item.find(',');
    const size_t second = item.find(',', first == std::string::npos ? first : first + 1);
    if (second == std::string::npos) continue;
    const std::string code = item.substr(0, first);
    const std::string name = item.substr(first + 1, second - first - 1);
    StockEntry31 stock;
    if (directory_.FindStockByName(stock, name, MarketIdFromShortName(item.substr(second + 1))))
      entries.push_back(std::to_string(stock.key.market) + "," + code);
  }
  CUserStocks block(programFolder_, directory_);
  if (block.SetFile(kConfigFolder, kConfigFile) && block.SetSectionName(kRowNames[row_])) {
    block.SetEntries(entries);
    block.Save();
  }
  saveButton_->setEnabled(false);
}

}  // namespace shell
