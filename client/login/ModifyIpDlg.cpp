/*
 * Edits one trade site in a list that belongs to the caller. The dialog keeps references to the
 * list and to the selected index, so both must outlive it, and it changes them only in accept(),
 * after all three fields are filled. A refused entry returns without QDialog::accept(), which
 * keeps the dialog open with the input intact.
 */
#include "client/login/ModifyIpDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "client/login/LoginSettings.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

// Five digits are enough for the highest port number, 65535.
constexpr int kMaxPortLength = 5;

}  // namespace

CModifyIpDlg::CModifyIpDlg(std::vector<TradeEntryRecord>& list, int& selected, Mode mode, QWidget* parent)
    : QDialog(parent),
      list_(list),
      selected_(selected),
      mode_(mode),
      name_(new QLineEdit(this)),
      host_(new QLineEdit(this)),
      port_(new QLineEdit(this)),
      message_(new QLabel(this)) {
  setWindowTitle(mode == kAdd ? QStringLiteral("增加主站") : QStringLiteral("修改主站"));
  port_->setMaxLength(kMaxPortLength);
  // The pattern also matches an empty text, so accept() has to test for a missing port itself.
  port_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
  message_->setStyleSheet(QStringLiteral("color: rgb(168, 4, 77)"));
  for (QLineEdit* field : {name_, host_, port_}) {
    field->setStyleSheet(QStringLiteral("background: rgb(237, 235, 224); color: black"));
  }
  // A negative selection turns into a huge unsigned index, so the one comparison with size() rules
  // out both ends.
  const auto index = static_cast<size_t>(selected_);
  if (mode == kModify && index < list_.size()) {
    name_->setText(QString::fromStdString(EntryName(list_[index])));
    host_->setText(QString::fromStdString(EntryHost(list_[index])));
    port_->setText(QString::number(list_[index].port));
  } else {
    port_->setText(QStringLiteral("80"));
  }
  auto* buttons = platform::MakeOkCancelButtons(this, QStringLiteral("确认(&Y)"), QStringLiteral("取消(&N)"));
  platform::SetControlIds({{name_, 1059}, {host_, 1065}, {port_, 1066}, {message_, 1322}});
  auto* layout = new QFormLayout(this);
  layout->addRow(QStringLiteral("主站名称"), name_);
  layout->addRow(QStringLiteral("主站地址"), host_);
  layout->addRow(QStringLiteral("端口号"), port_);
  layout->addRow(message_);
  layout->addRow(buttons);
  (mode == kAdd ? name_ : host_)->setFocus();
}

void CModifyIpDlg::Refuse(const QString& text, QLineEdit* field) {
  message_->setText(text);
  field->setFocus();
}

void CModifyIpDlg::accept() {
  if (name_->text().isEmpty()) return Refuse(QStringLiteral("请输入主站名称"), name_);
  if (host_->text().isEmpty()) return Refuse(QStringLiteral("请输入主站地址"), host_);
  if (port_->text().isEmpty()) return Refuse(QStringLiteral("请输入端口号"), port_);
  const TradeEntryRecord entry =
      MakeTradeEntry(name_->text().toStdString(), host_->text().toStdString(), port_->text().toInt());
  if (mode_ == kModify) {
    // When the selection fits no entry, the dialog still ends with OK but changes nothing.
    if (static_cast<size_t>(selected_) < list_.size()) list_[static_cast<size_t>(selected_)] = entry;
    QDialog::accept();
    return;
  }
  // Counts only the user's own sites, not the whole list. At the limit the dialog stays open and
  // the list is unchanged.
  if (OwnSiteCount(list_) >= kMaxOwnTradeSites) {
    platform::MessageBox(this, "最多可以设置" + std::to_string(kMaxOwnTradeSites) + "个主站地址!");
    return;
  }
  list_.push_back(entry);
  selected_ = static_cast<int>(list_.size()) - 1;
  QDialog::accept();
}
