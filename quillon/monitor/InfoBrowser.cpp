/*
 * Pairs a title list with a text pane through requests and replies. RequestIndex asks for the
 * titles, OnReply sorts the answers by type, OnIndexReply fills entries_ and selects the first
 * one, and RequestText asks for a text that OnTextReply then shows. viewKind_ decides whether both
 * panes share a splitter or take turns on the whole area, with listMode_ telling which is up.
 * Build has to run before there are panes to fill. kind_ stays -1 until RequestIndex sets it, so
 * no index or text reply is accepted before a list was asked for.
 */
#include "quillon/monitor/InfoBrowser.h"

#include "platform/CodePage.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/objects/BaseView.h"
#include "quillon/objects/F10ListTable.h"
#include "quillon/objects/ScrollObj.h"
#include "quillon/objects/Text.h"
#include "quillon/uikit/RichEditCtrlEx.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kListId = 1;
constexpr std::uint16_t kSerial = 1;

}  // namespace

CInfoBrowser::CInfoBrowser(CBaseView* view, MainFrameServices& frame, int viewKind, StockEntry31 stock)
    : CBaseObject(view, &stock), view_(view), frame_(frame), requests_(frame), viewKind_(viewKind), splitter_(view) {
  std::strcpy(m_szClassName, "CInfoBrowser");
}

CInfoBrowser::~CInfoBrowser() {
  if (text_) text_->SetText("");
}

std::string CInfoBrowser::TitleOf(int viewKind) {
  switch (viewKind) {
    case kKindF10: return "F10信息";
    case kKindShanghai: return "上证公告信息";
    case kKindShenzhen: return "深证公告信息";
    case kKindBroker: return "券商信息";
    default: return {};
  }
}

int CInfoBrowser::InfoKindOf(int viewKind) {
  switch (viewKind) {
    case kKindF10: return 3;
    case kKindShanghai:
    // Both exchanges use the same kind byte; the stock key in the request has to tell them apart.
    case kKindShenzhen: return 4;
    case kKindBroker: return 0;
    // 0 is a real kind (the broker's), so "none" has to be negative; RequestIndex sends nothing
    // for it.
    default: return -1;
  }
}

void CInfoBrowser::Build() {
  // The old panes go before the title is checked. A kind without a title therefore ends with both
  // pointers null, and Layout and ReloadColors return early.
  list_.reset();
  text_.reset();
  const std::string title = TitleOf(viewKind_);
  if (title.empty() || !view_) return;
  view_->SetTitle(title);
  list_ = std::make_unique<CF10ListTable>(view_, m_Stock, viewKind_, kListId);
  list_->SetStock(m_Stock);
  // The view gets plain pointers; list_ and text_ remain the owners.
  view_->AddObject(list_.get());
  if (CScrollObj* scroll = list_->GetVScroll()) view_->AddObject(scroll);
  if (CScrollObj* scroll = list_->GetHScroll()) view_->AddObject(scroll);
  text_ = std::make_unique<CText>(view_, &m_Stock, true);
  text_->ForwardArrowKeys();
  view_->AddObject(text_.get());
  view_->AddObject(this);
  splitter_.SetPanes(0, 2);
  // Only F10 gives the panes sizes. The other kinds start with the list alone, and Layout gives
  // both panes the full area.
  if (viewKind_ == kKindF10) {
    splitter_.SetPaneInfo(0, 0, 80, 60);
    splitter_.SetPaneInfo(1, CSplitter::kPaneRest | CSplitter::kPaneDraggable, 0, 0);
  } else {
    text_->SetVisible(0);
    listMode_ = true;
  }
  view_->SetRootObject(&splitter_);
}

void CInfoBrowser::ReloadColors() {
  CBaseObject::ReloadColors();
  if (!list_ || !view_) return;
  // The top pane shows three rows of the list and its bands.
  const int top = std::max(60, list_->GetRowHeight() * 3 + 18);
  // A row height of 20 gives 20 * 3 + 18 = 78; at a height of 14 or less the floor of 60 applies.
  if (viewKind_ == kKindF10) splitter_.SetPaneInfo(0, 0, top, 60);
  view_->SetRootObject(&splitter_);
}

void CInfoBrowser::Layout() {
  if (!list_ || !text_ || !view_) return;
  if (viewKind_ != kKindF10) {
    const RECT all{0, 0, view_->width(), view_->height()};
    list_->SetRect(&all);
    text_->SetRect(&all);
    return;
  }
  RECT top, bottom;
  if (!splitter_.GetPaneRect(0, &top) || !splitter_.GetPaneRect(1, &bottom)) return;
  // The list is inset in its pane: a pane of 0, 0, 600, 78 gives a list of 1, 5, 599, 73.
  const RECT listRect{top.left + 1, top.top + 5, top.right - 1, top.bottom - 5};
  list_->SetRect(&listRect);
  bottom.top += 3;
  text_->SetRect(&bottom);
}

void CInfoBrowser::RequestIndex() {
  const int kind = InfoKindOf(viewKind_);
  if (kind < 0) return;
  const std::string folder = frame_.GetProgramFolder();
  // Without a stored vendor list there is no vendor to address, so nothing is sent and kind_ keeps
  // its value.
  if (LoadInfoVendorFile(folder).empty()) return;
  kind_ = kind;
  const InfoPacket packet = MakeInfoIndexRequest(GetDefaultInfoVendor(folder), static_cast<std::uint8_t>(kind), m_Stock.key);
  std::vector<std::uint8_t> body(packet.begin(), packet.end());
  requests_.SendInfoRequest(body, kSerial, true);
}

