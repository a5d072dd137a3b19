// The window that the option pages, option sheets and the scheme chooser
// configure, as they see it. The views implement it; the pages and
// dialogs sit below the views and reach them only through it.
#pragma once

#include "platform/qt/WindowMessages.h"

#include <cstdint>

class QWidget;

// Sent to the window that opened an option sheet once the sheet and its
// pages are gone.
constexpr std::uint32_t WM_OPTIONS_CHANGED = WM_USER + 5000;

class COptionsWindow {
 public:
  virtual ~COptionsWindow() = default;

  // The scheme changed: every view of the frame reloads its colours, this
  // one repaints, and the frame's status bars reload theirs.
  virtual void OnSchemeChanged() = 0;
  // A message sent to the window.
  virtual platform::LRESULT WindowProc(std::uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) = 0;
};

// Tells the window of a scheme change (when it is a COptionsWindow) and
// invalidates it; now also repaints it at once.
void RepaintForScheme(QWidget* window, bool now);
