// What the option pages of the K-line screen need of the view that opened
// them: its panel, the program folder whose config.ini they write, the
// quote board and page-turn settings it applies, and a repaint.
#pragma once

#include <string>

class CTechPanel;

class CTechOptionOwner {
 public:
  virtual ~CTechOptionOwner() = default;
  virtual CTechPanel* GetPanel() const = 0;
  virtual std::string GetFrameFolder() const = 0;
  virtual void ShowQuoteBoard(bool shown) = 0;
  virtual void SetPageDownSeconds(int seconds) = 0;
  // The views paint again, with the scheme's colours and fonts reloaded
  // when it changed.
  virtual void RepaintForOptions(bool schemeChanged) = 0;
};
