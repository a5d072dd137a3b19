#include "quillon/shell/StockSelectDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/qt/FindControl.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/shell/DataDownload.h"

namespace shell {

CStockSelectDlg::CStockSelectDlg(const MarketDirectory& directory, QWidget* parent) : QDialog(parent) {
  setWindowTitle("选择股票");
  input_ = new QLineEdit;
  platform::SetControlId(input_, 1000);
  list_ = new QListWidget;
  platform::SetControlId(list_, 1001);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    for (int t = 0; const StockTable* table = market->GetStockTableAt(t); ++t)
      for (const StockEntry31& stock : table->GetStocks())
        list_->addItem(QString::fromStdString(CDataDownload::StockRowText(stock)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("输入选择框:(回车选择)"));
  layout->addWidget(input_);
  layout->addWidget(list_);
  layout->addWidget(buttons);
  connect(input_, &QLineEdit::textChanged, this, &CStockSelectDlg::Filter);
  connect(buttons, &QDialogButtonBox::accepted, this, &CStockSelectDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CStockSelectDlg::reject);
}

void CStockSelectDlg::Filter(const QString& typed) {
  for (int i = 0; i < list_->count(); ++i) {
    QListWidgetItem* item = list_->item(i);
    item->setHidden(!typed.isEmpty() && !item->text().contains(typed, Qt::CaseInsensitive));
  }
}

void CStockSelectDlg::accept() {
  chosen_.clear();
  for (const QListWidgetItem* item : list_->selectedItems())
    if (!item->isHidden()) chosen_.push_back(item->text().toStdString());
  QDialog::accept();
}

}  // namespace shell
