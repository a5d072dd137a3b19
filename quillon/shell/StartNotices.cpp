/*
 * Queues start-up boxes and, when they are shown, drops a refusal whose file systems have been
 * told already. EndsOnRefusal marks a file system as told without a box of its own here, so it
 * must come before Show to have an effect.
 */
#include "quillon/shell/StartNotices.h"

#include <algorithm>

#include "platform/ProgramFolder.h"
#include "platform/Trace.h"

namespace shell {

void StartNotices::Hold(platform::MessageBoxRequest box) { held_.push_back({std::move(box), {}}); }

void StartNotices::HoldRefusal(platform::MessageBoxRequest box, std::vector<std::string> refused) {
  held_.push_back({std::move(box), std::move(refused)});
}

void StartNotices::EndsOnRefusal(const std::string& path) { told_.push_back(path); }

bool StartNotices::Told(const std::vector<std::string>& refused) const {
  return std::all_of(refused.begin(), refused.end(), [&](const std::string& path) {
    return std::any_of(told_.begin(), told_.end(),
                       [&](const std::string& told) { return platform::OnOneFileSystem(path, told); });
  });
}

void StartNotices::Show() {
  std::vector<Held> held;
  held.swap(held_);
  for (const Held& notice : held) {
    // Told is true for an empty list, so plain boxes are taken out before it is asked.
    if (notice.refused.empty()) {
      platform::ShowMessageBox(notice.box);
      continue;
    }
    if (Told(notice.refused)) {
      platform::Trace("start: told with another box: %s", notice.box.text.c_str());
      continue;
    }
    platform::ShowMessageBox(notice.box);
    told_.insert(told_.end(), notice.refused.begin(), notice.refused.end());
  }
}

}  // namespace shell
