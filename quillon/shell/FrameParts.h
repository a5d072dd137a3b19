// The parts of the main frame that other parts of the shell build: the
// fixed files and version check, the in-program upgrade, the keyboard
// wizard, the status bars, the mini window, the alarm watch, the broadcast
// prompt and the skinned chrome. The frame reaches each through one of these
// small interfaces, so that the dispatcher's tests can leave a part out: a
// base class does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"

namespace shell {

// Fixed files, notices and version check: what arrives by HQ_FILE, and
// whether the data flow waits for the version file.
class FixedFiles {
 public:
  virtual ~FixedFiles() = default;
  // After a live login: true when HQ_BEGIN waits for the answer to
  // UP\VERSION.INI; false starts the data flow at once.
  virtual bool WaitsForVersionFile() { return false; }
  // A fixed file the program asked for; true when the data flow may start
  // now (the version file offered no upgrade).
  virtual bool OnFixedFile(const uint8_t*, size_t, bool /*live*/) { return false; }
  // HQ_INFO_INDEX and HQ_INFO_TEXT replies: the notice menu and the tips
  // pop-up.
  virtual void OnNoticeIndex(const uint8_t*, size_t) {}
  virtual void OnInfoText(const uint8_t*, size_t) {}
};

// In-program upgrade: whether its download is running.
class InProgramUpgrade {
 public:
  virtual ~InProgramUpgrade() = default;
  virtual bool IsDownloading() const { return false; }
};

#pragma pack(push, 1)
// One entry of the server's shortcut list (HQ_SHORTCUT_LIST: u16 count at 4,
// entries from 6), also the keyboard wizard's own entries, 27 bytes:
//
//   offset  size  content
//   0       8     key text (ANSI), NUL-padded
//   8       1     kind: 1 a stock, 2 an information page, 3 and 4 a class's
//                 rows, 5 a class's ranking
//   9       16    caption (ANSI); for a stock the server sends its code,
//                 which the frame replaces by the stock's name
//   25      1     market
//   26      1     class
struct ShortcutEntry {
  char key[8];
  uint8_t kind;
  char caption[16];
  uint8_t market;
  uint8_t classCode;
};
#pragma pack(pop)
static_assert(sizeof(ShortcutEntry) == 27);
static_assert(offsetof(ShortcutEntry, kind) == 8);
static_assert(offsetof(ShortcutEntry, caption) == 9);
static_assert(offsetof(ShortcutEntry, market) == 25);
static_assert(offsetof(ShortcutEntry, classCode) == 26);
constexpr uint8_t kShortcutStock = 1;

// Keyboard wizard: its shortcut list and rows.
class KeyboardWizard {
 public:
  virtual ~KeyboardWizard() = default;
  virtual void SetShortcuts(const std::vector<ShortcutEntry>&) {}
  // Rows of the user blocks and of every market below 128.
  virtual void FillRows(const MarketDirectory&) {}
  // The stock the user chose last; false when none.
  virtual bool GetChosenStock(StockEntry31&) { return false; }
};

// Status bars: the two rows of index stocks of the monitor bar.
class StatusBars {
 public:
  virtual ~StatusBars() = default;
  // The stocks of both index rows.
  virtual void CollectBarStocks(StockTable&) {}
  virtual void LoadBarLists(const MarketDirectory&) {}
  virtual void OnQuoteReply(const uint8_t*, size_t) {}
};

// Mini window: the floating quote window's replies.
class MiniWindow {
 public:
  virtual ~MiniWindow() = default;
  virtual void OnQuoteReply(const uint8_t*, size_t) {}
};

// Alarm watch: the watched stocks and their check on every quote reply.
class AlarmWatch {
 public:
  virtual ~AlarmWatch() = default;
  virtual void CollectAlarmStocks(StockTable&) {}
  virtual void CheckAlarms(const uint8_t*, size_t) {}
};

// Broadcast prompt: the window that shows the server's broadcast text.
class BroadcastPrompt {
 public:
  virtual ~BroadcastPrompt() = default;
  virtual void ShowBroadcast(const std::string& /*line1*/, const std::string& /*line2*/,
                             const std::string& /*body*/) {}
};

// Skinned window chrome: the caption, menu bar and tab bar the frame draws
// itself.
class SkinnedChrome {
 public:
  virtual ~SkinnedChrome() = default;
  virtual void RepaintCaption() {}
  // The menu bar drawn again from the frame's menu, and the tab bar from
  // TAB.INI.
  virtual void BuildMenuBar() {}
  virtual void BuildTabs() {}
};

}  // namespace shell
