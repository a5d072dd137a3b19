/*
 * Builds paths inside the program folder and keeps the order-password option in client.ini, where
 * reading and writing share one section, key and path.
 */
#include "client/shell/ProgramFiles.h"

#include "platform/CodePage.h"
#include "platform/Profile.h"

namespace shell {
namespace {

constexpr char kOptionsSection[] = "配置";
constexpr char kOrderPasswordKey[] = "每次买卖委托校验密码";
constexpr char kYes[] = "是";
constexpr char kNo[] = "否";
// The value was read into a 20-byte buffer.
constexpr size_t kOptionMaxBytes = 19;

std::string ClientIniPath(const std::string& programFolder) {
  return programFolder + "/" + kClientIniFileName;
}

}  // namespace

std::string GetModuleDir(const std::string& programFolder) { return programFolder + "/"; }

std::string GetUiResPath(const std::string& programFolder, std::string_view name) {
  return programFolder + "/" + kUiResFolderName + "/" + std::string(name);
}

int IsOrderPasswordCheckOn(const std::string& programFolder) {
  // A missing file or key yields the empty default, which counts as off.
  const std::string value =
      platform::GetPrivateProfileString(kOptionsSection, kOrderPasswordKey, "", ClientIniPath(programFolder));
  const std::string ansi = platform::Utf8ToAnsi(value);
  // Both sides are compared in ANSI, after the stored value is cut to 19 bytes without splitting a
  // character. A longer text that merely begins with the yes word is not equal and gives 0.
  return platform::AnsiPrefix(ansi, kOptionMaxBytes) == platform::Utf8ToAnsi(kYes) ? 1 : 0;
}

bool SetOrderPasswordCheck(const std::string& programFolder, bool on) {
  return platform::WritePrivateProfileString(kOptionsSection, kOrderPasswordKey, on ? kYes : kNo,
                                      ClientIniPath(programFolder));
}

}  // namespace shell
