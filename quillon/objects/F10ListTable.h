// The list of information titles of the F10 and announcement views: one
// row per entry of an information index, wrapped into blocks like every
// multi-block table. It tells its view which entry the user selects
// (WM_INFO_LIST_SELECT, wParam the list id, lParam the entry's index), so
// that the view shows that entry's text.
//
// Modes: 1 the stock's company information (one column, the title), 2 and
// 3 the notices of the Shenzhen and Shanghai exchanges, 4 the broker's
// information (number, date, time and title).
#pragma once

#include "platform/qt/WindowMessages.h"
#include "quillon/market/records/DataFiles.h"
#include "quillon/objects/MultiTable.h"

#include <cstdint>
#include <string>

constexpr std::uint32_t WM_INFO_LIST_SELECT = WM_USER + 17;

// The local date "yyyymmdd" and time "hh:mm" of an entry's time stamp;
// false (both left as they are) when it cannot be converted.
bool FormatInfoTime(std::int32_t time, std::string& date, std::string& hourMinute);

class CF10ListTable : public CMultiTable {
 public:
  enum : int { kModeF10 = 1, kModeShenzhen = 2, kModeShanghai = 3, kModeBroker = 4 };
  static constexpr int kNameColour = 43;
  static constexpr int kCodeColour = 44;
  static constexpr int kFont = 10;

  CF10ListTable(CObjectHost* owner, StockEntry31 stock, int mode, int listId);

  void SetEntries(const InfoIndexEntry* entries, int count);

  void ReloadColors() override;
  void SetStock(StockEntry31 stock) override;
  int SetCurSel(int index) override;
  void MoveSelection(int delta) override;
  void LineRight() override;
  void LineLeft() override;
  void DrawTitle(platform::Dc* dc, const RECT* clip) override;
  int OnRButtonDown(unsigned flags, int x, int y) override;

  int GetMode() const { return m_nMode; }
  const std::string& GetNameText() const { return m_strName; }
  const std::string& GetCodeText() const { return m_strCode; }

 private:
  void Notify(int index, bool post);
  void AddColumns();

  int m_nMode;
  int m_nListId;
  std::string m_strName;
  std::string m_strCode;
  COLORREF m_crName = 0;
  COLORREF m_crCode = 0;
};
