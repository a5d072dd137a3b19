/*
 * Maps rows of categories to information kinds and asks for their titles. FillCategories adds
 * exchanges, vendor categories and two fixed rows in that order and keeps the size of each group;
 * SelectCategory relies on the same order to turn a row into kind_, then calls RequestData. The
 * selection counts from the top visible row, so m_nTopRow is added wherever the absolute row
 * matters. The title list reads the kind and market byte from here to build its text requests, and
 * the kind to filter replies.
 */
#include "quillon/monitor/InfoMainTable.h"

#include "platform/CodePage.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/InfoPackets.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/store/InfoStore.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kCategoryCountOffset = 4;
constexpr size_t kCategoryRecords = 6;
constexpr size_t kCategoryRecordSize = 34;
constexpr size_t kCategoryNameOffset = 2;
constexpr size_t kCategoryNameSize = 32;
constexpr int kExchangeMarkets = 3;
constexpr int kColour = 56;
constexpr int kFont = 10;
constexpr std::uint16_t kSerial = 1;

}  // namespace

std::vector<InfoCategory> ReadInfoCategories(const std::vector<std::uint8_t>& file) {
  std::vector<InfoCategory> categories;
  // This must precede the subtraction below, which is unsigned and would wrap for a shorter file.
  if (file.size() < kCategoryRecords) return categories;
  // Only whole records count: 75 bytes hold (75 - 6) / 34 = 2, whatever the count field says.
  const size_t held = (file.size() - kCategoryRecords) / kCategoryRecordSize;
  const int16_t count = ReadAt<int16_t>(file.data(), kCategoryCountOffset);
  // The test for a positive count comes before the cast, which would turn a negative count into a
  // huge one.
  for (size_t i = 0; count > 0 && i < std::min<size_t>(static_cast<size_t>(count), held); ++i) {
    const std::uint8_t* record = file.data() + kCategoryRecords + i * kCategoryRecordSize;
    const char* name = reinterpret_cast<const char*>(record + kCategoryNameOffset);
    // A name that fills all 32 bytes has no terminator, hence strnlen.
    categories.push_back({record[0], platform::AnsiToUtf8(std::string_view(name, strnlen(name, kCategoryNameSize)))});
  }
  return categories;
}

CInfoMainTable::CInfoMainTable(CObjectHost* host, InfoPaneOwner* view, MainFrameServices& frame, StockEntry31 stock)
    : CTable(host, stock), view_(view), frame_(frame), requests_(frame) {
  std::strcpy(m_szClassName, "CInfoMainTable");
  Create(kTableAutoSize | kTableSelect | kTableHLines);
  AddColumn("MainTableCol", 50, SchemeColor(kColour), 0x24, 0x3);
}

void CInfoMainTable::ReloadColors() {
  CTable::ReloadColors();
  SetFont(SchemeFont(kFont));
  SetColumnColor("MainTableCol", SchemeColor(kColour));
}

void CInfoMainTable::FillCategories() {
  DeleteAllRows();
  // The exchanges whose markets are loaded; with fewer than three the
  // vendor's categories follow right after them.
  exchangeRows_ = 0;
  for (int id = 0; id < kExchangeMarkets; ++id) {
    const MarketTable* market = frame_.GetDirectory().GetMarket(id);
    if (!market) continue;
    const auto& head = market->GetHead();
    const std::string name = platform::AnsiToUtf8(std::string_view(head.name, strnlen(head.name, sizeof head.name)));
    AddRow({name + "交易所公告"});
    ++exchangeRows_;
  }
  categories_ = ReadInfoCategories(LoadInfoCategoryFile(frame_.GetProgramFolder()));
  for (const InfoCategory& category : categories_) AddRow({category.name});
  AddRow({"紧急公告"});
  AddRow({"今日提示"});
  // Must match the number of rows added after the vendor's, as SelectCategory counts back from the
  // end with it.
  fixedRows_ = 2;
  m_nCurSel = -1;  // the first painting chooses the view's category
  InvalidateLayout();
}

void CInfoMainTable::SelectCategory() {
  const int row = m_nTopRow + m_nCurSel;
  // Both tests are needed: with top row 2 and no selection (-1) the sum is 1, which looks like a
  // valid row.
  if (row < 0 || m_nCurSel < 0) return;
  const int vendorRows = static_cast<int>(categories_.size());
  if (row < exchangeRows_) {
    kind_ = kExchangeKind;
  } else if (row < exchangeRows_ + vendorRows) {
    kind_ = categories_[static_cast<size_t>(row - exchangeRows_)].id;
  } else {
    // With two exchanges and three vendor categories, row 5 gives 2 - (5 - 3 - 2) = 2, the urgent
    // row, and row 6 gives 1, the tips.
    const int fromEnd = fixedRows_ - (row - vendorRows - exchangeRows_);
    if (fromEnd == 2) kind_ = kUrgentKind;
    if (fromEnd == 1) kind_ = kTipsKind;
  }
  RequestData(true);
}

std::uint8_t CInfoMainTable::GetMarketByte() const {
  // Tested first, because the cast at the end would turn -1 into 0xFF, the value for no markets.
  if (m_nCurSel < 0) return 0;
  if (frame_.GetDirectory().GetMarketCount() == 0) return 0xFF;
  return static_cast<std::uint8_t>(m_nCurSel);
}

int CInfoMainTable::OnKeyDown(unsigned key, unsigned flags) {
  // Shift with the arrows moves in the title list.
  if (flags & kKeyShift) return 0;
  return CTable::OnKeyDown(key, flags);
}

void CInfoMainTable::RequestData(bool useCache) {
  // Cleared before the early returns, so titles of the previous category do not stay under the new
  // one.
  if (view_) view_->ClearContent();
  if (kind_ == kNoKind) return;  // no category chosen yet
  const std::string folder = frame_.GetProgramFolder();
  if (LoadInfoVendorFile(folder).empty()) return;
  StockKey key{};
  key.market = GetMarketByte();
  const InfoPacket packet = MakeInfoIndexRequest(GetDefaultInfoVendor(folder), kind_, key);
  std::vector<std::uint8_t> body(packet.begin(), packet.end());
  // The tips of the day come from the server whenever it is there.
  if (kind_ == kTipsKind && requests_.IsInfoConnected()) {
    // SendInfoPacket takes no serial, so it is written into the packet's first bytes here;
    // SendInfoRequest gets it as an argument.
    WriteAt(body.data(), 0, kSerial);
    requests_.SendInfoPacket(body);
    return;
  }
  requests_.SendInfoRequest(body, kSerial, useCache);
}

int CInfoMainTable::SetCurSel(int row) {
  if (row < 0 || row == m_nCurSel) return row;
  // The row counts from the top visible one: of 10 rows with top row 4, rows 0 to 5 exist and 6
  // becomes -1, for which SelectCategory asks nothing.
  m_nCurSel = row < m_nRowCount - m_nTopRow ? row : -1;
  Invalidate(true);
  SelectCategory();
  // Without a selection at top row 0 the sum is -1; the view is given 0 instead.
  if (view_) view_->SetSubKind(std::max(0, m_nTopRow + m_nCurSel));
  return row;
}

void CInfoMainTable::MoveSelection(int delta) {
  const int before = m_nTopRow + m_nCurSel;
  CTable::MoveSelection(delta);
  // Absolute rows are compared because scrolling can change the chosen row while m_nCurSel stays
  // the same.
  if (m_nTopRow + m_nCurSel != before) SelectCategory();
}
