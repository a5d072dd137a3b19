#include "quillon/objects/TableOptDlg.h"

#include "platform/Profile.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/objects/Table.h"
#include "quillon/uikit/CheckDragListBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CTableOptDlg::CTableOptDlg(CFontColor& scheme, CTable* table, QWidget* view, QWidget* parent)
    : CTablePage(IDD, scheme, table, view, parent), list_(new CCheckDragListBox(this)) {
  platform::SetControlId(list_, IDC_LIST);
  auto* up = platform::MakeControl<QPushButton>(this, IDC_UP, QStringLiteral("上移(&U)"));
  auto* down = platform::MakeControl<QPushButton>(this, IDC_DOWN, QStringLiteral("下移(&D)"));
  auto* note = new QLabel(QStringLiteral("提示: 可以用鼠标上下拖动改变位置.\n\n如果需要隐藏指定列, 将其方框打勾去掉."), this);
  note->setWordWrap(true);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(up);
  buttons->addWidget(down);
  buttons->addWidget(note);
  buttons->addStretch();
  auto* row = new QHBoxLayout;
  row->addWidget(list_, 1);
  row->addLayout(buttons);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);

  connect(up, &QPushButton::clicked, this, &CTableOptDlg::OnUp);
  connect(down, &QPushButton::clicked, this, &CTableOptDlg::OnDown);
  connect(list_, &CCheckDragListBox::CheckToggled, this, [this] { OnCheckChange(); });
  connect(list_, &CCheckDragListBox::ItemMoved, this, [this] { OnOrderChange(); });
}

void CTableOptDlg::OnInitDialog() {
  list_->clear();
  CTable* table = GetTable();
  for (int i = 0; i < table->GetColumnCount(); ++i) {
    const CGridColProp* column = table->GetColumn(i);
    const unsigned flags = column->GetFlags();
    if (flags & kColNotSaved) continue;
    list_->AddString(QString::fromStdString(column->GetCaption()), (flags & kColShown) != 0);
    list_->SetItemMovable(list_->count() - 1, (flags & (kColMovable | kColPosNumber)) == kColMovable);
  }
  if (list_->count() > 0) list_->setCurrentRow(0);
}

void CTableOptDlg::OnUp() {
  const int selection = list_->currentRow();
  list_->MoveItem(selection, selection - 1);
}

void CTableOptDlg::OnDown() {
  // The item goes before the one after its neighbour below.
  const int selection = list_->currentRow();
  list_->MoveItem(selection, selection + 2);
}

int CTableOptDlg::OnCheckChange() {
  CTable* table = GetTable();
  for (int i = 0; i < list_->count(); ++i) {
    const std::string caption = list_->item(i)->text().toStdString();
    if (caption.empty()) continue;
    const bool checked = list_->GetCheck(i);
    table->SetColumnFlags(caption, checked ? unsigned{kColShown} : 0u, checked ? 0u : unsigned{kColShown});
  }
  table->InvalidateLayout();
  table->Invalidate(true);
  return StoreOrTell() ? 1 : 0;
}

int CTableOptDlg::OnOrderChange() {
  if (!StoreOrTell()) return 0;
  GetTable()->LoadColumns(GetTable()->GetSavePage());
  return 1;
}

// Every change was stored as it was made; this stores them once more, and
// a failure is shown to the user by StoreOrTell.
void CTableOptDlg::OnOK() { StoreOrTell(); }

bool CTableOptDlg::StoreOrTell() {
  if (SaveColumnList()) return true;
  platform::MessageBox(this, "列设置无法保存到Table.ini。", {}, platform::MB_OK | platform::MB_ICONERROR);
  return false;
}

bool CTableOptDlg::SaveColumnList() {
  CTable* table = GetTable();
  if (!CTable::MakeSettingsFolder()) return false;
  std::string section;
  table->GetSectionName(section, table->GetSavePage());
  // Each key is written anew at the section's end, so that the keys stand
  // in the list's order; the flags are then filled in. The file is
  // rewritten once, so that no crash leaves a column without its key.
  platform::ProfileChanges changes(CTable::GetSettingsPath());
  for (int i = 0; i < list_->count(); ++i) {
    const std::string caption = list_->item(i)->text().toStdString();
    changes.WriteString(section, caption, std::nullopt);
    changes.WriteString(section, caption, "");
  }
  table->AddColumnFlags(changes);
  return changes.Commit();
}
