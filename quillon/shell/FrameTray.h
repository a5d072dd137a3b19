// The frame's tray icon and mini window: the frame hides to the tray while
// the mini window shows one stock topmost; the tray menu switches what the
// mini window shows; a double click on the icon brings the frame back.
// With auto-hide switched on, the mini window hides once the cursor is off
// the tray icon.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/MessageWindow.h"
#include "quillon/shell/MiniWindow.h"

class QMainWindow;
class QSystemTrayIcon;

namespace shell {

class CFrameTray : public QObject, public platform::MessageWindow, public CMiniWindowOwner {
  Q_OBJECT

 public:
  static constexpr uint32_t kMiniHideTimer = 20003;
  static constexpr int kMiniHideMs = 100;

  // `send` sends a quote request with the frame's serial; the mini window
  // draws with the scheme.
  CFrameTray(QMainWindow& frame, CFontColor& scheme, const MarketDirectory& directory,
             const std::string& programFolder, std::function<void(std::vector<uint8_t>&)> send);
  ~CFrameTray() override;

  CMiniWindow& GetMiniWindow() { return *mini_; }
  QSystemTrayIcon* GetTrayIcon() const { return tray_; }

  // The frame goes to the tray: the mini window shows the stock, paging
  // through the list, and asks for its quotes.
  void ShowMiniWindow(const StockList& pages, const StockEntry31& stock);
  // The tray menu's switches (32951-32955) by their setting key.
  void ToggleSetting(const char* key);
  // The frame closes: the icon goes.
  void HideIcon();

  // CMiniWindowOwner.
  void SendMiniRequest(std::vector<uint8_t>& packet) override { send_(packet); }
  void RestoreFromMini() override;

  void OnTimer(uint32_t id) override;

 private:
  void CreateTrayIcon();

  QMainWindow& frame_;
  std::function<void(std::vector<uint8_t>&)> send_;
  std::unique_ptr<CMiniWindow> mini_;
  QSystemTrayIcon* tray_ = nullptr;  // the frame's child
};

}  // namespace shell
