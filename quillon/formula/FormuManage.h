// The formula store: every formula the program knows, in four lists (one
// per formula type, each sorted by name), the names of the formula groups
// and the formula file config/formu.dat with its backup formu.sav.
//
// File layout (the class library's archive format, see Archive.h):
//   0   11  "quorvek200" and a NUL
//   11  ...  the lists of condition formulas (type 2), trading systems (3),
//            indicators (1) and colour K-line patterns (4): each a count and
//            one "CFormu" object record per formula
#pragma once

#include "quillon/formula/Formu.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ArchiveReader;
class ArchiveWriter;

namespace Formuate {

// A formula group: its name and its number (1, 2, ...) within its type.
struct JGroupName {
  std::string name;
  int32_t number = 0;
};

class CFormuManage {
 public:
  using FormuList = std::vector<std::unique_ptr<CFormu>>;

  static constexpr const char* kOverwriteQuestion = "公式名存在，是否覆盖已有的公式？";
  // What a dialog tells the user when SaveFile fails.
  static constexpr const char* kSaveFailed = "保存失败!公式文件未能写入";
  static constexpr const char* kFileName = "formu.dat";
  static constexpr const char* kBackupName = "formu.sav";
  static constexpr const char* kGroupKey = "Software\\Hollis\\formuGroup\\";

  CFormuManage() = default;
  // Writes the formula file (SaveFile), then frees everything.
  ~CFormuManage();
  CFormuManage(const CFormuManage&) = delete;
  CFormuManage& operator=(const CFormuManage&) = delete;

  // Loads the group names from the registry and the formulas from the
  // formula file. A missing file is first restored from the backup. A file
  // that reads whole is kept and copied to the backup; one that cannot be
  // read whole is replaced by the backup when the backup reads whole, and
  // otherwise loaded as far as it goes. False when no file can be opened
  // or reading fails outside the first list.
  bool LoadFile();
  // Writes the store to the formula file, unless the user restored the
  // default file or the store was neither loaded nor changed (so an empty
  // store never replaces the user's file). Called by the destructor. False
  // when the file could not be written: the file on disk is then as it
  // was and the store keeps every change.
  [[nodiscard]] bool SaveFile();

  // The header and the four lists.
  void Serialize(ArchiveWriter& ar) const;
  enum class ReadResult { kWhole, kFirstListError, kWrongHeader, kFailed };
  ReadResult Serialize(ArchiveReader& ar);
  // The whole file image of the store.
  std::vector<uint8_t> Store() const;

  // Inserts the formula in name order, taking it. At a namesake the user
  // is asked kOverwriteQuestion (OK and Cancel); OK replaces the stored
  // formula. False (the formula is not taken) for types outside 1-4 or
  // when the stored formula is kept.
  bool AddFormu(int32_t type, std::unique_ptr<CFormu> formula);
  // Puts the formula in the place of its stored namesake, which is freed;
  // false (the formula is not taken, the stored one stays) when there is
  // none or the type is outside 1-4.
  bool ReplaceFormu(int32_t type, std::unique_ptr<CFormu> formula);
  // Puts the formula in the place of `old` (the stored formula it was made
  // from, whatever its name now), in name order. When another stored
  // formula has the new name the user is asked kOverwriteQuestion first:
  // Cancel changes nothing and returns false (the formula is not taken);
  // OK frees that namesake too. False also when `old` is not stored.
  bool ReplaceFormu(int32_t type, const CFormu* old, std::unique_ptr<CFormu> formula);
  // Removes and frees the stored formula; false when it is not in the list.
  bool RemoveFormu(int32_t type, const CFormu* formula);

  // The list of a type (1-4); null for other types.
  FormuList* GetList(int32_t type);
  const FormuList* GetList(int32_t type) const;
  // The first formula of the type with exactly this name, or null.
  CFormu* Find(int32_t type, std::string_view name) const;
  const std::vector<JGroupName>& GetGroups(int32_t type) const;

  // Set when the user restored the default file: the store is then not
  // written at the end.
  void SetRestored(bool restored) { restored_ = restored; }
  bool IsRestored() const { return restored_; }
  // Records a change made to a stored formula in place (its parameters'
  // defaults, for example), so that the store is written at the end.
  void MarkModified() {
    modified_ = true;
    ++revision_;
  }
  // Grows with every change of the lists; the engine compares it to know
  // whether a compiled formula may still be stale.
  uint64_t GetRevision() const { return revision_; }

  // config/formu.dat and config/formu.sav under the program folder.
  static std::string FilePath();
  static std::string BackupPath();

 private:
  void LoadGroups();
  // Where a formula of the name goes in the list: at its namesake or
  // before the first greater name.
  static FormuList::iterator NamePlace(FormuList& list, const std::string& name);
  static bool AskOverwrite();
  void Clear();

  FormuList lists_[4];  // types 1-4 at index type - 1
  std::vector<JGroupName> groups_[4];
  bool restored_ = false;
  bool loaded_ = false;
  bool modified_ = false;
  uint64_t revision_ = 0;
};

}  // namespace Formuate
