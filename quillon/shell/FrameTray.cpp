/*
 * Switches the program between its main frame and a mini window with a tray icon. ShowMiniWindow
 * hides the frame and shows the other two; a double click on the icon goes back through
 * RestoreFromMini. The tray menu toggles settings kept by the mini window, and the automatic
 * hiding among them runs on a timer that OnTimer serves.
 */
#include "quillon/shell/FrameTray.h"

#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QStyle>
#include <QSystemTrayIcon>

#include <cstring>

#include "quillon/objects/FrameIds.h"
#include "quillon/shell/ProgramVersion.h"

namespace shell {

CFrameTray::CFrameTray(QMainWindow& frame, CFontColor& scheme, const MarketDirectory& directory,
                       const std::string& programFolder, std::function<void(std::vector<uint8_t>&)> send)
    : frame_(frame),
      send_(std::move(send)),
      mini_(std::make_unique<CMiniWindow>(*this, scheme, directory, programFolder)) {
  CreateTrayIcon();
}

// Defined where CMiniWindow is a complete type, as unique_ptr needs to delete it.
CFrameTray::~CFrameTray() = default;

void CFrameTray::CreateTrayIcon() {
  tray_ = new QSystemTrayIcon(&frame_);
  tray_->setIcon(frame_.windowIcon().isNull() ? frame_.style()->standardIcon(QStyle::SP_ComputerIcon)
                                              : frame_.windowIcon());
  tray_->setToolTip(QString::fromUtf8(kProductTitle));
  // The tray icon does not take ownership of its context menu, so the frame is made the parent.
  auto* menu = new QMenu(&frame_);
  struct TrayItem {
    unsigned id;
    const char* text;
    const char* key;
  };
  static constexpr TrayItem kItems[] = {{ID_MINI_SHOW_CODE, "显示 股票代码", "SHOWCODE"},
                                        {ID_MINI_SHOW_SH_INDEX, "显示 上证指数", "SHOWSHINDEX"},
                                        {ID_MINI_SHOW_SZ_INDEX, "显示 深证成指", "SHOWSZINDEX"},
                                        {ID_MINI_AUTO_HIDE, "自动隐藏", "AUTOHIDE"}};
  for (const TrayItem& item : kItems) {
    if (item.id == ID_MINI_AUTO_HIDE) menu->addSeparator();
    QAction* action = menu->addAction(QString::fromUtf8(item.text));
    action->setCheckable(true);
    action->setData(item.id);
    // Connected to triggered, not toggled: setChecked below emits toggled, and refreshing the
    // marks would then change the settings.
    connect(action, &QAction::triggered, this, [this, key = item.key] { ToggleSetting(key); });
    // The check marks follow the settings each time the menu opens.
    connect(menu, &QMenu::aboutToShow, action, [this, action, key = item.key] {
      const int* value = mini_->GetSettings().Switch(key);
      action->setChecked(value && *value != 0);
    });
  }
  tray_->setContextMenu(menu);
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::DoubleClick) RestoreFromMini();
  });
}

void CFrameTray::ShowMiniWindow(const StockList& pages, const StockEntry31& stock) {
  frame_.hide();
  tray_->show();
  mini_->ShowFor(pages, stock);
}

void CFrameTray::RestoreFromMini() {
  KillTimer(kMiniHideTimer);
  tray_->hide();
  // The frame appears before the mini window goes, so one of them stays on screen.
  frame_.show();
  frame_.raise();
  frame_.activateWindow();
  mini_->hide();
}

void CFrameTray::ToggleSetting(const char* key) {
  const int on = mini_->ToggleSetting(key);
  if (std::strcmp(key, "AUTOHIDE") != 0) return;
  if (on) {
    SetTimer(kMiniHideTimer, kMiniHideMs);
  } else {
    // The timer may already have hidden the window, so turning the setting off brings it back.
    mini_->show();
    mini_->raise();
  }
}

void CFrameTray::HideIcon() {
  KillTimer(kMiniHideTimer);
  tray_->hide();
}

void CFrameTray::OnTimer(uint32_t id) {
  if (id != kMiniHideTimer) return;
  // Returns without killing the timer, so hiding can still happen on a later tick once the pointer
  // has left the icon.
  if (tray_->geometry().contains(QCursor::pos()) || !mini_->GetSettings().autoHide) return;
  KillTimer(kMiniHideTimer);
  mini_->hide();
}

}  // namespace shell
