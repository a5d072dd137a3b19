/*
 * Lists the blocks that hold one stock and turns a double-clicked row into a signal saying where
 * to go. ListBlocksOf fills the visible rows and m_Rows in the same order, so a row's index is the
 * link between them, and OnDblClkList relies on it to find the target. Sorting or filtering the
 * widget alone would break that link.
 */
#include "quillon/market/settings/ui/BlockPartOf.h"

#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CBlockPartOf::CBlockPartOf(std::string programFolder, const MarketDirectory& directory, QWidget* parent)
    : QDialog(parent), programFolder_(std::move(programFolder)), directory_(directory) {
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setWindowTitle(QString::fromUtf8("所属板块"));
  m_List = platform::MakeControl<QTreeWidget>(this, IDC_LIST);
  m_List->setRootIsDecorated(false);
  m_List->setSelectionMode(QAbstractItemView::SingleSelection);
  auto* exit = platform::MakeControl<QPushButton>(this, 2, QString::fromUtf8("退出(&X)"));
  connect(exit, &QPushButton::clicked, this, &QDialog::close);
  connect(m_List, &QTreeWidget::itemDoubleClicked, this, &CBlockPartOf::OnDblClkList);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(exit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_List);
  layout->addLayout(buttons);
  OnInitDialog();
}

// Emitted here rather than on the button, so the owner hears of the end however the dialog goes,
// including deletion by its parent.
CBlockPartOf::~CBlockPartOf() { emit Closed(); }

void CBlockPartOf::OnInitDialog() {
  m_List->setHeaderLabels({QString::fromUtf8("板块名称"), QString::fromUtf8("股票数")});
  m_List->setColumnWidth(0, 150);
  m_List->setColumnWidth(1, 100);
}

// Looks the blocks up afresh on each call, so edits to the lists appear at the next refill.
void CBlockPartOf::ListBlocksOf(const StockEntry31& stock) {
  m_List->clear();
  setWindowTitle(QString::fromStdString(BlockPartOfCaption(stock)));
  m_Rows = FindBlocksOf(stock, programFolder_, directory_);
  for (const BlockOfStock& row : m_Rows) {
    m_List->addTopLevelItem(new QTreeWidgetItem({QString::fromStdString(row.name), QString::number(row.count)}));
  }
}

void CBlockPartOf::OnDblClkList() {
  QTreeWidgetItem* item = m_List->currentItem();
  // A current item need not be selected, so both are tested; without a selected row nothing is
  // emitted.
  if (!item || !item->isSelected()) return;
  const int row = m_List->indexOfTopLevelItem(item);
  if (row < 0 || row >= static_cast<int>(m_Rows.size())) return;
  const BlockOfStock& target = m_Rows[static_cast<size_t>(row)];
  emit SelectTarget(target.tab, target.item, target.subItem);
}
