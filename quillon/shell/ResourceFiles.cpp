/*
 * Copies built-in resources out to disk at start-up and leaves existing readable files alone. Both
 * start-up routines go through ExtractResourceToFile, which looks the bytes up by type and number
 * and writes them atomically. Failures don't stop the caller: they are put into StartNotices as
 * messages. Paths are joined here unresolved, and ResolvePath is applied only where a file is
 * opened or written, so messages carry the joined form.
 */
#include "quillon/shell/ResourceFiles.h"

#include <QFile>

#include <fstream>
#include <vector>

#include "quillon/shell/TradeEntryList.h"
#include "platform/AtomicFile.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"

namespace shell {

namespace {

constexpr char kMissingServerList[] = "在程序的运行目录下没有找到\"服务器.dat\"文件";

bool CanRead(const std::string& path) {
  std::ifstream file(platform::ResolvePath(path), std::ios::binary);
  return file.is_open();
}

// Adds a slash only where one is needed: "a" and "a/" with "b" both give "a/b". An empty folder
// gives plain "b", which keeps the path relative.
std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::optional<std::string> BuiltInResources::Find(std::string_view type, int id) const {
  QFile file(QString(":/%1/%2").arg(QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size()))).arg(id));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  // The explicit length keeps zero bytes inside binary resources.
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

Extraction ExtractResourceToFile(const ProgramResources& resources, std::string_view type, int id,
                                 const std::string& folder, const std::string& name, bool overwrite) {
  const std::string path = JoinPath(folder, name);
  // Only readability is tested, so the contents of a kept file are not compared with the resource.
  if (!overwrite && CanRead(path)) return Extraction::kWritten;
  const std::optional<std::string> bytes = resources.Find(type, id);
  if (!bytes) return Extraction::kNoResource;
  return platform::WriteFileAtomically(platform::ResolvePath(path), *bytes) ? Extraction::kWritten
                                                                             : Extraction::kNotWritten;
}

void ExtractUiFiles(const ProgramResources& resources, const std::string& programFolder, StartNotices& notices) {
  std::string unwritten;
  std::vector<std::string> refused;
  for (const UiFileEntry& entry : kUiFiles) {
    const std::string folder = *entry.folder ? JoinPath(programFolder, entry.folder) : programFolder;
    // The result is not checked here; a folder that is still missing shows up as kNotWritten
    // below.
    if (*entry.folder) platform::CreateFolders(folder);
    if (ExtractResourceToFile(resources, entry.type, entry.id, folder, entry.name, false) == Extraction::kNotWritten) {
      if (!unwritten.empty()) unwritten += "\n";
      refused.push_back(JoinPath(folder, entry.name));
      unwritten += platform::UnwrittenFileText(refused.back());
    }
  }
  // One notice covers all failures, with one line of text per path in `refused`.
  if (!unwritten.empty()) notices.HoldRefusal({nullptr, unwritten, {}, platform::MB_ICONERROR}, std::move(refused));
}

std::string GetUiResPath(const std::string& programFolder, std::string_view name) {
  return JoinPath(JoinPath(programFolder, kUiResFolder), name);
}

std::string CreateServerListFile(const ProgramResources& resources, const std::string& programFolder,
                                 StartNotices& notices) {
  const std::string path = JoinPath(programFolder, kServerListFileName);
  if (ExtractResourceToFile(resources, "FILE", 267, programFolder, kServerListFileName, false) ==
      Extraction::kNotWritten) {
    // This branch excludes the next, so one failure never yields two notices.
    notices.HoldRefusal({nullptr, platform::UnwrittenFileText(path), {}, platform::MB_ICONERROR}, {path});
  } else if (!CanRead(path)) {
    notices.Hold({nullptr, kMissingServerList, "提示", platform::MB_OK});
  }
  return path;
}

}  // namespace shell
