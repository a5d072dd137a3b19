// What the information browser's category and title tables ask of the view
// that holds them: the tables call back up through this, so they need not
// include the view.
#pragma once

#include <string>

class InfoPaneOwner {
 public:
  // Empties the title list and the text pane.
  virtual void ClearContent() = 0;
  // The category list chose a row: the view's sub-kind follows it.
  virtual void SetSubKind(int sub) = 0;
  // The text pane shows the text (UTF-8).
  virtual void ShowText(const std::string& text) = 0;
  virtual void ShowTextPane() = 0;
  // The web control shows a page in place of the text pane.
  virtual void ShowWebPage(const std::string& address) = 0;

 protected:
  ~InfoPaneOwner() = default;
};
