// The files the program writes from its own resources: the skin pictures
// and the client key file (written once, never overwritten), and the
// server and branch list 服务器.dat.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillon/shell/StartNotices.h"

namespace shell {

// The program's built-in resources, by type and number ("FILE" 282).
class ProgramResources {
 public:
  virtual ~ProgramResources() = default;
  // The resource's bytes; nothing when the program has no such resource.
  virtual std::optional<std::string> Find(std::string_view type, int id) const = 0;
};

// The resources compiled into the program (Qt's resource system).
class BuiltInResources : public ProgramResources {
 public:
  std::optional<std::string> Find(std::string_view type, int id) const override;
};

inline constexpr char kUiResFolder[] = "uires";

// A resource written as a file: its type and number, file name and the
// subfolder of the program folder ("" for the program folder itself).
struct UiFileEntry {
  const char* type;
  int id;
  const char* name;
  const char* folder;
};

// The skin pictures of the caption and the trading login, and the
// client's private key.
inline constexpr UiFileEntry kUiFiles[] = {
    {"FILE", 282, "maintitle", kUiResFolder}, {"FILE", 284, "flag_title", kUiResFolder},
    {"FILE", 281, "login", kUiResFolder},     {"FILE", 283, "set", kUiResFolder},
    {"FILE", 285, "exit", kUiResFolder},      {"FILE", 292, "pri.dat", ""},
};

// What writing a resource as a file came to.
enum class Extraction {
  kWritten,     // the file holds the resource, or (without overwrite) was there already
  kNoResource,  // the program has no such resource: nothing was written
  kNotWritten,  // the file could not be written whole (a full disk, a folder missing or read-only)
};

// Writes the resource as folder/name. Unless `overwrite`, an existing file
// is kept and counts as written.
[[nodiscard]] Extraction ExtractResourceToFile(const ProgramResources& resources, std::string_view type, int id,
                                               const std::string& folder, const std::string& name, bool overwrite);

// Writes each of kUiFiles that is missing, creating its subfolder. Files
// that could not be written are named in one message ("无法写入文件:...!"),
// held in `notices` as their file system's refusal; a resource the program
// lacks is simply left out.
void ExtractUiFiles(const ProgramResources& resources, const std::string& programFolder, StartNotices& notices);

// program folder/uires/name
std::string GetUiResPath(const std::string& programFolder, std::string_view name);

// The path of 服务器.dat in the program folder, written from resource
// "FILE" 267 when missing (an existing file is never overwritten). When it
// could not be written, the message "无法写入文件:<path>!" is held in
// `notices` as its file system's refusal; when it still cannot be read
// otherwise, "在程序的运行目录下没有找到"服务器.dat"文件" titled "提示".
// Start-up goes on either way.
std::string CreateServerListFile(const ProgramResources& resources, const std::string& programFolder,
                                 StartNotices& notices);

}  // namespace shell
