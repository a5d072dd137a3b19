// The frame's alarm watch: the watched stocks with their conditions, the
// pop-up that lists the fired alarms, and the settings dialog of command
// 32941. Every HQ_REALTIME reply is checked against the conditions held in
// memory; the dialog loads them again after each change.
#pragma once

#include "quillon/monitor/AlarmWatchList.h"
#include "quillon/shell/DesktopHooks.h"
#include "quillon/shell/FrameParts.h"

#include <functional>
#include <string>

class QWidget;

class CFontColor;

namespace monitor {
class CShowAlarmWnd;
}

namespace shell {

class CFrameAlarms : public AlarmWatch {
 public:
  // frame: the owner of the pop-up, whose rectangle places it; scheme:
  // the colours and font the pop-up draws with; resubscribe sends the
  // realtime subscription again.
  CFrameAlarms(QWidget& frame, CFontColor& scheme, std::string programFolder, const MarketDirectory& directory,
               std::function<void()> resubscribe);
  ~CFrameAlarms() override;

  // Creates the hidden pop-up.
  void Create();
  // Reads the alarm file into the watch list; true when the watched stocks
  // changed.
  bool LoadAlarmList();
  // Runs the settings dialog through the hooks.
  void OpenSettings(const DesktopHooks& hooks);

  // AlarmWatch.
  void CollectAlarmStocks(StockTable& out) override;
  void CheckAlarms(const uint8_t* reply, size_t length) override;

  const monitor::CAlarmWatchList& GetWatchList() const { return watch_; }
  monitor::CShowAlarmWnd* GetPopup() const { return popup_; }

 private:
  QWidget& frame_;
  CFontColor& scheme_;
  std::string programFolder_;
  const MarketDirectory& directory_;
  std::function<void()> resubscribe_;
  monitor::CAlarmWatchList watch_;
  monitor::CShowAlarmWnd* popup_ = nullptr;  // a child of the frame
};

}  // namespace shell
