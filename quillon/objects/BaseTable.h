// Small label-and-value tables: a fixed list of items, each a caption with
// one value, placed by the derived class (CBaseTable); the value box that
// follows a chart's cursor (CBoxTable); and the two formatters that write a
// value with the sign of its comparison with a reference.
#pragma once

#include "quillon/objects/BaseObject.h"

#include <QFont>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A value compared with reference: "  －  " for 0; otherwise '+' above,
// '-' below, '=' equal (only with decimals > 0), then value / divisor with
// that many decimals, or for negative decimals the integer quotient
// zero-padded to -decimals digits.
std::string FormatSignedInt(std::int32_t value, std::int32_t reference, std::int32_t divisor, int decimals);
std::string FormatSignedDouble(double value, double reference, double divisor, int decimals);

// A price of 0 is no price: a minute without a trade, or one the chart
// holds no data for yet. A figure shown for such a point (its change, its
// percentage, which would reckon the whole price lost) is no figure: the
// text of a figure of the price, or the empty mark where there is none.
std::string PriceFigure(double price, std::string text);

// Item flags.
enum : int { kItemSeparator = 0x1, kItemShown = 0x2, kItemNoCaption = 0x4 };

class CTableCellProp {
 public:
  CTableCellProp(std::string_view caption, int numberFormat, int flags, COLORREF colour, int valueFormat)
      : m_strCaption(caption), m_nNumberFormat(numberFormat), m_nFlags(flags), m_crValue(colour),
        m_nValueFormat(valueFormat) {}
  virtual ~CTableCellProp() = default;

  void GetName(std::string& out) const { out = m_strCaption; }
  void GetText(std::string& out) const { out = m_strValue; }

  std::string m_strCaption;
  std::string m_strValue = "0";
  int m_nNumberFormat;
  int m_nFlags;
  COLORREF m_crValue;
  int m_nValueFormat;
};

class CBaseTable : public CBaseObject {
 public:
  CBaseTable(CObjectHost* owner, StockEntry31 stock);

  // The caption and value rectangles of the index-th shown item.
  virtual void GetItemRects(RECT& caption, RECT& value, int index) = 0;

  void ReloadColors() override;
  void Draw(platform::Dc* dc, const RECT* clip) override;
  void SetStock(StockEntry31 stock) override;

  void AddItem(std::string_view caption, int numberFormat, int flags, COLORREF colour, int valueFormat);
  CTableCellProp* FindItem(std::string_view caption);
  void SetItemColor(std::string_view caption, COLORREF colour);
  // The value texts of the items in order; texts beyond the items are ignored.
  void SetTexts(std::span<const std::string_view> texts);
  void SetTexts(std::initializer_list<std::string_view> texts) { SetTexts({texts.begin(), texts.size()}); }

  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  const CTableCellProp& GetItem(int index) const { return m_Items[index]; }
  void SetHotItem(int index) { m_nHotItem = index; }
  void SetFrame(bool frame) { m_bFrame = frame; }

 protected:
  // The item's value: through the signed-number drawer for a number
  // format, else as text in the item's colour ("0" as the empty mark).
  void DrawItemValue(platform::Dc& dc, const CTableCellProp& item, RECT value) const;

  int m_nHotItem = -1;
  QFont m_Font;
  int m_bFrame = 1;
  COLORREF m_crBoard = 0, m_crBack = 0, m_crCaption = 0, m_crHot = 0;
  int m_nCaptionFormat = 37;
  std::vector<CTableCellProp> m_Items;
  int m_nPriceDecimals = 0;
  float m_fVolumeUnit = 0;
  float m_fRefPrice = 0;
};

// The values a chart passes to its value box. What each double holds
// depends on the kind of record:
//
//   value  kind 0 index minute  kind 1 stock minute    kind 2 bar
//   [0]    index                price                  open
//   [1]    change               change                 high
//   [2]    -                    average price          low
//   [3]    previous close       previous close         close
//   [4]    -                    -                      previous close
//   [5]    volume               volume                 volume
//   [6]    amount               amount or interest     amount or interest
//   [7]    -                    -                      change in percent
//   [8]    -                    -                      amplitude in percent
//
// time: the minute's time, or for bars the date (day, week and month
// periods) or the packed minute time.
struct BoxValueRecord {
  std::int32_t time = 0;
  double value[9] = {};
};

class CBoxTable : public CBaseTable {
 public:
  // Box types.
  enum : int { kIndexMinute = 0, kStockMinute = 1, kBar = 2, kInterestMinute = 3, kInterestBar = 4 };

  CBoxTable(CObjectHost* owner, StockEntry31 stock, int type);

  void GetItemRects(RECT& caption, RECT& value, int index) override;
  virtual void SetType(int type);

  void ReloadColors() override;
  void CalcLayout(platform::Dc* dc) override;
  bool OnSetCursor(int x, int y) override;
  void OnDrag(int x, int y) override;

  void SetPeriod(std::uint8_t period) { m_nPeriod = period; }
  // Fills the values from a record of kind 0, 1 or 2; other kinds change
  // nothing.
  void ShowValues(const BoxValueRecord& record, int kind);
  void EnsureWidth(int width);
  int GetType() const { return m_nType; }

 private:
  int m_nType = -1;
  std::uint8_t m_nPeriod = 0;
};
