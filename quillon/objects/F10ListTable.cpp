/*
 * Lists the titles of an information index and tells the owning view which entry is selected. The
 * mode, fixed at construction, picks the title and the columns, and SetEntries must build its rows
 * in that column order. SetCurSel posts the entry's index to the view, while MoveSelection, also
 * behind LineLeft and LineRight, sends it at once. The index counts from the first entry: it is
 * m_nTopRow plus the row on screen, m_nCurSel.
 */
#include "quillon/objects/F10ListTable.h"

#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/Gdi.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/objects/BaseView.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCursor>
#include <QMenu>

#include <cmath>
#include <cstring>
#include <ctime>

namespace {

constexpr int kTextFormat = platform::DT_VCENTER | platform::DT_SINGLELINE;  // 36: left, one line
constexpr unsigned kColumnFlags = 0x3;
constexpr int kTextColour = 56;
constexpr int kDateColour = 42;
constexpr unsigned kStyleF10 = 0x42D;
constexpr unsigned kStyleList = 0x52F;
constexpr unsigned kCmdProperties = 32807;

struct Column {
  const char* caption;
  int width;
  int colour;
};
constexpr Column kF10Columns[] = {{"内容", 50, kTextColour}};
constexpr Column kListColumns[] = {
    {"序号", 30, kTextColour}, {"日期", 100, kDateColour}, {"时间", 50, kDateColour}, {"内容", 100, kTextColour}};

// Any mode but kModeF10 gets the four columns. The span points to constants, so it stays valid.
std::span<const Column> ColumnsOf(int mode) {
  if (mode == CF10ListTable::kModeF10) return kF10Columns;
  return kListColumns;
}

const char* TitleOf(int mode) {
  switch (mode) {
    case CF10ListTable::kModeF10: return "F10信息";
    case CF10ListTable::kModeShenzhen:
    case CF10ListTable::kModeShanghai: return "公告信息";
    case CF10ListTable::kModeBroker: return "券商信息";
    default: return "";
  }
}

// A fixed-size field may be full and lack a final zero, so strnlen bounds the length; spaces are
// kept.
std::string Trimmed(const char* bytes, size_t size) {
  return platform::AnsiToUtf8(std::string_view(bytes, strnlen(bytes, size)));
}

}  // namespace