void CInfoBrowser::SelectEntry(int index) {
  selected_ = index;
  // The other kinds only remember the row here, for Enter to open later.
  if (viewKind_ == kKindF10) RequestText(index);
}

void CInfoBrowser::OpenEntry(int index) {
  selected_ = index;
  if (viewKind_ != kKindF10) ShowList(false);
  RequestText(index);
}

void CInfoBrowser::RequestText(int index) {
  // An empty index reply makes even entry 0 out of range, which blanks the pane.
  if (index < 0 || index >= static_cast<int>(entries_.size())) {
    ShowText("");
    return;
  }
  const InfoPacket request =
      MakeInfoTextRequest(entries_[static_cast<size_t>(index)], static_cast<std::uint8_t>(kind_), m_Stock.key);
  // The stored list and then the server's both answer an index request;
  // the text they both select is asked for once.
  if (awaiting_ && request == pending_) return;
  ShowText(requests_.IsInfoConnected() ? kInfoWaitText : kInfoNoLocalText);
  // Both are set before the send, so a reply delivered during the call would already be compared
  // with the new request.
  pending_ = request;
  awaiting_ = true;
  std::vector<std::uint8_t> body(pending_.begin(), pending_.end());
  requests_.SendInfoRequest(body, kSerial, true);
}

void CInfoBrowser::OnIndexReply(const std::uint8_t* reply, std::size_t length) {
  if (length < kInfoIndexItemOffset || reply[kInfoPacketKind] != kind_) return;
  // A list still on its way when the stock changed carries the old key and is dropped here.
  if (!StockKey::IsEqual(ReadAt<StockKey>(reply, kInfoPacketKey), m_Stock.key)) return;
  // Read before the rows are replaced; afterwards a refresh could not be told from a first fill.
  const bool hadRows = list_ && list_->GetRowCount() > 0;
  entries_ = BuildInfoIndexEntries(reply, length);
  if (!entries_.empty() && list_) {
    list_->DeleteAllRows();
    list_->SetEntries(entries_.data(), static_cast<int>(entries_.size()));
  }
  // A refresh of a filled announcement list keeps the text shown.
  if (!hadRows || viewKind_ == kKindF10) SelectEntry(0);
}

void CInfoBrowser::OnTextReply(const std::uint8_t* reply, std::size_t length) {
  if (length <= kInfoPacketKind || reply[kInfoPacketKind] != kind_) return;
  InfoTextReply text;
  if (!ReadInfoTextReply(reply, length, text)) return;
  if (text.data.empty()) {
    // Ending the wait lets RequestText send the same request again; while awaiting_ is set it
    // would be skipped.
    awaiting_ = false;
    ShowText(kInfoNoServerText);
    return;
  }
  // The answer to a title left meanwhile fails this test. awaiting_ stays set, because the wanted
  // text is still out.
  if (!AnswersInfoRequest(text, pending_)) return;
  awaiting_ = false;
  ShowText(platform::AnsiToUtf8(text.data));
}

void CInfoBrowser::OnReply(const std::uint8_t* packet, std::size_t length) {
  // The type takes bytes 2 and 3, so four bytes are the least that can be sorted.
  if (!packet || length < 4) return;
  const std::uint16_t type = ReadAt<std::uint16_t>(packet, 2);
  if (type == HQ_INFO_INDEX) OnIndexReply(packet, length);
  if (type == HQ_INFO_TEXT) OnTextReply(packet, length);
}

int CInfoBrowser::OnKeyDown(unsigned key, unsigned) {
  if (viewKind_ == kKindF10) {
    if (key != VK_PRIOR && key != VK_NEXT) return 0;
    if (text_ && text_->GetWindow()) {
      // The page key goes straight to the text window, so the text scrolls without having the
      // keyboard focus. sendEvent returns only after delivery, so an event on the stack is enough.
      QKeyEvent page(QEvent::KeyPress, key == VK_PRIOR ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
      QCoreApplication::sendEvent(text_->GetWindow(), &page);
    }
    return 1;
  }
  if (key == VK_RETURN) {
    if (listMode_ && selected_ >= 0) {
      ShowList(false);
      RequestText(selected_);
    }
    return 1;
  }
  // In list mode Escape falls through to 0 and is left to the caller.
  if (key == VK_ESCAPE && !listMode_) {
    ShowList(true);
    return 1;
  }
  return 0;
}

// The flag is ignored: RequestIndex passes true for the cache in every case.
void CInfoBrowser::RequestData(bool) { RequestIndex(); }

void CInfoBrowser::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  // An announcement on screen belongs to the previous stock, so the exchange kinds return to the
  // list.
  if ((viewKind_ == kKindShanghai || viewKind_ == kKindShenzhen) && list_ && text_) ShowList(true);
}

void CInfoBrowser::ShowList(bool list) {
  listMode_ = list;
  if (list_) list_->SetVisible(list ? 1 : 0);
  if (text_) text_->SetVisible(list ? 0 : 1);
  if (view_) view_->update();
}

void CInfoBrowser::ShowText(const std::string& text) {
  if (text_) text_->SetText(text);
}
