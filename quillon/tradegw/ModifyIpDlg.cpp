/*
 * Edits one trade site in a small form. The constructor fills the fields from the given site or
 * for a new one, and accept checks them and builds the record that the caller reads through Site()
 * after OK.
 */
#include "quillon/tradegw/ModifyIpDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/tradegw/DialogParts.h"
#include "quillon/tradegw/TradeLoginStore.h"

namespace tradegw {

CModifyIpDlg::CModifyIpDlg(const TradeEntryRecord* site, QWidget* parent) : QDialog(parent) {
  setWindowTitle(site ? "修改主站" : "增加主站");
  name_ = SettingsEdit(378, 511, this);
  host_ = SettingsEdit(379, 511, this);
  port_ = SettingsEdit(1049, 5, this);
  prompt_ = platform::MakeControl<QLabel>(this, 380);
  auto* form = new QFormLayout(this);
  form->addRow("名称", name_);
  form->addRow("地址", host_);
  form->addRow("端口", port_);
  form->addRow(prompt_);
  form->addRow(platform::MakeOkCancelButtons(this, QStringLiteral("确认(&Y)"), QStringLiteral("取消(&N)")));
  // The edit fields on their own light background with black text.
  setStyleSheet("QLineEdit { background: rgb(237,236,224); color: black; }");
  // In add mode Site() stays zeroed until the input is accepted.
  if (site == nullptr) {
    port_->setText("80");
    name_->setFocus();
    return;
  }
  // The record is copied and the pointer not kept; after a cancel Site() still returns these
  // values.
  site_ = *site;
  name_->setText(QString::fromStdString(EntryName(*site)));
  host_->setText(QString::fromStdString(EntryHost(*site)));
  port_->setText(QString::number(site->port));
  host_->setFocus();
}

void CModifyIpDlg::accept() {
  const std::string name = name_->text().toStdString();
  const std::string host = host_->text().toStdString();
  const std::string port = port_->text().toStdString();
  // Returning without QDialog::accept keeps the dialog open, with the focus on the first field at
  // fault.
  if (const auto message = CheckSiteInput(name, host, port)) {
    prompt_->setText(QString::fromStdString(*message));
    (name.empty() ? name_ : host.empty() ? host_ : port_)->setFocus();
    return;
  }
  // std::stoi throws on text that is no number, so the check must come first.
  site_ = MakeTradeEntry(name, host, std::stoi(port));
  QDialog::accept();
}

}  // namespace tradegw
