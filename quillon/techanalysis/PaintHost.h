// What a drawing tool needs of the view it is drawn in: the coordinates of
// the pane it lives in (found again by the pane's kind each time, so a tool
// never holds an axis that went with a rebuilt pane), the price decimals
// of the stock shown, the one edit box the text tools type into, and the
// colours and fonts the view draws with. Each tool keeps its own host and
// bar series.
#pragma once

#include "platform/GdiTypes.h"

#include <cstdint>
#include <string>

class CFontColor;

// A pane's coordinates as the tools see them.
class CPaintAxis {
 public:
  virtual ~CPaintAxis() = default;
  virtual RECT Plot() const = 0;
  // The date of the shown bar under x; 0 outside the bars shown.
  virtual int32_t DateFromX(int x) const = 0;
  // The x of a shown bar's date; false when it is not shown.
  virtual bool XFromDate(int32_t date, int& x) const = 0;
  virtual int ValueToY(double value) const = 0;
  virtual double YToValue(int y) const = 0;
  // The bars shown, oldest first.
  virtual int ShownCount() const = 0;
  virtual int32_t ShownDate(int i) const = 0;
  virtual int ShownX(int i) const = 0;
};

struct PaintTextSize {
  int cx = 0;
  int cy = 0;
};

// The edit box of the text tools.
class CPaintTextEdit {
 public:
  virtual ~CPaintTextEdit() = default;
  virtual void ShowAt(const RECT& rect, const std::string& text) = 0;
  virtual void Hide() = 0;
  virtual bool IsShown() const = 0;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void SelectAll() = 0;
  // Width and height of a text in the tool font.
  virtual PaintTextSize TextExtent(const std::string& text) const = 0;
};

class CPaintHost {
 public:
  virtual ~CPaintHost() = default;
  // The axis of the first pane of the kind; null when no pane has it.
  virtual CPaintAxis* GetPaintAxis(uint16_t paneKind) = 0;
  virtual int GetPaintPriceDecimals() = 0;
  virtual CPaintTextEdit* GetPaintTextEdit() = 0;
  virtual CFontColor& GetPaintScheme() = 0;
};
