/*
 * Routes the frame's commands and keeps its menu bar. Menu items and shortcuts both end in
 * OnCommand, which tries the single rows, then the ranges, then the fallback. The market, notice
 * and web menus are rebuilt when their data arrives; while a menu is open the rebuild is stored
 * and OnMenuClosed runs it later. Web menus are placed after the notice menu, so that one has to
 * exist before they can be built.
 */
#include "quillon/shell/FrameCommands.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

#include <utility>

#include "quillon/objects/FrameIds.h"

namespace shell {

namespace {

// The accelerators of the frame: key, command.
struct Accelerator {
  const char* keys;
  unsigned id;
};
// Two keys may share a command, as F7 and Ctrl+T do; a key should appear once, because Qt reports
// a sequence shared by two active shortcuts as ambiguous and activates neither.
constexpr Accelerator kAccelerators[] = {
    {"Ctrl+Alt+B", ID_EXRIGHTS_BACKWARD}, {"Ctrl+Alt+C", ID_CONNECT},         {"Ctrl+Alt+D", ID_DISCONNECT},
    {"Ctrl+Alt+F", ID_EXRIGHTS_FORWARD},  {"Ctrl+Alt+G", ID_FORMULA_MANAGER}, {"Ctrl+Alt+P", ID_SAVE_IMAGE},
    {"Ctrl+Alt+R", ID_EXRIGHTS_NONE},     {"Ctrl+T", ID_CONDITION_SELECT},    {"Ctrl+V", ID_FULL_SCREEN},
    {"Alt+Backspace", ID_EDIT_UNDO},      {"Shift+Del", ID_EDIT_CUT},         {"Alt+F4", ID_APP_EXIT},
    {"Ctrl+F6", ID_NEXT_PANE},            {"Shift+F6", ID_PREV_PANE},         {"F7", ID_CONDITION_SELECT},
    {"Ctrl+Ins", ID_EDIT_COPY},           {"Shift+Ins", ID_EDIT_PASTE},       {"Ctrl+X", ID_DRAW_TOOLBAR},
    {"Ctrl+Alt+X", ID_APP_EXIT},
};

}  // namespace

CFrameCommands::CFrameCommands(QMainWindow& window, std::function<bool(unsigned)> fallback,
                               std::function<void()> menuChanged, std::function<bool()> menuOpen)
    : window_(window),
      fallback_(std::move(fallback)),
      menuChanged_(std::move(menuChanged)),
      menuOpen_(std::move(menuOpen)) {}

void CFrameCommands::AddRows(std::vector<CommandRow> rows) {
  // A row added later replaces an earlier one with the same id, whereas ranges are kept in the
  // order they were added.
  for (CommandRow& row : rows) rows_[row.id] = std::move(row);
}

void CFrameCommands::AddRanges(std::vector<CommandRange> ranges) {
  for (CommandRange& range : ranges) ranges_.push_back(std::move(range));
}

std::vector<unsigned> CFrameCommands::GetIds() const {
  std::vector<unsigned> ids;
  for (const auto& [id, row] : rows_) ids.push_back(id);
  return ids;
}

bool CFrameCommands::IsEnabled(unsigned id) const {
  const auto row = rows_.find(id);
  // An id without a row, or a row without a test, counts as enabled, so items served by a range or
  // the fallback are not greyed out.
  return row == rows_.end() || !row->second.enabled || row->second.enabled();
}

bool CFrameCommands::OnCommand(unsigned id) {
  if (const auto row = rows_.find(id); row != rows_.end()) {
    // A disabled command does nothing but still counts as handled; otherwise it would fall through
    // to the ranges or the fallback.
    if (IsEnabled(id)) row->second.run();
    return true;
  }
  // Both ends belong to the range, and where ranges overlap the one added first wins.
  for (const CommandRange& range : ranges_) {
    if (id < range.first || id > range.last) continue;
    range.run(id);
    return true;
  }
  return fallback_ && fallback_(id);
}

void CFrameCommands::CreateMenus() {
  // AddMenu returns null for a plain item or a separator; a plain item is on the bar by then, so
  // just popups are left to add.
  for (const MenuItem& item : BuildFrameMenu())
    if (QMenu* menu = AddMenu(nullptr, item)) window_.menuBar()->addMenu(menu);
  for (const Accelerator& accelerator : kAccelerators) {
    auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(accelerator.keys)), &window_);
    const unsigned id = accelerator.id;
    // Going through OnCommand tests the enabled state at the moment of the key press, even if the
    // menu was never opened.
    connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
  }
}

QMenu* CFrameCommands::AddMenu(QMenu* parent, const MenuItem& item) {
  QMenuBar* bar = window_.menuBar();
  const QString text = QString::fromStdString(item.text);
  if (item.separator) {
    if (parent) parent->addSeparator();
    return nullptr;
  }
  if (!item.popup) {
    QAction* action = parent ? parent->addAction(text) : bar->addAction(text);
    // The id travels with the action so that the handler for opening the menu can look up its
    // state.
    action->setData(item.id);
    const unsigned id = item.id;
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    return nullptr;
  }
  // A submenu is attached to its parent at once. A top-level popup is merely owned by the bar, and
  // the caller chooses its place.
  QMenu* menu = parent ? parent->addMenu(text) : new QMenu(text, bar);
  for (const MenuItem& child : item.items) AddMenu(menu, child);
  // Connecting and disconnecting are offered only when they apply.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* action : menu->actions())
      if (!action->menu() && !action->isSeparator()) action->setEnabled(IsEnabled(action->data().toUInt()));
  });
  return menu;
}

