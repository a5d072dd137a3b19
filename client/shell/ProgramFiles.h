// Files of the program folder that the pages read: the skin pictures and
// the order options of client.ini.
//
//   client.ini  [配置]  每次买卖委托校验密码=是|否   ask the trading password
//                                                   with every order
#pragma once

#include <string>
#include <string_view>

namespace shell {

inline constexpr char kClientIniFileName[] = "client.ini";
inline constexpr char kUiResFolderName[] = "uires";

// The folder of the program with a trailing slash.
std::string GetModuleDir(const std::string& programFolder);
// programFolder/uires/name.
std::string GetUiResPath(const std::string& programFolder, std::string_view name);

// 1 when the order password check is stored exactly as "是".
int IsOrderPasswordCheckOn(const std::string& programFolder);
// False when client.ini could not be written: the stored state is then
// the one before.
[[nodiscard]] bool SetOrderPasswordCheck(const std::string& programFolder, bool on);

}  // namespace shell
