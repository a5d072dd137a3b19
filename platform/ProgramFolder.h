// The program folder and the file-system helpers every data and settings
// path goes through.
//
// File names here are matched the way the original platform matched them:
// without regard to letter case. Each name is spelled one way in the code,
// but files may exist on disk in another spelling (`Data` and `data`, `Up`
// and `UP`), so paths of existing files are looked up through ResolvePath.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

// The folder that data and settings paths start from, without a trailing
// slash: HOLLIS_PROGRAM_DIR when it is set and not empty, otherwise the
// folder of the running executable.
std::string ProgramFolder();

// The path of an existing file or folder as it is spelled on disk. Each
// component is matched exactly first, then without regard to ASCII letter
// case. From the first component that does not exist on, the rest is kept
// as given, so the path of a file about to be created still resolves its
// existing parent folders.
std::string ResolvePath(std::string_view path);

// ResolvePath for many paths at once: each folder is read at most once for
// the names it holds, so placing thousands of files in one folder costs one
// reading of it, not one for each file. Listings are kept as first read, so
// the paths are resolved as the disk stood before any of them is created.
class PathResolver {
 public:
  std::string Resolve(std::string_view path);

 private:
  // A folder's entries by their upper-case names, each the smallest
  // spelling of that name.
  using Listing = std::unordered_map<std::string, std::string>;
  std::unordered_map<std::string, Listing> listings_;
};

// True when `path` lies strictly below `folder`, both taken with every link
// in them resolved. The end of `path` that does not exist yet is taken as
// written, so a file or folder can be checked before it is created. A file
// tool checks each path it writes, moves or deletes this way, so that a link
// placed in the program folder cannot lead it elsewhere.
bool IsBelow(std::string_view path, std::string_view folder);

// True when `path` is a folder itself, not a link to one nor a file, and
// lies below `folder`. A tool that works inside a folder of the program
// folder (the update folder) checks it this way before it reads or writes
// there: a link put in its place would lead the tool into another folder,
// even one that lies below the program folder too.
bool IsOwnFolderBelow(std::string_view path, std::string_view folder);

// Why an update may not copy the file `source` over `target`, or nullptr
// when it may. Every tool that takes a file from an update (the loader, the
// upgrade finisher, the analysis program's updater step) asks this one
// rule: both paths must lie below `programDir` whatever links they pass
// through, so that a folder named by a list, a registry value or a link
// cannot hand the program folder a file from elsewhere; the source must be
// a regular file (a pipe would block the copy); and a file is never copied
// onto itself, which the deletion of the source would then remove.
const char* UpdateCopyRefusal(std::string_view programDir, std::string_view source, std::string_view target);

// True when files can be made in and deleted from `folder` now: its file
// system is mounted for writing, this process may change the folder, and
// no WriteFault covers it. A tool that must delete what it took from a
// folder asks this before it takes anything.
bool FolderTakesWrites(std::string_view folder);

// True when `a` and `b` lie on one file system, each taken at the nearest
// part of it that exists (a file about to be made lies on its folder's).
// A full or read-only file system refuses every write a start makes on it:
// a start-up that met its refusal at one path and then at another tells
// them as one failure. False when either cannot be found.
bool OnOneFileSystem(std::string_view a, std::string_view b);

// A path given by a list or an archive as a path below some folder ('/'
// between its parts, empty parts dropped; "" for the folder itself), or
// nothing when it is absolute, names a drive, holds a NUL or steps out
// with "." or "..". Either separator, '/' or '\\', divides it.
std::optional<std::string> RelativePathBelow(std::string_view path);

// Creates the folder and every missing folder above it (existing ones are
// found whatever their case). True when the folder exists afterwards.
bool CreateFolders(std::string_view path);

// Removes the folder with everything in it. True when it no longer exists
// afterwards (also when it did not exist).
bool RemoveFolder(std::string_view path);

// Removes the file, found whatever the case of its path's components. True
// when no file is left there (also when there was none); false, with a
// trace, when it stays, so that a caller never takes a file for gone that
// is still read later.
[[nodiscard]] bool RemoveFile(std::string_view path);

}  // namespace platform
