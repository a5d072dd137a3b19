/*
 * Turns the login's texts into the frame's first state. OnCreate comes first: it either saves the
 * notice and redirects the start function, or starts the blinking, and its result answers the
 * separate version question. Ticks then flip phase_ until OnNoticeButton stops them. Both ways of
 * saving go through SaveBranchNotice, which shares saved_ between them.
 */
#include "client/frame/FrameNotices.h"

#include "client/shell/LoginResult.h"
#include "platform/AtomicFile.h"
#include "platform/Trace.h"

namespace frame {

std::string BuildLocalVersionText(const std::string& programVersion) {
  // "4.93(" then six date digits.
  constexpr size_t kHead = 5;
  // Eleven characters are the least that make both substr calls valid. Only the length is checked,
  // and whatever follows the date gives way to ")".
  if (programVersion.size() < kHead + 6) return programVersion;
  const std::string date = programVersion.substr(kHead, 6);
  return programVersion.substr(0, kHead) + "20" + date.substr(0, 2) + "-" + date.substr(2, 2) + "-" +
         date.substr(4, 2) + ")";
}

CFrameNotices::CFrameNotices(NoticeTexts texts, std::string localVersion)
    : texts_(std::move(texts)), localVersion_(std::move(localVersion)) {}

bool CFrameNotices::OnCreate(int& startFunction) {
  if (!texts_.hasTexts) return false;
  // A failed save is only traced: the welcome page opens all the same.
  if (texts_.noticeFlag && texts_.newNotice) {
    if (!SaveBranchNotice()) platform::Trace("notice: the branch notice could not be saved\n");
    startFunction = kWelcomeStartFunction;
  }
  // When the start function is already the welcome page the notice is in view, so nothing blinks
  // and nothing is saved.
  if (!texts_.noticeFlag && texts_.newNotice && startFunction != kWelcomeStartFunction) blinking_ = true;
  // Version texts compare byte by byte: "4.93(2010-..." forms order by date.
  return texts_.serverVersion > localVersion_;
}

void CFrameNotices::OnNoticeButton() {
  blinking_ = false;
  phase_ = false;
  if (!SaveBranchNotice()) platform::Trace("notice: the branch notice could not be saved\n");
}

bool CFrameNotices::OnBlinkTick() {
  if (!blinking_) return phase_;
  phase_ = !phase_;
  return phase_;
}

bool CFrameNotices::SaveBranchNotice() {
  if (saved_) return true;
  // A branch code that could not be a plain file name writes nothing.
  const std::string name = BranchNoticeFileName(texts_.branchCode);
  // With no usable name or no folder there is nothing to write, which counts as saved, so callers
  // see no failure and no retry follows.
  saved_ = name.empty() || texts_.folder.empty() ||
           platform::WriteFileAtomically(texts_.folder + "/" + name, texts_.notice);
  return saved_;
}

std::string StartPageText(const std::string& startNotice, const std::string& riskLevel,
                          const std::string& branchNotice, bool withRiskLevel) {
  std::string text = startNotice + "\r\n";
  if (withRiskLevel) text += riskLevel + "\r\n";
  return text + branchNotice;
}

}  // namespace frame
