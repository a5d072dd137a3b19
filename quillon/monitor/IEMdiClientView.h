// The window of a web tab: an MDI child that holds one browser (CIEView)
// over its whole client area and shows the tab's address. Activated, it
// asks the frame to mark its tab.
#pragma once

#include <QWidget>

#include <string>

#include "platform/GdiTypes.h"

class CIEView;

class CIEMdiClientView : public QWidget {
  Q_OBJECT

 public:
  // Shown where the page has not drawn.
  static constexpr COLORREF kBackground = RGB(170, 170, 170);

  // `tabIndex` -1 for a window of no tab.
  CIEMdiClientView(int tabIndex, std::string address, QWidget* parent = nullptr);

  // Makes the browser and sends it to the address; false when the address
  // is not a web address (the window then stays empty).
  bool Create();
  void SetTabName(const std::string& name);
  const std::string& GetTabName() const { return tabName_; }
  int GetTabIndex() const { return tabIndex_; }
  const std::string& GetAddress() const { return address_; }
  CIEView* GetView() const { return view_; }
  // The frame made this window the active one.
  void OnMdiActivate(bool active);

 signals:
  // The window of tab `index` became active.
  void TabActivated(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int tabIndex_;
  std::string tabName_;
  CIEView* view_ = nullptr;  // owned as a child
  std::string address_;
};
