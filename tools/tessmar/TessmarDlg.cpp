/*
 * Builds the branch and provider dialog, seeds the registry while it is being constructed, and on
 * OK writes the table row that the user picked. The list's row number doubles as the index into
 * SiteTable(), and the checked radio's id picks the quote site within that row. Opening and OK
 * each record whether their writes succeeded, which Complete() combines. Both report a refusal
 * through TellWriteFailed(), so they share one flag that keeps the message from appearing twice.
 */
#include "tools/tessmar/TessmarDlg.h"

#include "platform/qt/MessageBox.h"

#include <QAction>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CTessmarDlg::CTessmarDlg(tessmar::TessmarMode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint),
      mode_(mode),
      providers_(new QButtonGroup(this)),
      siteList_(new QListWidget(this)) {
  setWindowTitle(QStringLiteral("选择营业部"));
  auto* prompt = new QLabel(
      QStringLiteral("为了让您登录最优的行情服务器和交易服务器，请选择您开户的营业部与互联网服务提供商："),
      this);
  prompt->setWordWrap(true);

  auto* telecom = new QRadioButton(QStringLiteral("电信"), this);
  auto* netcom = new QRadioButton(QStringLiteral("网通"), this);
  telecom->setProperty("ctrlId", IDC_TELECOM);
  netcom->setProperty("ctrlId", IDC_NETCOM);
  // These ids are what Provider() returns and match the order of quoteSite: for the third row, {1,
  // 2}, id 0 means site 1 and id 1 means site 2.
  providers_->addButton(telecom, 0);
  providers_->addButton(netcom, 1);
  // One radio is checked from the start and the group is exclusive, so checkedId() does not return
  // -1.
  providers_->button(mode == tessmar::kModeW ? 1 : 0)->setChecked(true);

  siteList_->setProperty("ctrlId", IDC_SITE_LIST);
  siteList_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  ok->setProperty("ctrlId", 1);
  cancel->setProperty("ctrlId", 2);
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &CTessmarDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CTessmarDlg::reject);

  auto* radios = new QHBoxLayout;
  radios->addWidget(telecom);
  radios->addWidget(netcom);
  radios->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addLayout(radios);
  layout->addWidget(siteList_);
  layout->addWidget(buttons);

  auto* about = new QAction(QStringLiteral("关于 Tessmar(&A)..."), this);
  connect(about, &QAction::triggered, this, &CTessmarDlg::ShowAbout);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  addAction(about);

  // Runs last because it fills siteList_ and may show message boxes with this dialog as their
  // parent.
  OnInitDialog();
}

void CTessmarDlg::ShowAbout() {
  QDialog box(this);
  box.setWindowTitle(QStringLiteral("关于 Tessmar"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
  connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(new QLabel(QStringLiteral("Tessmar 1.0 版"), &box));
  layout->addWidget(buttons);
  box.exec();
}

int CTessmarDlg::Provider() const { return providers_->checkedId(); }

void CTessmarDlg::OnInitDialog() {
  // The import's messages belong to this dialog; its "Write key error!"
  // tells the registry's refusal.
  const int imported =
      tessmar::ImportSiteRegistry([this](const std::string& text, const std::string& title) {
        // Once set, the flag stays set. An import that fails with other words leaves it false, so
        // TellWriteFailed() still speaks below.
        toldWriteFailed_ = toldWriteFailed_ || text == brevane::kWriteKeyError;
        platform::MessageBox(this, text, title);
      });
  FillSiteList();
  // Kept in its own variable so that the mode's flag is written even when the import failed;
  // inside the && below it would be skipped.
  const bool flagged = tessmar::WriteTrojCheckVersion(mode_);
  seeded_ = imported == 0 && flagged;
  if (!seeded_) TellWriteFailed();
}

// A registry that refuses the writes is told once a run, in the import's
// words: when it refuses again, the user knows already.
void CTessmarDlg::TellWriteFailed() {
  if (toldWriteFailed_) return;
  toldWriteFailed_ = true;
  platform::MessageBox(this, brevane::kWriteKeyError, " ");
}

void CTessmarDlg::FillSiteList() {
  siteList_->clear();
  // Rows must stay in table order, since accept() uses the list row as table index.
  for (const tessmar::SiteTableRow& row : tessmar::SiteTable()) {
    siteList_->addItem(QString::fromUtf8(row.name));
  }
  siteList_->setFocus();
  siteList_->setCurrentRow(0);
}

void CTessmarDlg::accept() {
  const int row = siteList_->currentRow();
  const auto table = tessmar::SiteTable();
  if (row >= 0 && static_cast<size_t>(row) < table.size()) {
    const tessmar::SiteTableRow& chosen = table[static_cast<size_t>(row)];
    // The branch is written only after the quote site was taken. Each OK sets the result anew, so
    // a later success clears an earlier refusal.
    choiceWritten_ = tessmar::WriteQuoteSiteChoice(chosen, Provider()) && tessmar::WriteBrokerInfo(chosen);
    if (!choiceWritten_) {
      TellWriteFailed();
      // Returning before QDialog::accept() is what keeps the dialog open for another try.
      return;
    }
  }
  QDialog::accept();
}
