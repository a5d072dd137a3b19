#include "quillon/uikit/BaseUIOptDlg.h"

#include "platform/qt/FindControl.h"
#include "quillon/uikit/FontColor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <vector>

CBaseUIOptDlg::CBaseUIOptDlg(int dialogId, QWidget* view, QWidget* parent)
    : QWidget(parent), dialogId_(dialogId), view_(view) {
  auto* row = new QHBoxLayout;
  schemes_ = new QComboBox(this);
  platform::SetControlId(schemes_, IDC_SCHEME);
  auto* saveAs = new QPushButton(QStringLiteral("另保存为"), this);
  platform::SetControlId(saveAs, IDC_SAVE_AS);
  auto* remove = new QPushButton(QStringLiteral("删除"), this);
  platform::SetControlId(remove, IDC_DELETE);
  row->addWidget(schemes_, 1);
  row->addWidget(saveAs);
  row->addWidget(remove);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  connect(schemes_, &QComboBox::activated, this, [this] { OnSchemeChange(); });
  connect(saveAs, &QPushButton::clicked, this, [this] { OnSaveAs(); });
  connect(remove, &QPushButton::clicked, this, [this] { OnDelete(); });
}

void CBaseUIOptDlg::FillSchemes() {
  schemes_->clear();
  std::vector<std::string> names{kBuiltinSchemeName};
  ListSchemes(names);
  for (const std::string& name : names) schemes_->addItem(QString::fromStdString(name));
  const QString current = QString::fromStdString(GetCurrentSchemeName());
  if (schemes_->findText(current) < 0) schemes_->addItem(current);
  schemes_->setCurrentIndex(schemes_->findText(current));
}

void CBaseUIOptDlg::OnInitDialog() { FillSchemes(); }

void CBaseUIOptDlg::ApplyChanges() {
  CacheSchemeColors();
  // Changing the built-in scheme makes a temporary one.
  if (schemes_->currentText() == QString::fromUtf8(kBuiltinSchemeName)) {
    const QString temporary = QString::fromUtf8(kTemporarySchemeName);
    if (schemes_->findText(temporary) < 0) schemes_->addItem(temporary);
    schemes_->setCurrentIndex(schemes_->findText(temporary));
  }
  modified_ = true;
  if (view_) view_->update();
}

void CBaseUIOptDlg::OnSchemeChange() {
  if (!SelectColorScheme(schemes_->currentText().toStdString())) return;
  CacheSchemeColors();
  LoadSettings();
  if (view_) view_->update();
}

bool CBaseUIOptDlg::AskSchemeName(std::string& name) {
  bool accepted = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("另保存为"), QString(), QLineEdit::Normal,
                                             QString(), &accepted);
  name = text.toStdString();
  return accepted;
}

void CBaseUIOptDlg::OnSaveAs() {
  std::string name;
  if (!AskSchemeName(name) || !SaveColorScheme(name)) return;
  FillSchemes();
}

void CBaseUIOptDlg::OnDelete() {
  const std::string name = schemes_->currentText().toStdString();
  // The built-in scheme has no file; other names never leave the folder.
  if (name == kBuiltinSchemeName || !IsValidSchemeName(name)) return;
  QFile::remove(QString::fromStdString(GetSchemeFilePath(name)));
  FillSchemes();
}

COptPropSheet::COptPropSheet(const std::string& caption, QWidget* owner) : QDialog(owner) {
  setWindowTitle(QString::fromStdString(caption));
  setModal(false);
  setAttribute(Qt::WA_DeleteOnClose);
  pages_ = new QTabWidget(this);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
  const auto applyAll = [this] {
    for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->ApplyChanges();
  };
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, applyAll);
  connect(buttons, &QDialogButtonBox::accepted, this, [this, applyAll] {
    applyAll();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

COptPropSheet::~COptPropSheet() {
  if (closed_) closed_();
}

void COptPropSheet::AddPage(CBaseUIOptDlg* page, const std::string& title) {
  pages_->addTab(page, QString::fromStdString(title));
  page->OnInitDialog();
}

int COptPropSheet::GetPageCount() const { return pages_->count(); }

CBaseUIOptDlg* COptPropSheet::GetPage(int index) const {
  return qobject_cast<CBaseUIOptDlg*>(pages_->widget(index));
}
