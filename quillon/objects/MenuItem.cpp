/*
 * Builds menus as trees of plain values, reads the command numbers out of them and turns them into
 * Qt actions. The small builders set only what their kind of item needs and leave the rest at the
 * defaults. MenuCommands and FillMenu descend into popups by calling themselves, so a popup may
 * hold further popups.
 */
#include "quillon/objects/MenuItem.h"

#include "quillon/objects/FrameIds.h"

#include <QAction>
#include <QMenu>

MenuItem MenuCommand(std::string text, unsigned id) {
  MenuItem item;
  item.text = std::move(text);
  item.id = id;
  return item;
}

MenuItem MenuCheck(std::string text, unsigned id, bool checked) {
  MenuItem item = MenuCommand(std::move(text), id);
  item.checkable = true;
  item.checked = checked;
  return item;
}

MenuItem MenuSeparator() {
  MenuItem item;
  item.separator = true;
  return item;
}

MenuItem MenuPopup(std::string text, std::vector<MenuItem> items) {
  MenuItem item;
  item.text = std::move(text);
  item.popup = true;
  item.items = std::move(items);
  return item;
}

MenuItem UserStockPopup(const std::vector<std::string>& blocks) {
  MenuItem popup = MenuPopup("加入自选股\tInsert", {});
  const unsigned count = static_cast<unsigned>(blocks.size());
  // Block i gets command 40000 + i, so the third block is 40002. The numbers end at 41000, and
  // blocks past the 1001st are left out.
  for (unsigned i = 0; i < count && ID_ADD_USER_STOCK_FIRST + i <= ID_ADD_USER_STOCK_LAST; ++i)
    popup.items.push_back(MenuCommand(blocks[i], ID_ADD_USER_STOCK_FIRST + i));
  if (!blocks.empty()) popup.items.push_back(MenuSeparator());
  popup.items.push_back(MenuCommand("自选股设置(&O)...", ID_USER_STOCK_SETTINGS));
  return popup;
}

std::vector<unsigned> MenuCommands(const std::vector<MenuItem>& items) {
  std::vector<unsigned> ids;
  for (const MenuItem& item : items) {
    // A popup adds the commands inside it but not its own id.
    if (item.popup) {
      const std::vector<unsigned> inner = MenuCommands(item.items);
      ids.insert(ids.end(), inner.begin(), inner.end());
    } else if (!item.separator) {
      ids.push_back(item.id);
    }
  }
  return ids;
}

void FillMenu(QMenu& menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    const QString text = QString::fromStdString(item.text);
    if (item.separator) {
      menu.addSeparator();
    } else if (item.popup) {
      // The parent menu owns the submenu made here.
      FillMenu(*menu.addMenu(text), item.items);
    } else {
      QAction* action = menu.addAction(text);
      action->setData(item.id);
      // Comes before setChecked, as Qt checks only checkable actions.
      action->setCheckable(item.checkable);
      action->setChecked(item.checked);
      action->setEnabled(item.enabled);
    }
  }
}
