/*
 * Shows a two-tab tree of functions and turns a selected item into a page shown by the owner.
 * BuildTree fills the tree for one tab and records in items_ which item stands for which page
 * type. SelectPage and the user's clicks both end in OnSelChanged, which shows the page, checks
 * the customer and either accepts the item or goes back to lastAccepted_. The item pointers live
 * only until the next rebuild.
 */
#include "client/frame/FileViewBar.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "client/shell/CustomerFacts.h"
#include "platform/qt/FontFaces.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr int kStocksButtonId = 59152;
constexpr int kFundsButtonId = 59153;
constexpr int kTreeId = 105;
constexpr int kButtonRowHeight = 22;
constexpr int kPageRole = Qt::UserRole;

}  // namespace

CFileViewBar::CFileViewBar(CFileViewBarOwner* owner, const frame::TreeOptions& options, bool skinned, QWidget* parent)
    : QWidget(parent),
      owner_(owner),
      options_(options),
      stocks_(new QPushButton(QStringLiteral("股票"), this)),
      funds_(new QPushButton(QStringLiteral("基金"), this)),
      tree_(new QTreeWidget(this)) {
  const QFont font = platform::MakeFont("宋体", -14);
  for (QPushButton* button : {stocks_, funds_}) {
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setFont(font);
  }
  platform::SetControlIds({{stocks_, kStocksButtonId}, {funds_, kFundsButtonId}, {tree_, kTreeId}});
  tree_->setFont(font);
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(true);
  if (skinned) tree_->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(240, 240, 240); }"));
  // One slot per entry of the page table, in its order; BuildTree fills in the items later.
  for (const frame::PageEntry& entry : frame::PageTable()) items_.emplace_back(entry.type, nullptr);

  connect(stocks_, &QPushButton::clicked, this, [this] { OnTab(frame::TreeTab::Stocks); });
  connect(funds_, &QPushButton::clicked, this, [this] { OnTab(frame::TreeTab::Funds); });
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { OnSelChanged(item); });

  // Built with the stock tab although no tab is current yet: the first
  // press of "股票" builds it again and shows the start page.
  BuildTree(frame::TreeTab::Stocks);
  // setChecked does not emit clicked, so OnTab does not run and no page is shown here.
  stocks_->setChecked(true);
}

void CFileViewBar::BuildTree(frame::TreeTab tab) {
  // Compares with currentTab_, not builtTab_, so the tab built by the constructor is built anew on
  // its first press.
  if (tab == currentTab_) return;
  // Clearing and filling the tree can change the current item; without the blocker, OnSelChanged
  // would run on a half-built tree.
  const QSignalBlocker quiet(tree_);
  tree_->clear();
  // clear() deletes the items, so each stored pointer to one has to be dropped before the tree is
  // filled again.
  lastAccepted_ = nullptr;
  stockOrderGroup_ = nullptr;
  for (auto& entry : items_) entry.second = nullptr;
  for (const frame::TreeItemDef& group : frame::BuildTreeItems(tab, options_)) {
    auto* groupItem = new QTreeWidgetItem(tree_, {QString::fromStdString(group.text)});
    groupItem->setData(0, kPageRole, group.pageType);
    if (group.pageType == shell::kStartPage && tab == frame::TreeTab::Stocks) stockOrderGroup_ = groupItem;
    for (const frame::TreeItemDef& function : group.children) {
      auto* item = new QTreeWidgetItem(groupItem, {QString::fromStdString(function.text)});
      item->setData(0, kPageRole, function.pageType);
    }
    groupItem->setExpanded(true);
  }
  // The item column of the page table: the "委托" group stands for the
  // start page.
  for (QTreeWidgetItemIterator it(tree_); *it; ++it) {
    const int type = (*it)->data(0, kPageRole).toInt();
    for (auto& entry : items_) {
      // The iterator visits a group before its children and the first match stays, so a group wins
      // over a function of the same page type. Type 0 marks an item without a page.
      if (type != 0 && entry.first == type && !entry.second) entry.second = *it;
    }
  }
  builtTab_ = tab;
}

