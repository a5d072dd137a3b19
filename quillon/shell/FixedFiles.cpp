/*
 * Checks the server's file and notice replies and turns them into calls on the frame's actions.
 * The upper-cased name in a file reply picks the part to rebuild; a live upgrade file then goes
 * through the version check, and the result tells the caller whether the data flow can start. A
 * notice index has to pass the user's switch, the length and count checks, the serial and the kind
 * before it reaches the pop-up.
 */
#include "quillon/shell/FixedFiles.h"

#include <cstring>

#include "platform/Ascii.h"
#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "quillon/market/records/MarketRecords.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/market/store/InfoStore.h"

namespace shell {

namespace {

constexpr size_t kNoticeKindOffset = 5, kNoticeKeyOffset = 6, kNoticeCountOffset = 14;
constexpr char kTipsSection[] = "今日提示";

}  // namespace

// info_ is built from the member programFolder_, not from the moved-from parameter, so
// programFolder_ must stay declared before info_.
CFixedFiles::CFixedFiles(std::string programFolder, FixedFileActions& actions, UpgradeOffer& offer)
    : programFolder_(std::move(programFolder)), actions_(actions), offer_(offer), info_(programFolder_, offer) {}

bool CFixedFiles::OnFixedFile(const uint8_t* reply, size_t length, bool live) {
  if (length <= kFileReplyNameOffset) return false;
  const char* text = reinterpret_cast<const char*>(reply + kFileReplyNameOffset);
  // The name may come without a closing zero, so the search for one stops at the end of the reply.
  const std::string name = platform::ToUpperAscii(std::string_view(text, strnlen(text, length - kFileReplyNameOffset)));
  if (live && reply[kFileReplyFlagOffset] == 0) OnLiveFile(name);
  // The web-link menu follows the local copy too: a stored or unchanged
  // reply rebuilds it.
  if (name == "NETMENU.INI") actions_.BuildWebMenu();
  if (!live || !CInfomation::IsUpgradeFile(name)) return false;
  info_.CheckStored(reply, length);
  // 0 means that no upgrade holds the flow. Without a current session the flow starts even if the
  // check found something.
  if (info_.CheckVersion(name) == 0 || !actions_.HasCurrentSession()) {
    info_.SetDownloading(false);
    return true;
  }
  // Each upgrade file that arrives fetches the next.
  if (info_.IsDownloading()) offer_.ContinueUpgrade();
  return false;
}

void CFixedFiles::OnLiveFile(const std::string& name) {
  if (name == "HANGYE.INI") actions_.SelectHomeMarket(kIndustryCategory);
  if (name == "BLOCKS.INI") actions_.SelectHomeMarket(kBlockCategory);
  if (name == "SPROFIT2.BIN") actions_.ReloadProfitRecords();
  if (name == "TAB.INI") actions_.BuildTabs();
  if (name == "SCROLL.HTM") actions_.LoadScrollNews();
}

void CFixedFiles::OnNoticeIndex(const uint8_t* reply, size_t length) {
  const std::string config = programFolder_ + "/" + platform::kConfigFolderName + "/config.ini";
  if (CIniFile(config).ReadInt("SHOW", kTipsSection, 1) == 0) return;
  // The length is tested first because the count is read from inside the head.
  if (length < kInfoIndexItemOffset || ReadAt<int16_t>(reply, kNoticeCountOffset) <= 0) return;
  const std::vector<InfoIndexEntry> entries = BuildInfoIndexEntries(reply, length);
  if (entries.empty()) return;
  const int kind = reply[kNoticeKindOffset];
  // A view's own request (another serial) shows in that view.
  if (ReadAt<uint16_t>(reply, kPacketSerialOffset) != 0 || (kind != kDailyTipsKind && kind != kUrgentKind)) return;
  actions_.ShowNotices(kind == kDailyTipsKind ? kTipsSection : "紧急通知", kind,
                       ReadAt<StockKey>(reply, kNoticeKeyOffset), entries);
}

void CFixedFiles::OnInfoText(const uint8_t* reply, size_t length) {
  if (length <= kNoticeKindOffset || ReadAt<uint16_t>(reply, kPacketSerialOffset) != 0) return;
  const int kind = reply[kNoticeKindOffset];
  if (kind == kDailyTipsKind || kind == kUrgentKind) actions_.ShowNoticeText(reply, length);
}

}  // namespace shell
