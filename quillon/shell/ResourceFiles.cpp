#include "quillon/shell/ResourceFiles.h"

#include <QFile>

#include <fstream>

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
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

Extraction ExtractResourceToFile(const ProgramResources& resources, std::string_view type, int id,
                                 const std::string& folder, const std::string& name, bool overwrite) {
  const std::string path = JoinPath(folder, name);
  if (!overwrite && CanRead(path)) return Extraction::kWritten;
  const std::optional<std::string> bytes = resources.Find(type, id);
  if (!bytes) return Extraction::kNoResource;
  return platform::WriteFileAtomically(platform::ResolvePath(path), *bytes) ? Extraction::kWritten
                                                                             : Extraction::kNotWritten;
}

void ExtractUiFiles(const ProgramResources& resources, const std::string& programFolder) {
  std::string unwritten;
  for (const UiFileEntry& entry : kUiFiles) {
    const std::string folder = *entry.folder ? JoinPath(programFolder, entry.folder) : programFolder;
    if (*entry.folder) platform::CreateFolders(folder);
    if (ExtractResourceToFile(resources, entry.type, entry.id, folder, entry.name, false) == Extraction::kNotWritten) {
      if (!unwritten.empty()) unwritten += "\n";
      unwritten += platform::UnwrittenFileText(JoinPath(folder, entry.name));
    }
  }
  if (!unwritten.empty()) platform::MessageBox(unwritten, {}, platform::MB_ICONERROR);
}

std::string GetUiResPath(const std::string& programFolder, std::string_view name) {
  return JoinPath(JoinPath(programFolder, kUiResFolder), name);
}

std::string CreateServerListFile(const ProgramResources& resources, const std::string& programFolder) {
  const std::string path = JoinPath(programFolder, kServerListFileName);
  if (ExtractResourceToFile(resources, "FILE", 267, programFolder, kServerListFileName, false) ==
      Extraction::kNotWritten) {
    platform::MessageBox(platform::UnwrittenFileText(path), {}, platform::MB_ICONERROR);
  } else if (!CanRead(path)) {
    platform::MessageBox(kMissingServerList, "提示");
  }
  return path;
}

}  // namespace shell
