// Registry text: the small subset of the REGEDIT4 export format through
// which the suite's registry settings are seeded and changed. Every key it
// names is applied under the current user's tree.
//
//   REGEDIT4
//   [HKEY_CURRENT_USER\Software\Hollis\HqSvr]
//   "Name0"="site"            text value, stored as written (no terminator)
//   "CurrentSel"=dword:0000001a
//
// Only lines that begin with "[" (a key) or a double quote (a value) count;
// every other line is skipped. No escape sequence is interpreted.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brevane {

// Where the text comes from. A file reports badly ended lines and
// processes its last line even without a line feed; the built-in text of
// the setup tool does neither.
enum class RegTextSource { kFile, kResource };

// What the text is used for: writing its keys and values, or deleting the
// keys it names (value lines are then only checked).
enum class RegTextUse { kImport, kDelete };

// Longest line, and longest root name, key path, value name or text, in
// bytes of the ANSI code page.
inline constexpr size_t kRegTextMaxLine = 255;
inline constexpr size_t kRegTextMaxField = 199;

// An empty text value is stored as this many zero bytes.
inline constexpr size_t kRegTextEmptyTextSize = 20;

// One step of applying a text, in text order. Key paths are relative to the
// current user's root and keep their backslashes.
struct RegTextOp {
  enum class Kind {
    kMessage,  // show `text` with `title`
    kKey,      // create or open `key` (import) / delete `key` (deletion)
    kText,     // set text value `name` of `key` to the bytes of `text`
    kDword,    // set 32-bit value `name` of `key` to `dword`
  };
  Kind kind = Kind::kMessage;
  std::string key;
  std::string name;
  std::string text;
  std::string title;
  uint32_t dword = 0;

  bool operator==(const RegTextOp&) const = default;
};

// Message titles the import and deletion show.
inline constexpr std::string_view kLineFormatTitle = "line format error!";
inline constexpr std::string_view kRootTitle = "only can write HKEY_CURRENT_USER";

// Turns a registry text (UTF-8) into the steps that apply it. Lines longer
// than the limits, key lines without a backslash after the root or without
// a key path, or with an empty key name in the path, value lines without a quoted name and equals sign, value
// lines of another form than a quoted text or dword, and value lines with
// no key line before them are refused: the file variant reports them as a
// format error, and a refused key line closes the open key so that the
// values after it are not written to the key before it.
std::vector<RegTextOp> ParseRegText(std::string_view text, RegTextSource source,
                                    RegTextUse use);

// The current user's registry tree as the importer needs it.
class RegistryTarget {
 public:
  virtual ~RegistryTarget() = default;
  // Creates or opens `path` under the current user's root.
  [[nodiscard]] virtual bool CreateKey(const std::string& path) = 0;
  // Writes a text value of exactly `bytes` (no terminator is added).
  [[nodiscard]] virtual bool SetText(const std::string& path, const std::string& name,
                       const std::string& bytes) = 0;
  [[nodiscard]] virtual bool SetDword(const std::string& path, const std::string& name,
                        uint32_t value) = 0;
  // What deleting a key did: it is gone (or there was none), it stays
  // because it has subkeys (the plain delete leaves those), or the store
  // refused the delete.
  enum class Deletion { kGone, kHasSubkeys, kRefused };
  // Deletes key `name` under `parent` (empty = the root) only when it has
  // no subkeys.
  [[nodiscard]] virtual Deletion DeleteLeafKey(const std::string& parent, const std::string& name) = 0;
  // The steps between these two calls land together or not at all: a
  // process killed between them leaves the tree as it was. EndSteps is
  // false when they did not land (the store refused them as a whole).
  virtual void BeginSteps() {}
  [[nodiscard]] virtual bool EndSteps() { return true; }
};

// Shows a message box with the text and title.
using RegTextMessage = std::function<void(const std::string& text, const std::string& title)>;

// The import's message when a key cannot be created, a value cannot be
// written or the store does not take the steps written.
inline constexpr char kWriteKeyError[] = "Write key error!";

// Applies import steps: 0 when done, 1 after the message "Write key
// error!" when a key cannot be created, a value cannot be written or the
// store does not take the steps written. The steps before the failing one
// stay applied, as far as the store took them.
[[nodiscard]] int ApplyRegTextImport(const std::vector<RegTextOp>& ops, RegistryTarget& target,
                       const RegTextMessage& message);

// Applies deletion steps: each key is split at its last backslash into a
// parent, which is created or opened, and the key's own name, deleted when
// it has no subkeys (a key with subkeys stays, and that is no failure). 1
// when a parent cannot be opened (after "open key error!") or the store
// refuses a delete (after "Write key error!"): the keys after it are left,
// those before it stay deleted. 0 otherwise.
[[nodiscard]] int ApplyRegTextDelete(const std::vector<RegTextOp>& ops, RegistryTarget& target,
                       const RegTextMessage& message);

// Imports a registry text file (ANSI code page) and deletes it when every
// step succeeded. 0 when done or when the file cannot be read (only a
// regular file is, found whatever the case of its path), 1 on a key or
// value failure or when the store did not take the writes (the file then
// stays, to be imported again), and 1 after the box "无法删除文件:<path>!"
// when the file cannot be deleted (the values written stay written).
[[nodiscard]] int ImportRegFile(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message);

// Deletes the keys that a registry text file names, then the file. 0 when
// done or when the file cannot be read (as for ImportRegFile), 1 when a
// parent key cannot be opened or the store refuses a delete (the file then
// stays, to be applied again), and 1 after the box "无法删除文件:<path>!"
// when the file cannot be deleted (the keys deleted stay deleted).
[[nodiscard]] int DeleteRegKeys(const std::string& path, RegistryTarget& target,
                  const RegTextMessage& message);

// Imports a registry text built into a program (kept in UTF-8, like the
// sources); nothing is deleted. 0 when done or when the text is empty, 1
// on a key or value failure.
[[nodiscard]] int ImportRegResource(std::string_view text, RegistryTarget& target,
                      const RegTextMessage& message);

}  // namespace brevane
