// The title row of the price-panel tables (finance panel, quote board):
// the stock's code right-aligned up to 2 pixels left of the middle, its
// name left-aligned from 6 pixels right of the middle, and a line along
// the row's bottom.
#pragma once

#include "platform/GdiTypes.h"

#include <string>

namespace platform {
class Dc;
}

struct StockTitleColours {
  COLORREF code = 0, name = 0, line = 0;
};

// nameRight: where the name's room ends (the row's right, or a close box).
void DrawStockTitle(platform::Dc& dc, const RECT& title, int nameRight, const std::string& code,
                    const std::string& name, const StockTitleColours& colours);
