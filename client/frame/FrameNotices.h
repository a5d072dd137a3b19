// What the main frame does with the texts the login answer left for it:
// the local version text and the version notice, the branch notice file
// ("yyb<branch code>msg.dat", the notice bytes as received, written at
// most once a run), the blinking notice button and the start page's text.
//
// Notice button states:
//   quiet     no new notice, or the notice already opened the start page
//   blinking  a new notice that did not open the start page: every tick
//             flips the phase (the button's picture) until it is pressed
#pragma once

#include <string>

namespace frame {

// "4.93(100423)" -> "4.93(2010-04-23)": the first five characters, then
// the date yymmdd as 20yy-mm-dd. A text too short for that stays as it is.
std::string BuildLocalVersionText(const std::string& programVersion);

// The login's texts for the frame (ANSI, as received).
struct NoticeTexts {
  bool hasTexts = false;     // the login answer carried its texts
  bool noticeFlag = false;   // the server asks for the notice on the welcome page
  bool newNotice = false;    // not empty and not the notice stored last run
  std::string notice;        // the branch notice bytes
  std::string branchCode;
  std::string folder;        // where the notice files are kept
  std::string serverVersion;
};

class CFrameNotices {
 public:
  // The start function of the welcome page.
  static constexpr int kWelcomeStartFunction = 6;

  CFrameNotices(NoticeTexts texts, std::string localVersion);

  // At the frame's creation; may set the start function to the welcome
  // page. True when the version notice is to be shown.
  bool OnCreate(int& startFunction);
  // The notice button: the blinking stops and the file is saved.
  void OnNoticeButton();
  // A blink tick: flips and returns the phase (true: the notice picture).
  bool OnBlinkTick();
  bool Blinking() const { return blinking_; }
  bool Phase() const { return phase_; }

  // Writes the branch notice file once a run: later calls do nothing. A
  // file that cannot be written returns false and is tried again at the
  // next call; until it is written the next login finds the notice new.
  [[nodiscard]] bool SaveBranchNotice();
  bool NoticeSaved() const { return saved_; }

  const std::string& LocalVersion() const { return localVersion_; }
  const std::string& DownloadPage() const { return downloadPage_; }
  void SetDownloadPage(std::string address) { downloadPage_ = std::move(address); }

 private:
  NoticeTexts texts_;
  std::string localVersion_;
  std::string downloadPage_;
  bool blinking_ = false;
  bool phase_ = false;
  bool saved_ = false;
};

// The start page's text (UTF-8): the start-page notice, then the risk
// level line when there is one, then the branch notice, one a line.
std::string StartPageText(const std::string& startNotice, const std::string& riskLevel,
                          const std::string& branchNotice, bool withRiskLevel);

}  // namespace frame
