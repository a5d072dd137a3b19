/*
 * Lets the user edit an indicator's parameters in a block of rows, and maps the four buttons to
 * operations on that block. Both accepting paths check the ranges first, then store the values as
 * current; saving also copies them into the formula's defaults and writes the file. Without a
 * found formula there are no rows, and every path has to allow for that.
 */
#include "quillon/formutools/ParamOptDlg.h"

#include "platform/qt/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/formutools/DlgScrollable.h"
#include "quillon/formutools/FormuSave.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace Formuate {

CParamOptDlg::CParamOptDlg(CFormuEngine& engine, std::string name, QWidget* parent)
    : QDialog(parent), engine_(engine), name_(std::move(name)) {
  setWindowTitle(QStringLiteral("参数调整"));
  auto* nameLabel = platform::MakeControl<QLabel>(this, IDC_NAME, QString::fromStdString(name_));
  auto* head = new QHBoxLayout;
  head->addWidget(new QLabel(QStringLiteral("公式名称："), this));
  head->addWidget(nameLabel, 1);

  struct Button {
    const char* text;
    int id;
    void (CParamOptDlg::*slot)();
  };
  // An id of 0 means that the button gets no control id. accept and reject are virtual, so these
  // pointers reach the overrides.
  const Button buttons[] = {{"确定", 0, &CParamOptDlg::accept},
                            {"取消", 0, &CParamOptDlg::reject},
                            {"恢复默认", IDC_RESTORE, &CParamOptDlg::OnRestoreDefaults},
                            {"保存参数", IDC_SAVE, &CParamOptDlg::OnSaveParams}};
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    if (b.id != 0) platform::SetControlId(button, b.id);
    // Push buttons in a QDialog are auto-default; left so, Enter in a value edit would press one
    // of them.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, b.slot);
    row->addWidget(button);
  }

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  // The summary is copied at once: the engine's lookup buffer is shared.
  if (const FormuSummary* summary = engine_.FindFormuInfo(1, name_)) {
    rows_ = new CDlgScrollable(*summary, this);
    rows_->SetupRows();
    layout->addWidget(rows_, 1);
  } else {
    layout->addStretch(1);
  }
  layout->addLayout(row);
  resize(520, 340);
}

// Needs rows_ to be set, which both callers check first. A negative row number means that all
// values fit.
bool CParamOptDlg::ValuesInRange() {
  const int row = rows_->FirstRowOutOfRange();
  if (row < 0) return true;
  platform::MessageBox(this, rows_->RangeMessage(row).toStdString(), {}, platform::MB_OK | platform::MB_ICONWARNING);
  rows_->FocusRow(row);
  return false;
}

void CParamOptDlg::accept() {
  if (!rows_) {
    reject();
    return;
  }
  if (!ValuesInRange()) return;
  rows_->StoreValues();
  QDialog::accept();
}

void CParamOptDlg::reject() {
  // Escape and the window's close button also end here, so they put the start values back just as
  // the cancel button does.
  if (rows_) rows_->RestoreStartValues();
  QDialog::reject();
}

void CParamOptDlg::OnRestoreDefaults() {
  if (rows_) rows_->RestoreDefaults();
}

void CParamOptDlg::OnSaveParams() {
  if (!rows_) {
    reject();
    return;
  }
  if (!ValuesInRange()) return;
  rows_->StoreValues();
  if (CFormu* formula = engine_.FindFormu(1, name_)) {
    // Rows and parameters are paired by index, so the smaller count keeps both accesses in bounds.
    const int count = std::min<int>(rows_->GetRowCount(), static_cast<int>(formula->params.size()));
    std::vector<float> former(static_cast<size_t>(count));
    for (size_t k = 0; k < former.size(); ++k) {
      // The old default is kept before it is overwritten, for the undo below: if 9 was replaced by
      // 7 and the write fails, the parameter gets its 9 back.
      former[k] = formula->params[k]->defaultValue;
      formula->params[k]->defaultValue = rows_->GetValue(static_cast<int>(k));
    }
    CFormuManage& store = engine_.GetFormuManage();
    store.MarkModified();
    // A file that cannot be written takes nothing: the defaults stay as
    // the file has them, and the dialog stays open with the values typed.
    if (!SaveFormuFile(this, store)) {
      for (size_t k = 0; k < former.size(); ++k) formula->params[k]->defaultValue = former[k];
      return;
    }
  }
  QDialog::accept();
}

}  // namespace Formuate
