// A status bar of the main frame that takes its font and colours from the
// font and colour scheme (background colour 0, text colour 54, font 5),
// with panes laid out left to right: each its own width, one pane may
// stretch over what is left. Whoever changes the scheme calls
// RequestReload; the next paint applies it.
#pragma once

#include <QFont>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/GdiTypes.h"
#include "platform/qt/MessageWindow.h"
#include "quillon/shell/DesktopHooks.h"

class CFontColor;

namespace shell {

// What the bars ask of the frame.
class StatusBarOwner {
 public:
  // A command the bar's menus pass on: 32813 and the quote sites.
  virtual void OnBarCommand(unsigned id) = 0;
  // A double click on the connection icon: disconnect when connected,
  // connect otherwise.
  virtual void OnToggleConnect(bool connected) = 0;
  // The status-bar options were saved: views and bars take the scheme.
  virtual void OnBarOptionsSaved() = 0;
  // The program's scheme, which the bars draw with.
  virtual CFontColor& GetScheme() = 0;
  virtual const DesktopHooks& GetDesktopHooks() const = 0;

 protected:
  ~StatusBarOwner() = default;
};

class CStatusBarEx : public QWidget, public platform::MessageWindow {
  Q_OBJECT

 public:
  static constexpr int kControlId = 59393;
  static constexpr unsigned kIndexBarOptions = 32813;
  static constexpr unsigned kStatusBarOptions = 32812;

  CStatusBarEx(StatusBarOwner& owner, QWidget* parent);

  virtual void SetBkColor(COLORREF colour);
  virtual void ReloadColors();
  void RequestReload();

  void SetIndicators(int count);
  int GetPaneCount() const { return static_cast<int>(panes_.size()); }
  void SetPaneWidth(int pane, int width);
  int GetPaneWidth(int pane) const;
  void SetPaneStretch(int pane, bool stretch);
  void SetPaneText(int pane, const std::string& text);
  std::string GetPaneText(int pane) const;
  // The pane's place in the bar.
  QRect GetItemRect(int pane) const;
  // The pane under the point; -1 when none.
  int PaneAt(const QPoint& point) const;

  COLORREF GetBkColor() const { return bkColor_; }
  COLORREF GetTextColor() const { return textColor_; }
  const QFont& GetBarFont() const { return font_; }
  bool IsReloadPending() const { return reload_; }
  int TextWidth(const std::string& text) const;

  QSize sizeHint() const override;

 protected:
  // The reload a paint applies first.
  void ApplyPendingReload();
  StatusBarOwner& GetOwner() const { return owner_; }
  CFontColor& GetScheme() const { return owner_.GetScheme(); }

 private:
  struct Pane {
    int width = 0;
    bool stretch = false;
    std::string text;
  };

  StatusBarOwner& owner_;
  std::vector<Pane> panes_;
  COLORREF bkColor_ = 0;
  COLORREF textColor_ = 0;
  QFont font_;
  bool reload_ = false;
};

}  // namespace shell
