// The first steps of the trading client's start-up that leave marks outside
// the program: the install record shared with the analysis program, the
// skin pictures in uires/, and the first-run settings.
//
//   Software\Hollis   RegCount; name%d, path%d, ver%d for n = 1..RegCount
#pragma once

#include <string>

namespace shell {

inline constexpr char kInstallName[] = "岚曜版交易";
inline constexpr char kInstallVersion[] = "4.93(100423)";
inline constexpr char kTraderName[] = "岚曜证券";
// The file name the updater expects the client under.
inline constexpr char kClientProgramName[] = "client";

// Records the running program under Software\Hollis (nothing when that key
// is missing): an existing record of this name only gets the new path.
// False when the record could not be written (none is then added).
[[nodiscard]] bool WriteInstallRecord(const std::string& programPath);

// Writes each skin picture into programFolder/uires/ unless a file of its
// name is already there. False when a picture could not be written (the
// others are written all the same).
[[nodiscard]] bool ExtractSkinFiles(const std::string& programFolder);

// On the first run (no RunOnce in JySvr1): the firm's name, the first-run
// mark, the start values of the scheduled scan, and a copy of the program
// under kClientProgramName when it was started under another name. The
// steps after the mark go on when one fails; false when a setting was not
// stored (a copy that failed is only traced).
[[nodiscard]] bool DoFirstRunSetup(const std::string& programPath, const std::string& programFolder);

}  // namespace shell
