/*
 * Picks the layout metrics, keeps the frame's position in the registry and works out where the
 * frame goes. A position that was never saved loads as zeros, and PlaceFrame takes a zero side as
 * the sign to use a default size, so the first run needs no special case.
 */
#include "client/frame/FramePlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "client/shell/RegistryText.h"
#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

namespace frame {
namespace {

constexpr int kLargeDpi = 120;
constexpr std::array<LayoutMetrics, 4> kSchemes{{
    {0, 16, 16, 60, 60},
    {1, 18, 20, 53, 55},
    {2, 16, 16, 45, 45},
    {3, 20, 18, 70, 55},
}};

constexpr std::pair<int, int> kLargeSize{835, 610};
constexpr std::pair<int, int> kSmallSize{755, 530};

// Load and save both pair these names with their fields by index, so the order here must match
// both arrays.
constexpr const char* kPosNames[] = {"Left", "Top", "Width", "Height"};

}  // namespace

LayoutMetrics ChooseLayoutMetrics(int windowsKind, int logicalDpi) {
  const bool consumer = windowsKind >= 0 && windowsKind <= 2;
  const bool large = logicalDpi >= kLargeDpi;
  // The table is two pairs, each with the small-font row first. An NT system at 120 dpi gives 2 +
  // 1 = 3, the row with cell height 20; at 96 dpi it gives row 2.
  return kSchemes[size_t((consumer ? 0 : 2) + (large ? 1 : 0))];
}

WindowPos LoadWindowPos() {
  WindowPos pos;
  platform::RegKey key;
  if (key.Open(platform::RegRoot::CurrentUser, kWinPosKey) != platform::kRegSuccess) return pos;
  int* fields[] = {&pos.left, &pos.top, &pos.width, &pos.height};
  for (size_t i = 0; i < 4; ++i) {
    uint32_t value = 0;
    // A missing value leaves its field at 0. The cast brings a stored 0xFFFFFFF8 back as -8, so a
    // frame left of the origin keeps its place.
    if (shell::ReadDword(key, kPosNames[i], value)) *fields[i] = int32_t(value);
  }
  return pos;
}

bool SaveWindowPos(const WindowPos& pos) {
  const int fields[] = {pos.left, pos.top, pos.width, pos.height};
  return platform::WriteAsOne([&] {
    platform::RegKey key;
    if (key.Create(platform::RegRoot::CurrentUser, kWinPosKey) != platform::kRegSuccess) return false;
    for (size_t i = 0; i < 4; ++i) {
      if (!shell::WriteDword(key, kPosNames[i], fields[i])) return false;
    }
    return true;
  });
}

RECT PlaceFrame(const RECT& work, const RECT& screen, const WindowPos& saved, int interfacePos, bool largeScheme) {
  int width = saved.width;
  int height = saved.height;
  // One zero side discards the other too, since half a saved size is no use.
  if (width == 0 || height == 0) {
    const auto size = largeScheme ? kLargeSize : kSmallSize;
    width = size.first;
    height = size.second;
  }
  // x and y are the room left beside the frame. A work area ending at 1024 by 738 and the small
  // size give 269 and 208, so position 2 starts at 134, 104. The floor of 0 keeps the top left
  // corner in view when the frame is larger than the area.
  const int x = std::max(work.right - width, 0);
  const int y = std::max(work.bottom - height, 0);
  int left = 0;
  int top = 0;
  switch (interfacePos) {
    case 0: break;
    case 1: left = x; break;
    case 2: left = x / 2; top = y / 2; break;
    case 3: top = y; break;
    case 4: left = x; top = y; break;
    case 5: left = saved.left; top = saved.top; break;
    default:
      left = screen.left + (screen.Width() - width) / 2;
      top = screen.top + (screen.Height() - height) / 2;
      break;
  }
  return RECT{left, top, left + width, top + height};
}

}  // namespace frame