void CFileViewBar::OnTab(frame::TreeTab tab) {
  if (tab == currentTab_) return;
  // Has to come before currentTab_ is set, or BuildTree would take the tab for current and return.
  BuildTree(tab);
  currentTab_ = tab;
  SelectPage(shell::kStartPage);
}

int CFileViewBar::FindPageOfItem(const QTreeWidgetItem* item) const {
  for (const auto& entry : items_) {
    // Without the null check, a null item would match the empty slot of a page the built tree does
    // not have.
    if (item && entry.second == item) return entry.first;
  }
  return -1;
}

QTreeWidgetItem* CFileViewBar::ItemOfPage(int pageType) const {
  for (const auto& entry : items_) {
    if (entry.first == pageType) return entry.second;
  }
  return nullptr;
}

void CFileViewBar::SelectPage(int pageType) {
  if (pageType == shell::kStartPageAlias) pageType = shell::kStartPage;
  QTreeWidgetItem* item = ItemOfPage(pageType);
  if (!item && !frame::IsOfferedByTree(pageType, options_)) {
    // No tree offers it: the page opens without a tree item.
    owner_->ShowPage(pageType);
    return;
  }
  // The page belongs to the other tab's tree. The stock tree falls back to its order group, which
  // shows the start page; the fund tree does nothing.
  if (!item) item = builtTab_ == frame::TreeTab::Stocks ? stockOrderGroup_ : nullptr;
  if (!item) return;
  // setCurrentItem emits no signal for an item that is already current, so the page is shown by a
  // direct call.
  if (tree_->currentItem() == item) {
    OnSelChanged(item);
    return;
  }
  tree_->setCurrentItem(item);
}

void CFileViewBar::AcceptCurrentItem() { lastAccepted_ = tree_->currentItem(); }

void CFileViewBar::OnSelChanged(QTreeWidgetItem* item) {
  if (!item) return;
  const int found = FindPageOfItem(item);
  // An item without a page of its own, such as a plain group, gives -1 and shows the start page.
  const int type = found > 0 ? found : shell::kStartPage;
  owner_->ShowPage(type);
  const bool needsCustomer = found == shell::kFundAccountOpeningPage || found == shell::kRiskTestPage;
  if (needsCustomer && !owner_->HasCustomerInfo()) owner_->NoteMissingCustomerInfo();
  // The page has been shown by now. Going back changes the current item, which enters this method
  // again and shows the earlier page. An institution is turned away here without a box, while the
  // risk test below warns first.
  if (found == shell::kFundAccountOpeningPage && (!owner_->HasCustomerInfo() || owner_->IsInstitution())) {
    ReturnToLastItem();
    return;
  }
  if (found == shell::kRiskTestPage) {
    if (owner_->HasCustomerInfo() && owner_->IsInstitution()) {
      owner_->ShowWarning(shell::AssessmentText(shell::AssessmentPrompt::kInstitution));
    }
    if (!owner_->HasCustomerInfo() || owner_->IsInstitution()) {
      ReturnToLastItem();
      return;
    }
  }
  // Reached only by items that were not refused, so this method does not make a refused one the
  // place to return to.
  lastAccepted_ = item;
}

void CFileViewBar::ReturnToLastItem() {
  // With nothing accepted yet, the refused item stays selected.
  if (lastAccepted_) tree_->setCurrentItem(lastAccepted_);
}

void CFileViewBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int half = width() / 2;
  stocks_->setGeometry(0, 0, half, kButtonRowHeight);
  // The fund button takes the odd pixel: a width of 201 is split into 100 and 101.
  funds_->setGeometry(half, 0, width() - half, kButtonRowHeight);
  tree_->setGeometry(0, kButtonRowHeight, width(), std::max(0, height() - kButtonRowHeight));
}
