// A window for drawable objects in tests and benchmarks: it gives them a
// market directory and a scheme (the built-in one) of their own and keeps the bounds of every area they mark
// for painting again; everything else does nothing.
#pragma once

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/objects/ObjectHost.h"
#include "testing/BuiltinScheme.h"

#include <algorithm>

namespace hollis::test {

class RecordingHost final : public CObjectHost {
 public:
  const MarketDirectory& GetDirectory() override { return directory; }
  CFontColor& GetScheme() override { return scheme; }
  QWidget* GetHostWindow() override { return nullptr; }
  void InvalidateArea(const RECT& rect) override {
    dirty = dirty.IsEmpty() ? rect
                            : RECT{std::min(dirty.left, rect.left), std::min(dirty.top, rect.top),
                                   std::max(dirty.right, rect.right), std::max(dirty.bottom, rect.bottom)};
  }
  void SetViewCursor(Qt::CursorShape) override {}
  POINT GetCursorPos() const override { return POINT{}; }
  void HandleLButtonDown(unsigned, int, int) override {}
  platform::HWND GetSafeHwnd() const override { return {}; }
  void OnLayoutChanged() override {}
  int SelectClass(int, int) override { return 0; }
  unsigned TrackPopupMenu(QMenu&, const QPoint&) override { return 0; }
  bool OnCommand(unsigned) override { return false; }
  void SetObjectTimer(unsigned, int, TimerProc) override {}
  void KillObjectTimer(unsigned) override {}

  MarketDirectory directory;
  BuiltinScheme scheme;
  RECT dirty{};  // bounds of the areas marked since it was last emptied
};

}  // namespace hollis::test
