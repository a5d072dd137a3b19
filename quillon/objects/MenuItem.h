// Menus as data: a tree of items that the frame turns into its menu bar and
// the views' objects into their context menus. Building the tree needs no
// widget, so what a menu offers is tested headless; FillMenu makes the
// QMenu, each action carrying its command id as its data.
#pragma once

#include <string>
#include <vector>

class QMenu;

struct MenuItem {
  std::string text;
  unsigned id = 0;  // the command of a plain item
  bool separator = false;
  bool popup = false;
  std::vector<MenuItem> items;  // of a popup
  bool checkable = false;       // shows a check mark while checked
  bool checked = false;
  bool enabled = true;
};

MenuItem MenuCommand(std::string text, unsigned id);
MenuItem MenuCheck(std::string text, unsigned id, bool checked);
MenuItem MenuSeparator();
MenuItem MenuPopup(std::string text, std::vector<MenuItem> items);

// "加入自选股\tInsert": the user's blocks in file order (commands 40000,
// 40001, ...), a separator when there is any, then "自选股设置(&O)...".
MenuItem UserStockPopup(const std::vector<std::string>& blocks);

// Every command id of the tree, popups walked in order.
std::vector<unsigned> MenuCommands(const std::vector<MenuItem>& items);

// Appends the items to the menu.
void FillMenu(QMenu& menu, const std::vector<MenuItem>& items);
