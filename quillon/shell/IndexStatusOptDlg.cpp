/*
 * Runs the dialog that edits the stocks of the two monitor-bar rows. LoadRow fills the chosen list
 * from the row's market and its block in the settings file, and OnSave writes the list back as
 * "market,code" entries. The Save button's enabled state doubles as the "list has changed" flag:
 * adding a stock sets it, loading clears it, and SelectRow reads it both to offer a save and to
 * learn whether that save took.
 */
#include "quillon/shell/IndexStatusOptDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/settings/UserStocks.h"
#include "quillon/uikit/DragListBoxEx.h"

namespace shell {

namespace {

constexpr char kConfigFolder[] = "\\config\\";
constexpr char kConfigFile[] = "config.ini";
// Used both as labels in the box and as section names in the settings file, so changing a text
// here also changes which block is read and written.
constexpr const char* kRowNames[] = {"第1栏", "第2栏"};

}  // namespace

CIndexStatusOptDlg::CIndexStatusOptDlg(std::string programFolder, const MarketDirectory& directory,
                                       QWidget* parent)
    : CStockSelectDlg(directory, programFolder, parent, IDD),
      programFolder_(std::move(programFolder)),
      directory_(directory) {
  setWindowTitle(QString::fromUtf8("监视栏设置"));
  rowBox_ = platform::MakeControl<QComboBox>(this, IDC_ROW);
  for (const char* name : kRowNames) rowBox_->addItem(QString::fromUtf8(name));
  extra_->addWidget(new QLabel(QString::fromUtf8("状态栏位置:"), this), 0, 0);
  extra_->addWidget(rowBox_, 1, 0);
  extra_->setRowStretch(2, 1);
  // Saving and leaving are this dialog's ends: Save stores the row, Exit
  // closes.
  save_->show();
  confirm_->hide();
  cancel_->setText(QString::fromUtf8("退出(&X)"));

  // The row is loaded before the signal is connected: filling the box already moves its current
  // index to 0, which would otherwise run SelectRow during construction.
  LoadRow(0);
  connect(rowBox_, &QComboBox::currentIndexChanged, this, &CIndexStatusOptDlg::SelectRow);
}

void CIndexStatusOptDlg::AddChosenStock(const StockEntry31& stock) {
  AddStocks({stock});
  EnableSave(true);
}

void CIndexStatusOptDlg::ShowChosen() {
  CStockSelectDlg::ShowChosen();
  if (marketLeads_ && chosen_->count() > 0) chosen_->SetItemMovable(0, false);
}

// The box already shows the new row here, while row_ still names the old one, so OnSave writes the
// edits to the row they belong to. Answering no drops them, because LoadRow refills the list.
void CIndexStatusOptDlg::SelectRow(int row) {
  if (IsSaveEnabled() &&
      platform::MessageBox("是否保存数据?", {}, platform::MB_ICONQUESTION | platform::MB_YESNO) == platform::IDYES) {
    OnSave();
    // A save that did not take leaves Save enabled: the row and its edits
    // stay on show rather than give way to the other row.
    if (IsSaveEnabled()) {
      // Without the blocker, putting the box back would call SelectRow again and repeat the
      // question.
      const QSignalBlocker quiet(rowBox_);
      rowBox_->setCurrentIndex(row_);
      return;
    }
  }
  LoadRow(row);
}

void CIndexStatusOptDlg::LoadRow(int row) {
  // Anything but 1 becomes 0, so an index of -1 from the box cannot reach kRowNames.
  row_ = row == 1 ? 1 : 0;
  picker_.ClearChosen();
  marketLeads_ = false;
  const MarketTable* market = directory_.GetMarket(row_);
  if (market && market->GetMarketEntry().key.code[0] != 0) {
    // The market's own stock leads the row and stays in place.
    marketLeads_ = true;
    AddStocks({market->GetMarketEntry()});
  }
  CUserStocks block(programFolder_, directory_);
  std::vector<StockEntry31> stocks;
  if (block.SetFile(kConfigFolder, kConfigFile) && block.LoadSection(kRowNames[row_])) {
    StockEntry31 stock;
    // The loop goes by count, so an entry that gives no stock is left out and the ones after it
    // are still read.
    for (int i = 0; i < block.GetCount(); ++i)
      if (block.GetNextStock(stock)) stocks.push_back(stock);
  }
  AddStocks(stocks);
  EnableSave(false);
}

void CIndexStatusOptDlg::OnSave() {
  std::vector<std::string> items = GetChosenItems();
  if (items.size() > kMaxSaved) {
    platform::MessageBox(kTooMany, QCoreApplication::applicationName().toStdString(), platform::MB_OK);
    items.resize(kMaxSaved);
  }
  std::vector<std::string> entries;
  for (const std::string& item : items) {
    // With "000001,Name,SH" the commas are at 6 and 11, giving code "000001", name "Name" and
    // market "SH". An item with fewer than two commas is skipped.
    const size_t first = item.find(',');
    const size_t second = first == std::string::npos ? first : item.find(',', first + 1);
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
    // A row the disk did not take stays chosen, with 保存 still on.
    if (!block.Save()) {
      platform::MessageBox("指数栏设置无法保存到config目录。", QCoreApplication::applicationName().toStdString(),
                           platform::MB_ICONERROR);
      return;
    }
  }
  saved_ = true;
  CStockSelectDlg::OnSave();
}

}  // namespace shell