bool FormatInfoTime(std::int32_t time, std::string& date, std::string& hourMinute) {
  const std::time_t stamp = time;
  std::tm parts{};
  if (!localtime_r(&stamp, &parts)) return false;
  // tm_year counts from 1900 and tm_mon from 0: 108 and 0 give 2008 and 01, as in "20080102".
  date = platform::Printf("%04d%02d%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
  hourMinute = platform::Printf("%02d:%02d", parts.tm_hour, parts.tm_min);
  return true;
}

// m_nMode must be set before AddColumns reads it. The name and code beside the title are filled by
// SetStock, not here.
CF10ListTable::CF10ListTable(CObjectHost* owner, StockEntry31 stock, int mode, int listId)
    : CMultiTable(owner, stock), m_nMode(mode), m_nListId(listId) {
  std::strcpy(m_szClassName, "CF10ListTable");
  SetTitle(TitleOf(mode));
  Create(mode == kModeF10 ? kStyleF10 : kStyleList);
  AddColumns();
}

void CF10ListTable::AddColumns() {
  for (const Column& column : ColumnsOf(m_nMode))
    AddColumn(column.caption, column.width, SchemeColor(column.colour), kTextFormat, kColumnFlags);
}

void CF10ListTable::ReloadColors() {
  CMultiTable::ReloadColors();
  SetFont(SchemeFont(kFont));
  m_crName = SchemeColor(kNameColour);
  m_crCode = SchemeColor(kCodeColour);
  // Columns are found by caption, so this loop and AddColumns both take the captions from
  // ColumnsOf.
  for (const Column& column : ColumnsOf(m_nMode)) SetColumnColor(column.caption, SchemeColor(column.colour));
}

void CF10ListTable::SetStock(StockEntry31 stock) {
  CTable::SetStock(stock);
  // Cleared first, since the broker mode sets neither and the exchange modes only the name.
  m_strName.clear();
  m_strCode.clear();
  if (m_nMode == kModeF10) {
    m_strCode = Trimmed(stock.key.code, sizeof stock.key.code);
    m_strName = Trimmed(stock.name, sizeof stock.name);
  } else if (m_nMode == kModeShenzhen) {
    m_strName = "深交所";
  } else if (m_nMode == kModeShanghai) {
    m_strName = "上交所";
  }
}

void CF10ListTable::SetEntries(const InfoIndexEntry* entries, int count) {
  // Declared outside the loop so that a row can reuse the last converted time; if the first one
  // fails, both are empty.
  std::string date, time;
  for (int i = 0; entries && i < count; ++i) {
    const InfoIndexEntry& entry = entries[i];
    const std::string title = Trimmed(entry.title, sizeof entry.title);
    if (m_nMode == kModeF10) {
      AddRow({title});
      continue;
    }
    // An entry whose time cannot be converted keeps the previous row's.
    FormatInfoTime(entry.time, date, time);
    const std::string number = std::to_string(i + 1);
    AddRow({number, date, time, title});
  }
  InvalidateLayout();
  // Set directly, not by SetCurSel, so this sends the view no message about the first row.
  if (count > 0) m_nCurSel = 0;
  Invalidate(true);
}

void CF10ListTable::Notify(int index, bool post) {
  if (!m_pOwner) return;
  const platform::HWND window = m_pOwner->GetSafeHwnd();
  if (post) {
    platform::PostMessage(window, WM_INFO_LIST_SELECT, static_cast<platform::WPARAM>(m_nListId), index);
  } else {
    platform::SendMessage(window, WM_INFO_LIST_SELECT, static_cast<platform::WPARAM>(m_nListId), index);
  }
}

// The index is a row on screen: with m_nTopRow 20, row 3 reports entry 23. Choosing the selected
// row again reports nothing. The argument is returned even when the selection is cleared.
int CF10ListTable::SetCurSel(int index) {
  if (index < 0 || index == m_nCurSel) return index;
  // Unlike other tables, a click below the last row clears the selection.
  m_nCurSel = index < m_nVisibleRows ? index : -1;
  Invalidate(true);
  if (m_nCurSel >= 0) Notify(m_nTopRow + m_nCurSel, true);
  return index;
}

void CF10ListTable::MoveSelection(int delta) {
  // The sums are compared because top row and selection can both change: going from top 0, row 9
  // to top 10, row 0 is a step from entry 9 to 10.
  const int before = m_nTopRow + m_nCurSel;
  CMultiTable::MoveSelection(delta);
  const int after = m_nTopRow + m_nCurSel;
  if (after != before && after >= 0) Notify(after, false);
}

void CF10ListTable::LineRight() { MoveSelection(RoundedFit()); }
void CF10ListTable::LineLeft() { MoveSelection(-RoundedFit()); }

void CF10ListTable::DrawTitle(platform::Dc* dc, const RECT*) {
  // In a band from 0 to 400 the code ends at 195; with a code 40 wide the name ends at 150, and
  // the title starts at 205. Without a code the name ends at 190.
  const int middle = (m_rcTitle.left + m_rcTitle.right) / 2;
  RECT code{m_rcTitle.left, m_rcTitle.top, middle - 5, m_rcTitle.bottom};
  const unsigned right = platform::DT_RIGHT | platform::DT_VCENTER | platform::DT_SINGLELINE;
  dc->SetTextColor(m_crCode);
  dc->DrawText(m_strCode, code, right);
  const int codeWidth = m_strCode.empty() ? 0 : TextWidth(dc, m_strCode);
  RECT name{m_rcTitle.left, m_rcTitle.top, middle - 5 - codeWidth - 5, m_rcTitle.bottom};
  dc->SetTextColor(m_crName);
  dc->DrawText(m_strName, name, right);
  RECT title{middle + 5, m_rcTitle.top, m_rcTitle.right, m_rcTitle.bottom};
  dc->SetTextColor(m_TitleCell.m_crText);
  dc->DrawText(m_strTitle, title, static_cast<unsigned>(kTextFormat));
}

int CF10ListTable::OnRButtonDown(unsigned, int, int) {
  if (!m_pOwner) return 0;
  // The quote list's menu without the chart commands, F10 and the
  // statistics row.
  QMenu menu;
  auto add = [](QMenu& to, const char* text, unsigned id) { to.addAction(QString::fromUtf8(text))->setData(id); };
  add(menu, "返回", ID_GO_BACK);
  add(menu, "调入首页", ID_OPEN_HOME_PAGE);
  menu.addSeparator();
  QMenu* go = menu.addMenu(QStringLiteral("转到(&W)"));
  add(*go, "综合排名\t8?", ID_RANKING);
  add(*go, "多股同列\tAlt+M", ID_MULTI_STOCK);
  go->addSeparator();
  add(*go, "上证指数\tF3/03", ID_SH_INDEX);
  add(*go, "深证成指\tF4/04", ID_SZ_INDEX);
  add(*go, "动态显示牌\t0", ID_QUOTE_LIST);
  menu.addSeparator();
  add(menu, "全屏显示/恢复\tCtrl+V", ID_FULL_SCREEN);
  menu.addSeparator();
  add(menu, "所属板块(&B)", ID_BLOCK_PART_OF);
  menu.addSeparator();
  add(menu, "属性(&R)", kCmdProperties);
  add(menu, "设为首页", ID_SET_HOME_PAGE);
  // Each action carries its command id as data; an id of 0 runs nothing.
  if (const unsigned id = m_pOwner->TrackPopupMenu(menu, QCursor::pos())) m_pOwner->OnCommand(id);
  return 1;
}
