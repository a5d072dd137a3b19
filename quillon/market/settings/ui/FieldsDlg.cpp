/*
 * Provides the frame for dialogs that edit one record: a form that derived constructors fill row
 * by row, with the two buttons below it. OK is routed to the derived OnOK, which decides whether
 * to accept. The address check is shared so that derived dialogs refuse bad input with the same
 * message.
 */
#include "quillon/market/settings/ui/FieldsDlg.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/market/settings/SiteAddress.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QVBoxLayout>

CFieldsDlg::CFieldsDlg(const char* caption, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(caption));
  m_Form = new QFormLayout;
  QDialogButtonBox* buttons =
      platform::MakeOkCancelButtons(this, QString::fromUtf8("确定(&O)"), QString::fromUtf8("取消(C)"), [this] { OnOK(); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(m_Form);
  layout->addWidget(buttons);
}

// OnInitDialog is pure virtual and cannot be called from this constructor. Waiting for the first
// show also gives the caller time to fill the members; the flag keeps a later show from
// overwriting the boxes.
void CFieldsDlg::showEvent(QShowEvent* event) {
  if (!m_bInitialised) {
    m_bInitialised = true;
    OnInitDialog();
  }
  QDialog::showEvent(event);
}

QLineEdit* CFieldsDlg::AddEdit(const char* label, int id) {
  auto* edit = new QLineEdit(this);
  AddRow(label, edit);
  platform::SetControlId(edit, id);
  return edit;
}

QLineEdit* CFieldsDlg::AddPortEdit(const char* label, int id) {
  QLineEdit* edit = AddEdit(label, id);
  // The edit box owns the validator, so both are freed together.
  edit->setValidator(new QIntValidator(0, 65535, edit));
  return edit;
}

void CFieldsDlg::AddRow(const char* label, QWidget* field) { m_Form->addRow(QString::fromUtf8(label), field); }

bool CFieldsDlg::CheckAddress(const std::string& host, int port) {
  if (IsValidSiteHost(host) && IsValidSitePort(port)) return true;
  platform::MessageBox(this, kBadAddressText, "输入出错", platform::MB_ICONERROR);
  return false;
}
