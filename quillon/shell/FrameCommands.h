// The commands of the main frame: a plain table of rows (a command, what it
// does, when it can be chosen), ranges of ids one handler serves, the
// accelerator keys, and the menu bar with the menus built from data (the
// markets, the notice categories, the web links of NETMENU.INI). A command
// that no row or range carries goes on to the active view.
#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "quillon/shell/FrameMenus.h"

class QMainWindow;
class QMenu;

namespace shell {

struct CommandRow {
  unsigned id;
  std::function<void()> run;
  // Whether it can be chosen now; always when empty.
  std::function<bool()> enabled = {};
};

// Ids first to last, each handed to `run`.
struct CommandRange {
  unsigned first;
  unsigned last;
  std::function<void(unsigned)> run;
};

class CFrameCommands : public QObject {
  Q_OBJECT

 public:
  // `window` holds the menu bar and the accelerators; `fallback` takes the
  // commands no row carries (the active view's) and says whether it did;
  // `menuChanged` runs after a menu of data is built again. `menuOpen` says
  // whether a popup of the menu bar is open: a menu of data asked for then
  // is built only once it closed (OnMenuClosed), so that the open menu is
  // neither deleted under its loop nor taken away from the user.
  CFrameCommands(QMainWindow& window, std::function<bool(unsigned)> fallback, std::function<void()> menuChanged,
                 std::function<bool()> menuOpen = {});

  void AddRows(std::vector<CommandRow> rows);
  void AddRanges(std::vector<CommandRange> ranges);
  // False when neither a row, a range nor the fallback has the command.
  bool OnCommand(unsigned id);
  bool IsEnabled(unsigned id) const;
  // The ids of the rows, in order.
  std::vector<unsigned> GetIds() const;

  // The frame's menu bar as the program ships it, and its accelerators.
  void CreateMenus();
  QMenu* FindMenu(const std::string& title) const;
  void BuildMarketMenu(const MarketDirectory& directory);
  void BuildNoticeMenu(const MarketDirectory& directory, const std::vector<uint8_t>& categoryFile);
  void BuildWebMenu(const std::string& netMenuPath);
  // The popup of the menu bar closed: the menus asked for while it was
  // open are built now, each once, from the data as it stands.
  void OnMenuClosed();
  const std::vector<std::string>& GetWebLinks() const { return webLinks_; }
  int GetNetMenuCount() const { return netMenus_; }

 private:
  // The menus of data, in the order they are built after a popup closed
  // (the web menus go after the notice menu).
  enum DataMenu { kMarketMenu, kNoticeMenu, kWebMenu };

  QMenu* AddMenu(QMenu* parent, const MenuItem& item);
  // True when a popup is open: `build` then waits for it to close, in
  // place of an earlier request for the same menu.
  bool DeferWhileMenuOpen(DataMenu menu, std::function<void()> build);

  QMainWindow& window_;
  std::function<bool(unsigned)> fallback_;
  std::function<void()> menuChanged_;
  std::function<bool()> menuOpen_;
  std::map<DataMenu, std::function<void()>> deferred_;
  std::map<unsigned, CommandRow> rows_;
  std::vector<CommandRange> ranges_;
  std::vector<std::string> webLinks_;
  int netMenus_ = 0;
};

}  // namespace shell
