// Where the trading client's main frame goes and how large its lists and
// panels are: the layout metrics chosen once from the kind of system and
// the screen's dpi, the window position saved under WinPos, and the
// placement of the frame by the interface position setting.
#pragma once

#include "platform/GdiTypes.h"

namespace frame {

struct LayoutMetrics {
  int scheme;      // 1 and 3 are the large-font schemes
  int cellHeight;  // quote panel row height
  int fontHeight;  // quote panel font height
  int barWidth;    // quote panel bar width
  int listOffset;  // where the query pages place their lists
};

// windowsKind 0, 1 or 2 are the old consumer systems; any other value is
// the NT family (this system runs as one).
LayoutMetrics ChooseLayoutMetrics(int windowsKind, int logicalDpi);

// Left, top, width and height of the frame as saved; 0 when missing.
struct WindowPos {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

inline constexpr char kWinPosKey[] = "Software\\Tavrin\\Hollis\\WinPos";
WindowPos LoadWindowPos();
// The four values together or none; false when they could not be written.
[[nodiscard]] bool SaveWindowPos(const WindowPos& pos);

// The frame's rectangle in the work area: the saved size (a default one
// when either side is 0), placed by interfacePos: 0 top left, 1 top right,
// 2 centred in the room left, 3 bottom left, 4 bottom right, 5 the saved
// place; any other value centres it on the screen.
RECT PlaceFrame(const RECT& workArea, const RECT& screen, const WindowPos& saved, int interfacePos,
                bool largeScheme);

}  // namespace frame
