/*
 * Keeps a working copy of the trade sites with the chosen index and the automatic flag, which the
 * caller reads back through the accessors. Each change to the list goes through Refill, which
 * shows one row per entry in the order of sites_, so a row number is also an index into sites_.
 * Changing or removing first passes OwnSelectedRow, which turns built-in entries away.
 */
#include "client/login/TradeServerPage.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "client/login/LoginSettings.h"
#include "client/login/ModifyIpDlg.h"
#include "client/shell/SelectHqMenu.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

// The range check on selected reads sites_, so sites_ must stay declared before selected_. With
// three sites, a selected of 3 or -1 becomes 0; an empty list gives 0 too, so the index alone does
// not prove that an entry exists.
CTradeServerPage::CTradeServerPage(std::vector<TradeEntryRecord> list, int selected, bool automatic, bool fixed,
                                   QWidget* parent)
    : CEditListPage(parent),
      sites_(std::move(list)),
      selected_(selected >= 0 && static_cast<size_t>(selected) < sites_.size() ? selected : 0),
      automatic_(automatic),
      auto_(new QRadioButton(QStringLiteral("自动选择(推荐)"), this)),
      manual_(new QRadioButton(QStringLiteral("手动设置"), this)) {
  platform::SetControlId(auto_, 1184);
  platform::SetControlId(manual_, 1397);
  layout_->insertWidget(0, new QLabel(QStringLiteral("自动选择是系统自动选择入口，手动设置是\n用户选择指定入口。"), this));
  layout_->insertWidget(1, auto_);
  layout_->insertWidget(2, manual_);
  auto_->setEnabled(!fixed);
  manual_->setEnabled(!fixed);
  (automatic_ ? auto_ : manual_)->setChecked(true);
  // clicked comes from the user and not from setChecked, so the starting choice does not run
  // SetAutomatic; the constructor calls it itself at the end.
  connect(auto_, &QRadioButton::clicked, this, [this] { SetAutomatic(true); });
  connect(manual_, &QRadioButton::clicked, this, [this] { SetAutomatic(false); });
  // The order pages' quote site, stored at once; the login connects to it
  // afterwards, so nothing is reconnected here.
  auto* quoteSite = new QPushButton(QStringLiteral("选择行情站点"), this);
  platform::SetControlId(quoteSite, 1208);
  layout_->addWidget(quoteSite, 0, Qt::AlignLeft);
  connect(quoteSite, &QPushButton::clicked, this, [this] { shell::ChooseQuoteSite(this); });
  Refill();
  SetAutomatic(automatic_);
}

void CTradeServerPage::SetAutomatic(bool automatic) {
  automatic_ = automatic;
  list_->setVisible(!automatic);
  list_->setEnabled(!automatic);
  for (QPushButton* button : buttons_) {
    button->setVisible(!automatic);
    button->setEnabled(!automatic);
  }
}

void CTradeServerPage::Refill() {
  std::vector<std::string> rows;
  for (const TradeEntryRecord& entry : sites_) rows.push_back(TradeServerLine(entry));
  ShowRows(rows, selected_);
}

int CTradeServerPage::OwnSelectedRow(const char* builtInText) {
  const int row = SelectedRow();
  // No selection ends here without a message; only a built-in entry is explained to the user.
  if (row < 0 || static_cast<size_t>(row) >= sites_.size()) return -1;
  if (sites_[static_cast<size_t>(row)].builtIn) {
    platform::MessageBox(this, builtInText, "提示");
    return -1;
  }
  return row;
}

void CTradeServerPage::OnAdd() {
  if (CModifyIpDlg(sites_, selected_, CModifyIpDlg::kAdd, this).exec() == QDialog::Accepted) Refill();
}

void CTradeServerPage::OnModify() {
  const int row = OwnSelectedRow("系统默认的服务器站点不能修改");
  if (row < 0) return;
  selected_ = row;
  if (CModifyIpDlg(sites_, selected_, CModifyIpDlg::kModify, this).exec() == QDialog::Accepted) Refill();
}

void CTradeServerPage::OnRemove() {
  const int row = OwnSelectedRow("系统默认的服务器站点不能删除");
  if (row < 0) return;
  sites_.erase(sites_.begin() + row);
  // The size passed is the one after the erase. The lower bound of 0 keeps a negative result out
  // of selected_, as in the constructor.
  selected_ = std::max(0, SelectionAfterRemoval(row, static_cast<int>(sites_.size())));
  Refill();
}
