// The analysis program's build number (the install record, the quote
// login, the crash report and the about box all show it) and its product
// name (the frame's title and the tray icon's tip).
#pragma once

namespace shell {

inline constexpr int kProgramVersion = 20091218;
inline constexpr char kProductTitle[] = "岚曜行情";

}  // namespace shell
