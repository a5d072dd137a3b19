/*
 * Locates the program's folder, maps paths written in another letter case to the names on disk,
 * and checks where paths lead before files are changed. ResolvePath and PathResolver share one
 * walk over the path and differ in how they look up an entry: from the disk each time, or from
 * listings the resolver keeps. Creating and removing resolve the path first, while the containment
 * checks take it as spelt and follow links.
 */
#include "platform/ProgramFolder.h"

#include "platform/Ascii.h"
#include "platform/Trace.h"
#include "platform/WriteFault.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

namespace platform {
namespace {

// One character is always kept, so "/" stays the root while "/opt/app//" becomes "/opt/app".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ExecutableFolder() {
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) {
    Trace("cannot read /proc/self/exe: %s", error.message().c_str());
    return ".";
  }
  return exe.parent_path().string();
}

// lstat looks at the link itself, so a link that leads nowhere still counts as an existing name.
bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of folder whose name equals name without regard to case. When
// several do, the smallest name wins so that the choice does not depend on
// the order of the directory.
std::optional<std::string> FindIgnoringCase(const std::string& folder, std::string_view name) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
  // A folder that cannot be opened gives no match, and the caller then keeps the name as written.
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view entryName = entry->d_name;
    if (EqualsIgnoringAsciiCase(entryName, name) && (!found || entryName < *found)) {
      found = std::string(entryName);
    }
  }
  return found;
}

}  // namespace

std::string ProgramFolder() {
  const char* configured = std::getenv("HOLLIS_PROGRAM_DIR");
  // The variable is read on every call and counts as unset when empty; only the executable's
  // folder is remembered.
  if (configured && *configured) return WithoutTrailingSlash(configured);
  static const std::string folder = ExecutableFolder();
  return folder;
}

namespace {

// ResolvePath with `find` naming the entry of a folder that matches a name
// without regard to case.
template <typename Find>
std::string ResolveWith(std::string_view path, Find&& find) {
  std::string given(path);
  // An exact spelling that exists is returned at once, without reading any folder.
  if (given.empty() || Exists(given)) return given;

  std::string resolved = given.front() == '/' ? "/" : "";
  bool missing = false;  // once a component is missing, nothing below it exists
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    if (!resolved.empty() && resolved.back() != '/') resolved.push_back('/');

    const std::string exact = resolved + std::string(component);
    if (missing || component == "." || component == ".." || Exists(exact)) {
      resolved = exact;
      continue;
    }
    // With only /data/Config on disk, "/data/config/New/t.ini" gives "/data/Config/New/t.ini": New
    // has no match, so it and everything after it are taken as written.
    const std::optional<std::string> match = find(resolved, component);
    if (match) {
      resolved += *match;
    } else {
      resolved = exact;
      missing = true;
    }
  }
  // The walk skips empty components, so a trailing slash has to be put back.
  if (given.back() == '/' && !resolved.empty() && resolved.back() != '/') resolved.push_back('/');
  return resolved;
}

}  // namespace

std::string ResolvePath(std::string_view path) { return ResolveWith(path, FindIgnoringCase); }

std::string PathResolver::Resolve(std::string_view path) {
  return ResolveWith(path, [this](const std::string& folder, std::string_view name) -> std::optional<std::string> {
    // The entry is made before the folder is read, so an unreadable folder stays as an empty
    // listing and is not tried again. A file made after the listing is found only by its exact
    // spelling, which ResolveWith checks on disk.
    auto [listing, fresh] = listings_.try_emplace(folder);
    if (fresh) {
      std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
      while (const dirent* entry = dir ? readdir(dir.get()) : nullptr) {
        const std::string entryName = entry->d_name;
        auto [at, added] = listing->second.try_emplace(ToUpperAscii(entryName), entryName);
        // Keeps the smallest of several spellings, the same choice as in FindIgnoringCase.
        if (!added && entryName < at->second) at->second = entryName;
      }
    }
    const auto found = listing->second.find(ToUpperAscii(name));
    if (found == listing->second.end()) return std::nullopt;
    return found->second;
  });
}

