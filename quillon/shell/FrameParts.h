// The parts of the main frame that other parts of the shell build (the
// fixed files and version check, the keyboard wizard, the status bars, the
// mini window, the alarm watch, the broadcast prompt). The frame reaches
// each through one of these small interfaces; until a part is built its
// stand-in below does what the frame needs of it and nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/StockTable.h"

namespace shell {

// CMainFrame::OnFixedFile and CInfomation::CheckVersion: what arrives by
// HQ_FILE, and whether the data flow waits for the version file.
class FixedFileHandler {
 public:
  virtual ~FixedFileHandler() = default;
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
  // An upgrade download is running.
  virtual bool IsDownloading() const { return false; }
};

// One entry of the server's shortcut list (HQ_SHORTCUT_LIST), 27 bytes:
// code text at 0, kind at 8 (1 a stock, 2 a page), text at 9 (16 bytes),
// market at 25, class at 26.
struct ShortcutEntry {
  uint8_t bytes[27];
};

// CKeyDlg: the keyboard wizard's rows.
class KeyboardWizard {
 public:
  virtual ~KeyboardWizard() = default;
  virtual void SetShortcuts(const std::vector<ShortcutEntry>&) {}
  // Rows of the user blocks and of every market below 128.
  virtual void FillRows(const MarketDirectory&) {}
};

// CIndexStatusBar and CInfoStatusBar: the two rows of index stocks and
// the connection pane.
class StatusBars {
 public:
  virtual ~StatusBars() = default;
  virtual void SetConnectionText(const std::string&) {}
  // The stocks of both index rows.
  virtual void CollectBarStocks(StockTable&) {}
  virtual void LoadBarLists(const MarketDirectory&) {}
  virtual void OnQuoteReply(const uint8_t*, size_t) {}
};

// CMiniWindow, the alarm watch and CDialogPrompt: quote replies and the
// broadcast text.
class QuoteWatchers {
 public:
  virtual ~QuoteWatchers() = default;
  virtual void OnQuoteReply(const uint8_t*, size_t) {}
  // The stocks of the alarm watch list.
  virtual void CollectAlarmStocks(StockTable&) {}
  virtual void ShowBroadcast(const std::string& /*line1*/, const std::string& /*line2*/,
                             const std::string& /*body*/) {}
};

}  // namespace shell
