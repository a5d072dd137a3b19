/*
 * Turns market tables, category records and one INI file into MenuItem trees without touching a
 * window, so a result can be checked as plain data. The menus built from data share one pattern: a
 * local id starts at the first id of a range, and AddRangeItem hands it out and advances it, or
 * refuses once the range is used up. Separators and popups carry id 0 and use up none of the
 * range. No state is kept between calls, so building a menu again numbers it from the start of its
 * range.
 */
#include "quillon/shell/FrameMenus.h"

#include <cstring>

#include "platform/CodePage.h"
#include "platform/ProgramFolder.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/objects/FrameIds.h"

namespace shell {

namespace {

// The stored category file: u16 count at 4, 34-byte records from 8, each
// beginning with its 32-byte name.
constexpr size_t kCategoryCountOffset = 4, kCategoryRecords = 8, kCategoryRecordSize = 34, kCategoryNameSize = 32;
constexpr size_t kNoticeMarketNameLength = 16;
constexpr int kFirstNoticeNumber = 71;
constexpr char kWebSeparator[] = "---";

// The two flags are separator and popup, in that order. Id 0 stands for an entry that carries no
// command.
MenuItem Item(std::string text, unsigned id) { return MenuItem{std::move(text), id, false, false, {}}; }
MenuItem Separator() { return MenuItem{{}, 0, true, false, {}}; }
MenuItem Popup(std::string text, std::vector<MenuItem> items = {}) {
  return MenuItem{std::move(text), 0, false, true, std::move(items)};
}

// The ANSI text cut to at most `limit` bytes on a character boundary.
std::string CutAnsi(const std::string& utf8, size_t limit) {
  const std::string ansi = platform::Utf8ToAnsi(utf8);
  size_t end = 0;
  while (end < ansi.size()) {
    const size_t next = end + platform::AnsiCharLength(ansi, end);
    // The limit counts bytes of the ANSI form, not of the UTF-8 argument. With limit 16 and one
    // single-byte character before double-byte ones, end runs 1, 3 and so on to 15; the next step
    // would reach 17, so the cut stays at 15.
    if (next > limit) break;
    end = next;
  }
  return platform::AnsiToUtf8(std::string_view(ansi).substr(0, end));
}

// Appends an item while the range has ids left; false once it is used up.
bool AddRangeItem(MenuItem& popup, std::string text, unsigned& id, unsigned last) {
  // The caller's id moves on only when an item is added, so it rests at last + 1 once the range is
  // full and later calls keep failing.
  if (id > last) return false;
  popup.items.push_back(Item(std::move(text), id++));
  return true;
}

}  // namespace

// The key names after a tab are only label text here; no key is bound by them. The notice popup
// uses the same title constant as BuildNoticeMenu, so both trees go by one name.
std::vector<MenuItem> BuildFrameMenu() {
  return {
      Popup("系统", {Item("连接主站(&C)\tCtrl+Alt+C", ID_CONNECT), Item("断开连接(&D)\tCtrl+Alt+D", ID_DISCONNECT),
                     Item("通讯设置(&T)...", ID_COMM_OPTIONS), Separator(), Item("界面风格(&E)...", ID_STYLE),
                     Item("自选股设置(&F)...", ID_USER_STOCK_SETTINGS), Item("数据下载(&L)", ID_DATA_DOWNLOAD),
                     Item("调入首页(&H)", ID_HOME_PAGE), Item("报警设置(&A)...", ID_ALARM_SETTINGS), Separator(),
                     Item("输出图像(&P)...\tCtrl+Alt+P", ID_SAVE_IMAGE), Item("恢复系统默认设置", ID_RESTORE_DEFAULTS),
                     Separator(), Item("退出系统(&X)\tCtrl+Alt+X", ID_APP_EXIT)}),
      Item("交易", ID_TRADE),
      Popup("查看", {Item("综合排名(&Z)\t8?", ID_RANKING), Item("多股同列(&M)\tAlt+M", ID_MULTI_STOCK), Separator(),
                     Item("监视栏属性(&I)...", ID_MONITOR_BAR_OPTIONS), Item("状态栏属性(&S)...", ID_STATUS_BAR_OPTIONS),
                     Item("全屏显示(&F)\tCtrl+V", ID_FULL_SCREEN), Separator(),
                     Item("画线工具(&D)\tCtrl+X", ID_DRAW_TOOLBAR)}),
      Popup(kNoticeMenuTitle, {Item("上交所公告(&H)", 32808), Item("深交所公告(&S)", 32809), Separator(),
                               Item("今日提示(&I)", 32816), Item("紧急通知(&J)", ID_URGENT_NOTICE), Separator(),
                               Item("券商信息1(&1)", 32810), Item("券商信息2(&2)", 32871)}),
      Popup("选股", {Item("公式管理(&G)\tCtrl+ALT+G", ID_FORMULA_MANAGER), Separator(),
                     Item("条件选股(&T)\tCtrl+T", ID_CONDITION_SELECT), Item("基本面选股(&B)", ID_BASIC_SELECT),
                     Separator(), Item("智能买卖系统参数优化(&O)", ID_TRADE_SYSTEM_OPTIMIZE)}),
      Popup("帮助", {Item("建议反馈及错误报告(&S)", ID_FEEDBACK), Item("系统帮助(&H)", ID_HELP), Separator(),
                     Item("关于(&A)...", ID_APP_ABOUT)}),
  };
}

MenuItem BuildMarketMenu(const MarketDirectory& directory) {
  MenuItem quotes = Popup(kQuoteMenuTitle);
  // One counter runs through all the markets: a class's id is kMarketClassFirst plus the number of
  // class items before it. Tables that are null take no id, so an id cannot be turned into a table
  // index by subtraction alone.
  unsigned id = kMarketClassFirst;
  for (int m = 0; m < directory.GetMarketCount(); ++m) {
    const MarketTable* market = directory.GetMarketAt(m);
    if (!market) continue;
    MenuItem popup = Popup(market->GetName());
    std::string group;
    for (int t = 0; t < market->GetClassCount(); ++t) {
      const StockTable* table = market->GetStockTableAt(t);
      if (!table) continue;
      const std::string& name = table->GetName();
      const size_t hyphen = name.find('-');
      if (hyphen == std::string::npos) {
        group.clear();
        // This leaves only the loop over classes. The market's popup is still added with the items
        // it has.
        if (!AddRangeItem(popup, name, id, kMarketClassLast)) break;
        continue;
      }
      // "A-B-C": sub-popup "A", item "B-C".
      if (popup.items.empty() || !popup.items.back().popup || name.substr(0, hyphen) != group) {
        // Only the last entry is looked at, so order matters: classes "A-1", "B", "A-2" give two
        // sub-popups titled A with item B between them.
        group = name.substr(0, hyphen);
        popup.items.push_back(Popup(group));
      }
      if (!AddRangeItem(popup.items.back(), name.substr(hyphen + 1), id, kMarketClassLast)) break;
    }
    quotes.items.push_back(std::move(popup));
  }
  return quotes;
}

std::vector<std::string> InfoCategoryNames(const std::vector<uint8_t>& categoryFile) {
  std::vector<std::string> names;
  // A shorter image has no complete header, and reading the count from it would run past its end.
  if (categoryFile.size() < kCategoryRecords) return names;
  const size_t held = (categoryFile.size() - kCategoryRecords) / kCategoryRecordSize;
  // The stored count is capped by the whole records present: 110 bytes hold (110 - 8) / 34 = 3, so
  // a count of 500 still reads three.
  const size_t count = std::min<size_t>(ReadAt<uint16_t>(categoryFile.data(), kCategoryCountOffset), held);
  for (size_t i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(categoryFile.data() + kCategoryRecords + i * kCategoryRecordSize);
    // A name may fill all 32 bytes without a closing NUL, hence the bounded length.
    names.push_back(platform::AnsiToUtf8(std::string_view(name, strnlen(name, kCategoryNameSize))));
  }
  return names;
}

MenuItem BuildNoticeMenu(const MarketDirectory& directory, const std::vector<uint8_t>& categoryFile) {
  MenuItem notices = Popup(kNoticeMenuTitle);
  unsigned id = kNoticeFirst;
  int number = kFirstNoticeNumber;
  // The label number and the id advance together, and only when the item was added. This keeps
  // number - 71 equal to id - kNoticeFirst, which NoticeCategory relies on: id 2326 is labelled
  // (74) and gives category 3.
  const auto add = [&](const std::string& text) {
    if (AddRangeItem(notices, text + "(" + std::to_string(number) + ")", id, kNoticeLast)) ++number;
  };
  for (int marketId = 0; marketId <= 2; ++marketId) {
    const MarketTable* market = directory.GetMarket(marketId);
    if (!market) continue;
    const std::string name(market->GetHead().name, strnlen(market->GetHead().name, sizeof market->GetHead().name));
    add(CutAnsi(platform::AnsiToUtf8(name), kNoticeMarketNameLength) + "交易所公告");
  }
  if (directory.GetMarketCount() > 0) notices.items.push_back(Separator());
  const std::vector<std::string> categories = InfoCategoryNames(categoryFile);
  for (const std::string& name : categories) add(name);
  if (!categories.empty()) notices.items.push_back(Separator());
  add("紧急公告");
  add("今日提示");
  return notices;
}

// The links must be empty on entry for links[i] to belong to id kWebLinkFirst + i, since they are
// appended and not cleared.
std::vector<MenuItem> BuildWebMenus(const std::string& netMenuPath, std::vector<std::string>& links) {
  const CIniFile file(platform::ResolvePath(netMenuPath));
  std::vector<std::string> sections;
  file.GetSectionNames(sections);
  std::vector<MenuItem> menus;
  unsigned id = kWebLinkFirst;
  for (const std::string& section : sections) {
    // The search starts at the second character, so a title is never cut down to nothing by a mark
    // at its very start. "资讯(&Z)" becomes "资讯".
    const size_t mark = section.size() > 1 ? section.find("(&", 1) : std::string::npos;
    MenuItem popup = Popup(mark == std::string::npos ? std::string() : section.substr(0, mark));
    for (int n = 1;; ++n) {
      const std::string value = file.ReadString("N" + std::to_string(n), section, "");
      if (value.empty()) break;
      const size_t caret = value.find('^');
      if (value == kWebSeparator || caret == std::string::npos) {
        popup.items.push_back(Separator());
        continue;
      }
      // The first caret splits text from address, so later carets stay in the address. A link is
      // stored only when its item got an id; otherwise the two sequences would drift apart.
      if (AddRangeItem(popup, value.substr(0, caret), id, kWebLinkLast)) links.push_back(value.substr(caret + 1));
    }
    menus.push_back(std::move(popup));
  }
  return menus;
}

}  // namespace shell
