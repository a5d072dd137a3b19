/*
 * Links the watched stocks to the frame: it loads the alarm file, hands out the stocks for the
 * realtime subscription, and checks replies against the conditions, showing the pop-up when at
 * least one alarm fires. Create has to run first, since without the pop-up a reply is dropped
 * unchecked.
 */
#include "quillon/shell/FrameAlarms.h"

#include "quillon/monitor/AlarmSetDialog.h"
#include "quillon/monitor/ShowAlarmWnd.h"

#include <QTime>

#include <cstring>
#include <vector>
#include <QWidget>

namespace shell {

CFrameAlarms::CFrameAlarms(QWidget& frame, CFontColor& scheme, std::string programFolder,
                           const MarketDirectory& directory, std::function<void()> resubscribe)
    : frame_(frame),
      scheme_(scheme),
      programFolder_(std::move(programFolder)),
      directory_(directory),
      resubscribe_(std::move(resubscribe)) {}

CFrameAlarms::~CFrameAlarms() = default;

void CFrameAlarms::Create() {
  if (!popup_) popup_ = new monitor::CShowAlarmWnd(scheme_, &frame_);
}

bool CFrameAlarms::LoadAlarmList() {
  // A copy, not a reference: the load below changes the list it is compared with.
  const std::vector<monitor::AlarmWatchEntry> before = watch_.GetEntries();
  watch_.LoadAlarmList(programFolder_, directory_);
  const std::vector<monitor::AlarmWatchEntry>& after = watch_.GetEntries();
  // The sizes are compared first so that memcmp reads arrays of equal length. It compares whole
  // entries in place, so a new order counts as a change too.
  return before.size() != after.size() ||
         (!after.empty() && std::memcmp(before.data(), after.data(), after.size() * sizeof after[0]) != 0);
}

void CFrameAlarms::OpenSettings(const DesktopHooks& hooks) {
  monitor::CAlarmSetDialog dialog(directory_, programFolder_, watch_, popup_, resubscribe_, &frame_);
  hooks.runDialog(dialog);
}

void CFrameAlarms::CollectAlarmStocks(StockTable& out) {
  for (const StockEntry31& stock : watch_.GetStocks()) out.AddStock(stock);
}

void CFrameAlarms::CheckAlarms(const uint8_t* reply, size_t length) {
  if (!popup_) return;
  const QTime now = QTime::currentTime();
  const monitor::AlarmClock clock{now.hour(), now.minute(), now.second()};
  if (watch_.CheckAlarms(reply, length, directory_, clock, *popup_) == 0) return;
  popup_->ShowLines(frame_.frameGeometry());
}

}  // namespace shell