bool IsBelow(std::string_view path, std::string_view folder) {
  namespace fs = std::filesystem;
  // The longest part of the path that exists (a link counts, even one that
  // leads nowhere) is resolved; what follows it is taken as written.
  std::error_code error;
  fs::path existing(path);
  fs::path rest;
  while (!existing.empty() && !fs::exists(fs::symlink_status(existing, error))) {
    // Joining a name to the empty rest leaves a trailing slash, which is taken off further down.
    rest = existing.filename() / rest;
    existing = existing.parent_path();
  }
  const fs::path resolved = fs::canonical(existing.empty() ? "." : existing, error);
  if (error) return false;
  // Any ".." in the missing part is worked out here. With /p/new missing, "/p/new/../../x" becomes
  // "/x" and is not below /p.
  fs::path real = (resolved / rest).lexically_normal();
  if (!real.has_filename()) real = real.parent_path();  // a trailing slash names no entry
  const fs::path base = fs::canonical(folder, error);
  if (error) return false;
  // Whole components are compared, so /app2 is not below /app. The path must also have a component
  // left over, so a folder is not below itself.
  const auto [baseEnd, pathAt] = std::mismatch(base.begin(), base.end(), real.begin(), real.end());
  return baseEnd == base.end() && pathAt != real.end();
}

bool IsOwnFolderBelow(std::string_view path, std::string_view folder) {
  struct stat info;
  return lstat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode) && IsBelow(path, folder);
}

// Gives null when the copy may go ahead, otherwise a literal that completes a sentence about the
// file.
const char* UpdateCopyRefusal(std::string_view programDir, std::string_view source, std::string_view target) {
  namespace fs = std::filesystem;
  std::error_code error;
  if (!fs::is_regular_file(fs::path(source), error)) return "is not a regular file";
  if (!IsBelow(source, programDir) || !IsBelow(target, programDir)) return "leads out of the program folder";
  // Compares the files themselves, so a hard link or another spelling of the source is caught too.
  // A target that does not exist yet passes.
  if (fs::equivalent(fs::path(source), fs::path(target), error)) return "is its own destination";
  return nullptr;
}

bool FolderTakesWrites(std::string_view folder) {
  const std::string path(folder);
  // Adding an entry to a folder takes both write and search permission on it.
  return !WriteFaultAt(path + "/") && access(path.c_str(), W_OK | X_OK) == 0;
}

namespace {

// The device of the nearest part of `path` that exists.
std::optional<dev_t> DeviceOf(std::string_view path) {
  std::error_code error;
  // Made absolute so that the climb through the parents ends at the root, where has_relative_path
  // turns false.
  std::filesystem::path at = std::filesystem::absolute(ResolvePath(path), error);
  if (error) return std::nullopt;
  for (;;) {
    struct stat info {};
    if (stat(at.c_str(), &info) == 0) return info.st_dev;
    if (!at.has_relative_path()) return std::nullopt;
    at = at.parent_path();
  }
}

}  // namespace

bool OnOneFileSystem(std::string_view a, std::string_view b) {
  const std::optional<dev_t> first = DeviceOf(a);
  // Two unknown devices would compare equal, so the first must be known.
  return first && first == DeviceOf(b);
}

std::optional<std::string> RelativePathBelow(std::string_view path) {
  if (path.empty()) return std::string();
  if (path[0] == '/' || path[0] == '\\' || path.find(':') != std::string_view::npos) return std::nullopt;
  std::string relative;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part == ".." || part == "." || part.find('\0') != std::string_view::npos) return std::nullopt;
    // Both slashes separate and empty parts drop out, so "a\b//c" gives "a/b/c".
    if (!part.empty()) relative += (relative.empty() ? "" : "/") + std::string(part);
    start = end + 1;
  }
  return relative;
}

bool CreateFolders(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  std::error_code error;
  std::filesystem::create_directories(resolved, error);
  if (error) Trace("cannot create folder %s: %s", resolved.c_str(), error.message().c_str());
  // The answer rests on the folder being there, so one that already existed counts as success.
  return std::filesystem::is_directory(resolved, error);
}

bool RemoveFolder(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  std::error_code error;
  std::filesystem::remove_all(resolved, error);
  if (error) Trace("cannot remove folder %s: %s", resolved.c_str(), error.message().c_str());
  // Success means nothing is left under the name, so a folder that was never there also gives
  // true.
  return !std::filesystem::exists(std::filesystem::symlink_status(resolved, error));
}

bool RemoveFile(std::string_view path) {
  const std::string resolved = ResolvePath(path);
  // As on a read-only disk, where a file that is not there is no failure.
  struct stat info {};
  if (WriteFaultAt(resolved) && (lstat(resolved.c_str(), &info) == 0 || errno != ENOENT)) {
    Trace("cannot remove %s: %s", resolved.c_str(), strerror(EROFS));
    return false;
  }
  if (unlink(resolved.c_str()) == 0 || errno == ENOENT) return true;
  Trace("cannot remove %s: %s", resolved.c_str(), strerror(errno));
  return false;
}

}  // namespace platform
