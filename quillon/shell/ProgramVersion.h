// The analysis program's build number: the install record, the quote
// login, the crash report and the about box all show it.
#pragma once

namespace shell {

inline constexpr int kProgramVersion = 20091218;

}  // namespace shell
