/*
 * Keeps each item's fixed state in its user data, 0 for movable, so the state goes along when the
 * base class takes the item out and inserts it elsewhere. The base class runs the drag; this class
 * decides which items may move and whether a drop counts.
 */
#include "quillon/uikit/DragListBoxEx.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/CodePage.h"

CDragListBoxEx::CDragListBoxEx(QWidget* parent) : CDragListBase(parent) {}

void CDragListBoxEx::AddString(const QString& text) {
  auto* item = new QListWidgetItem(text, this);
  item->setData(Qt::UserRole, 0);
}

void CDragListBoxEx::SetItemMovable(int index, bool movable) {
  if (index < 0 || index >= count()) return;
  item(index)->setData(Qt::UserRole, movable ? 0 : 1);
}

bool CDragListBoxEx::IsItemMovable(int index) const {
  // MoveItem still refuses such an index, because MovedItemIndex returns -1 for it.
  if (index >= count()) return true;
  return index >= 0 && item(index)->data(Qt::UserRole).toInt() == 0;
}

void CDragListBoxEx::SortItems() {
  // Byte order of the texts as the program stores them (GB2312).
  std::vector<std::string> texts;
  for (int i = 0; i < count(); ++i) texts.push_back(platform::Utf8ToAnsi(item(i)->text().toStdString()));
  std::sort(texts.begin(), texts.end());
  clear();
  for (const std::string& text : texts) AddString(QString::fromStdString(platform::AnsiToUtf8(text)));
}

void CDragListBoxEx::OnDrop(int from, int target) {
  if (!locked_) DropMove(from, target);
}
