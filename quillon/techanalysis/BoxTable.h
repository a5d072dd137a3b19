// The value box of the K-line chart: a small table beside the K-line pane
// that shows the values of the bar under the cursor (type 2), or the same
// in the futures layout (type 4).
#pragma once

#include "quillon/objects/BaseObject.h"

#include <cstdint>

// The values of one bar as the box shows them (kind 2).
struct BarValueRecord {
  int32_t date = 0;
  double open = 0;
  double high = 0;
  double low = 0;
  double close = 0;
  double previousClose = 0;
  double volume = 0;
  double amount = 0;
  double changePercent = 0;
  double amplitudePercent = 0;
};

class CBoxTable : public CBaseObject {
 public:
  enum : int { kTypeBar = 2, kTypeFutures = 4 };

  CBoxTable(CObjectHost* owner, const StockEntry31* stock, int type);

  void SetType(int type) { type_ = type; }
  int GetType() const { return type_; }
  void SetPeriod(uint8_t period) { period_ = period; }
  void ShowValues(const BarValueRecord& values);
  const BarValueRecord& GetValues() const { return values_; }

  void Draw(platform::Dc* dc, const RECT* clip) override;

 private:
  int type_;
  uint8_t period_ = 1;
  BarValueRecord values_;
};
