/*
 * Lets the user put a set of stocks into one of their own blocks, and create or delete such blocks
 * on the way. The constructor copies the stocks, builds the controls and fills the icon list from
 * the block file. The handlers then take the chosen icon's text as the section name and work
 * through the one CUserStocks object, whose current section is therefore whatever the last handler
 * set. Two flags record whether the block list changed and whether stocks were added.
 */
#include "quillon/market/settings/ui/Add2SelStksDlg.h"

#include "platform/Ascii.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/uikit/InputDlg.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Copies the stocks, so the caller's array need not outlive the constructor; a negative count is
// taken as 0 and gives an empty copy.
CAdd2SelStksDlg::CAdd2SelStksDlg(const StockEntry31* stocks, int count, std::string programFolder,
                                 const MarketDirectory& directory, QWidget* parent)
    : QDialog(parent),
      m_Stocks(stocks, stocks + std::max(count, 0)),
      m_UserStocks(std::move(programFolder), directory) {
  setWindowTitle(QString::fromUtf8("加入到自选股"));
  m_List = platform::MakeControl<QListWidget>(this, IDC_LIST);

  auto* buttons = new QVBoxLayout;
  QPushButton* ok = platform::AddButton(this, buttons, "确定(&0)", 1);
  QPushButton* add = platform::AddButton(this, buttons, "新建自选(&N)", IDC_ADD);
  QPushButton* remove = platform::AddButton(this, buttons, "删除自选(&D)", IDC_DELETE);
  QPushButton* cancel = platform::AddButton(this, buttons, "取消(&C)", 2);
  buttons->addStretch();
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &CAdd2SelStksDlg::OnOK);
  connect(add, &QPushButton::clicked, this, &CAdd2SelStksDlg::OnAdd);
  connect(remove, &QPushButton::clicked, this, &CAdd2SelStksDlg::OnDelete);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* layout = new QHBoxLayout(this);
  layout->addWidget(m_List, 1);
  layout->addLayout(buttons);
  // Must come after m_List is created, since it configures and fills that control.
  OnInitDialog();
}

// The blocks as large icons, one selected at a time, in the reverse order
// of the file.
void CAdd2SelStksDlg::OnInitDialog() {
  m_List->setViewMode(QListView::IconMode);
  m_List->setIconSize(QSize(32, 32));
  m_List->setSelectionMode(QAbstractItemView::SingleSelection);
  m_List->setMovement(QListView::Static);
  m_List->setResizeMode(QListView::Adjust);
  if (!m_UserStocks.Open(kUserListUserBlocks)) return;
  std::vector<std::string> names;
  m_UserStocks.GetBlockNames(names);
  const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
  // Inserting at row 0 pushes earlier names down: A, B, C in the file shows as C, B, A.
  for (const std::string& name : names) m_List->insertItem(0, new QListWidgetItem(icon, QString::fromStdString(name)));
}

// On cancel, returns false and leaves name untouched.
bool CAdd2SelStksDlg::AskBlockName(std::string& name) {
  CInputDlg input(this);
  if (input.exec() != QDialog::Accepted) return false;
  name = input.GetText();
  return true;
}

void CAdd2SelStksDlg::OnAdd() {
  std::string name;
  if (!AskBlockName(name)) return;
  // Trimming comes before the checks, so a name of blanks alone counts as empty and " A " is
  // compared as "A".
  name = std::string(platform::TrimAscii(name));
  if (!IsValidBlockName(name)) {
    platform::MessageBox(this, "名称不能为空, 也不能含有 [ ] ; = 或换行", {}, platform::MB_ICONINFORMATION);
    return;
  }
  std::vector<std::string> names;
  m_UserStocks.GetBlockNames(names);
  if (std::find(names.begin(), names.end(), name) != names.end()) {
    platform::MessageBox(this, name + "已经存在", {}, platform::MB_ICONINFORMATION);
    return;
  }
  // The block reaches the file with its first stocks.
  m_UserStocks.SetSectionName(name);
  m_List->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_DirIcon), QString::fromStdString(name)));
  m_bBlockListChanged = true;
}

QListWidgetItem* CAdd2SelStksDlg::ChosenBlock() {
  QListWidgetItem* item = m_List->currentItem();
  // Qt can keep a current item that is not selected, so both are required.
  if (item && item->isSelected()) return item;
  platform::MessageBox(this, "请选择自选股类!", "提醒:", platform::MB_ICONINFORMATION);
  return nullptr;
}

void CAdd2SelStksDlg::OnDelete() {
  QListWidgetItem* item = ChosenBlock();
  if (!item) return;
  if (platform::MessageBox(this, "确定要删除此自选股类?", "请确定:", platform::MB_ICONWARNING | platform::MB_OKCANCEL) !=
      platform::IDOK) {
    return;
  }
  // DeleteSection works on the current section, so the chosen block has to be loaded first.
  if (!m_UserStocks.LoadSection(item->text().toStdString())) return;
  if (!m_UserStocks.DeleteSection()) {
    platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, platform::MB_ICONERROR);
    return;
  }
  // Deleting a QListWidgetItem also takes it out of its list. This waits until the file is
  // written, so a failed delete keeps its icon.
  delete item;
  m_bBlockListChanged = true;
}

void CAdd2SelStksDlg::OnOK() {
  QListWidgetItem* item = ChosenBlock();
  if (!item) return;
  if (m_UserStocks.LoadSection(item->text().toStdString())) {
    switch (m_UserStocks.AddStocks(m_Stocks.data(), static_cast<int>(m_Stocks.size()))) {
      case CUserStocks::AddResult::kAdded: m_bStocksAdded = true; break;
      // Nothing new was added, so the dialog still closes but m_bStocksAdded is left as it was.
      case CUserStocks::AddResult::kAllListed:
      case CUserStocks::AddResult::kNoList: break;
      case CUserStocks::AddResult::kSaveFailed:
        // The dialog stays open on the chosen block for another try.
        platform::MessageBox(this, CUserStocks::kSaveFailedText, {}, platform::MB_ICONWARNING);
        return;
    }
  }
  accept();
}