QMenu* CFrameCommands::FindMenu(const std::string& title) const {
  for (QAction* action : window_.menuBar()->actions())
    if (action->menu() && action->text().toStdString() == title) return action->menu();
  return nullptr;
}

bool CFrameCommands::DeferWhileMenuOpen(DataMenu menu, std::function<void()> build) {
  if (!menuOpen_ || !menuOpen_()) return false;
  // One build is kept per menu, so a later request replaces an earlier one and the newest data
  // wins.
  deferred_[menu] = std::move(build);
  return true;
}

void CFrameCommands::OnMenuClosed() {
  // The map is emptied before the builds run: a build that is deferred again goes into the fresh
  // map and does not disturb this loop.
  const std::map<DataMenu, std::function<void()>> builds = std::exchange(deferred_, {});
  for (const auto& [menu, build] : builds) build();
}

void CFrameCommands::BuildMarketMenu(const MarketDirectory& directory) {
  // The stored build holds directory by reference, so the directory must live until the menu
  // closes.
  if (DeferWhileMenuOpen(kMarketMenu, [this, &directory] { BuildMarketMenu(directory); })) return;
  if (directory.GetMarketCount() == 0) return;
  QMenuBar* bar = window_.menuBar();
  if (QMenu* old = FindMenu(kQuoteMenuTitle)) {
    bar->removeAction(old->menuAction());
    old->deleteLater();
  }
  QMenu* quotes = AddMenu(nullptr, shell::BuildMarketMenu(directory));
  const QList<QAction*> actions = bar->actions();
  // The position is counted after the old menu has left the bar. On a shorter bar before is null,
  // and insertMenu then appends.
  QAction* before = actions.size() > kQuoteMenuPosition ? actions[kQuoteMenuPosition] : nullptr;
  bar->insertMenu(before, quotes);
  menuChanged_();
}

void CFrameCommands::BuildNoticeMenu(const MarketDirectory& directory, const std::vector<uint8_t>& categoryFile) {
  // categoryFile is captured by value, because the caller's buffer may be gone when the menu
  // closes.
  if (DeferWhileMenuOpen(kNoticeMenu, [this, &directory, categoryFile] { BuildNoticeMenu(directory, categoryFile); }))
    return;
  QMenuBar* bar = window_.menuBar();
  QAction* before = nullptr;
  if (QMenu* old = FindMenu(kNoticeMenuTitle)) {
    const QList<QAction*> actions = bar->actions();
    const qsizetype at = actions.indexOf(old->menuAction());
    // The right-hand neighbour is noted before the removal, so the new menu takes the old place: a
    // menu at 3 goes back in before the action that was at 4.
    before = at + 1 < actions.size() ? actions[at + 1] : nullptr;
    bar->removeAction(old->menuAction());
    old->deleteLater();
  }
  QMenu* notices = AddMenu(nullptr, shell::BuildNoticeMenu(directory, categoryFile));
  // With no neighbour to go before, the menu is put first on the bar, or appended if the bar is
  // empty.
  bar->insertMenu(before ? before : (bar->actions().isEmpty() ? nullptr : bar->actions().front()), notices);
  menuChanged_();
}

void CFrameCommands::BuildWebMenu(const std::string& netMenuPath) {
  if (DeferWhileMenuOpen(kWebMenu, [this, netMenuPath] { BuildWebMenu(netMenuPath); })) return;
  QMenu* notices = FindMenu(kNoticeMenuTitle);
  if (!notices) return;
  QMenuBar* bar = window_.menuBar();
  // The popups after "公告" that the last build added go first.
  QList<QAction*> actions = bar->actions();
  qsizetype at = actions.indexOf(notices->menuAction()) + 1;
  // The loop walks a copy of the action list, so removals do not shift at. With netMenus_ 2 and
  // the quote menu between the two popups, it removes one, skips the quote menu, removes the other
  // and stops.
  for (int removed = 0; removed < netMenus_ && at < actions.size(); ++at) {
    QMenu* menu = actions[at]->menu();
    if (!menu || menu->title().toStdString() == kQuoteMenuTitle) continue;
    bar->removeAction(actions[at]);
    menu->deleteLater();
    ++removed;
  }
  webLinks_.clear();
  netMenus_ = 0;
  // Read again, since the old copy still holds the removed actions and one of them could be taken
  // as the neighbour.
  actions = bar->actions();
  const qsizetype next = actions.indexOf(notices->menuAction()) + 1;
  QAction* before = next < actions.size() ? actions[next] : nullptr;
  for (const MenuItem& popup : BuildWebMenus(netMenuPath, webLinks_)) {
    // Inserting each popup before the same action keeps them in the order in which BuildWebMenus
    // returns them.
    bar->insertMenu(before, AddMenu(nullptr, popup));
    ++netMenus_;
  }
  menuChanged_();
}

}  // namespace shell
