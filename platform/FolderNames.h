// Names of the folders and files of the program folder that more than one
// part of the suite uses, each spelled once:
//
//   P/Data/        market data (P/Data/Info: information files)
//   P/config/      settings files and files the servers send by name
//   P/Up/          a downloaded update, its list Up/version.ini
//
// Existing files spelled in another letter case are found through
// ResolvePath.
#pragma once

namespace platform {

inline constexpr char kDataFolderName[] = "Data";
inline constexpr char kInfoFolderName[] = "Info";
inline constexpr char kConfigFolderName[] = "config";
inline constexpr char kUpFolderName[] = "Up";
inline constexpr char kUpdateListFileName[] = "version.ini";

}  // namespace platform
