/*
 * Lists the titles of an index reply and fetches the text of the selected one. OnIndexReply stores
 * the entries, rebuilds the rows and selects the first, which leads through SetCurSel to
 * RequestText; OnTextReply hands the result to view_ as text or as a web page. The category is not
 * kept here: kind and market byte are read from categories_ each time, so replies of a category
 * left meanwhile are dropped. A row's absolute index is also its index in entries_.
 */
#include "quillon/monitor/InfoSubTable.h"

#include "platform/CodePage.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/monitor/InfoMainTable.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "quillon/uikit/SchemeFonts.h"

#include <cstring>

namespace {

constexpr unsigned kStyle = kTableAutoSize | kTableVScroll | kTableSelect | kTableHLines | kTableVLines;
constexpr int kFont = 10;
constexpr std::uint16_t kSerial = 1;

struct Column {
  const char* caption;
  int width;
  int colour;
};
// The captions double as the keys by which ReloadColors finds the columns, so both loops run over
// this one table.
constexpr Column kColumns[] = {{"序号", 30, 56}, {"日期", 100, 42}, {"时间", 50, 42}, {"内容", 100, 56}};

}  // namespace

CInfoSubTable::CInfoSubTable(CObjectHost* host, InfoPaneOwner* view, MainFrameServices& frame, CInfoMainTable& categories,
                             StockEntry31 stock)
    : CTable(host, stock), view_(view), requests_(frame), categories_(categories) {
  std::strcpy(m_szClassName, "CInfoSubTable");
  Create(kStyle);
  for (const Column& column : kColumns) AddColumn(column.caption, column.width, SchemeColor(column.colour), 0x24, 0x3);
}

void CInfoSubTable::ReloadColors() {
  CTable::ReloadColors();
  SetFont(SchemeFont(kFont));
  for (const Column& column : kColumns) SetColumnColor(column.caption, SchemeColor(column.colour));
}

// Appends to the rows present; OnIndexReply clears them first. A null pointer adds no rows.
void CInfoSubTable::SetIndexEntries(const InfoIndexEntry* entries, int count) {
  for (int i = 0; entries && i < count; ++i) {
    const InfoIndexEntry& entry = entries[i];
    std::string date, time;
    FormatInfoTime(entry.time, date, time);
    const std::string number = std::to_string(i + 1);
    const std::string title = platform::AnsiToUtf8(std::string_view(entry.title, strnlen(entry.title, sizeof entry.title)));
    AddRow({number, date, time, title});
  }
  InvalidateLayout();
  // Set directly, not through SetCurSel, so filling the rows requests no text by itself.
  if (count > 0) m_nCurSel = 0;
  Invalidate(true);
}

void CInfoSubTable::OnIndexReply(const std::uint8_t* reply, std::size_t length) {
  if (length <= kInfoPacketKind || reply[kInfoPacketKind] != categories_.GetKind()) return;
  entries_ = BuildInfoIndexEntries(reply, length);
  if (entries_.empty()) return;
  DeleteAllRows();
  SetIndexEntries(entries_.data(), static_cast<int>(entries_.size()));
  // Row 0 is already current after SetIndexEntries; this call is what requests its text.
  SetCurSel(0);
}

int CInfoSubTable::SetCurSel(int row) {
  CTable::SetCurSel(row);
  // Runs even if the row did not change, which the selection after a new index depends on. A row
  // of -1 at top row 0 gives -1, and RequestText ignores it.
  RequestText(m_nTopRow + row);
  return row;
}

void CInfoSubTable::MoveSelection(int delta) {
  const int before = m_nTopRow + m_nCurSel;
  CTable::MoveSelection(delta);
  const int after = m_nTopRow + m_nCurSel;
  if (after != before && after >= 0) RequestText(after);
}

void CInfoSubTable::RequestText(int index) {
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    // A row on screen without an entry behind it blanks the text; an index beyond the rows changes
    // nothing.
    if (index >= 0 && index < m_nRowCount && view_) view_->ShowText("");
    return;
  }
  if (view_) view_->ShowText(requests_.IsInfoConnected() ? kInfoWaitText : kInfoNoLocalText);
  StockKey key{};
  // Only the market is filled in; the rest of the key stays zero, since the titles belong to a
  // category and not to one stock.
  key.market = categories_.GetMarketByte();
  // Kept so that OnTextReply can tell the answer to the latest title from a late one.
  pending_ = MakeInfoTextRequest(entries_[static_cast<size_t>(index)], categories_.GetKind(), key);
  std::vector<std::uint8_t> body(pending_.begin(), pending_.end());
  requests_.SendInfoRequest(body, kSerial, true);
}

void CInfoSubTable::OnTextReply(const std::uint8_t* reply, std::size_t length) {
  if (length <= kInfoPacketKind || reply[kInfoPacketKind] != categories_.GetKind() || !view_) return;
  InfoTextReply text;
  if (!ReadInfoTextReply(reply, length, text)) return;
  // Tested before the plain text case because here the data is an address, not text to convert and
  // show.
  if (text.contentType == kInfoWebAddress) {
    view_->ShowWebPage(text.data);
    return;
  }
  if (text.contentType != kInfoPlainText) return;
  // Brings the text pane back in case the previous item was shown as a web page.
  view_->ShowTextPane();
  if (text.data.empty()) {
    view_->ShowText(kInfoNoServerText);
  } else if (AnswersInfoRequest(text, pending_)) {
    view_->ShowText(platform::AnsiToUtf8(text.data));
  }
}

void CInfoSubTable::OnReply(const std::uint8_t* packet, std::size_t length) {
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_INFO_INDEX) OnIndexReply(packet, length);
  if (type == HQ_INFO_TEXT) OnTextReply(packet, length);
}

int CInfoSubTable::OnKeyDown(unsigned key, unsigned flags) {
  // Ctrl with the arrows moves in the category list.
  if (flags & kKeyControl) return 0;
  // Here the base class may change the selection through MoveSelection, which then asks for the
  // new title's text.
  return CTable::OnKeyDown(key, flags);
}
