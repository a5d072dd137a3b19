#include "quillon/formula/FormuManage.h"

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileCopy.h"
#include "platform/MessageBox.h"
#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "platform/Trace.h"
#include "platform/WholeFile.h"
#include "quillon/formula/Archive.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace Formuate {

namespace {

constexpr char kHeaderMagic[] = "quorvek";
constexpr size_t kHeaderSize = 11;
// The lists in file order, by type.
constexpr int32_t kFileOrder[4] = {2, 3, 1, 4};
// Registry key names of the groups of types 1-4.
constexpr const char* kGroupTypeNames[4] = {"技术指标", "条件选股", "交易系统", "五彩K线"};
constexpr size_t kMaxGroupName = 200;
// The groups of types 1-4 that the setup tool's registry text seeds, which
// the default formula file's group numbers refer to. A type whose registry
// key holds no group gets these, so that a store without the installation's
// keys still shows every formula.
const std::vector<std::string_view> kDefaultGroups[4] = {
    {"趋向指标", "反趋向指标", "能量指标", "量价指标", "压力支撑指标", "主图指标", "成交量指标", "其它", "推荐公式"},
    {"指标条件选股", "其它", "推荐公式"},
    {"指标交易系统", "其它", "推荐公式"},
    {"K线模式", "其它"},
};
// The smallest object record of a formula: tag, five empty texts, three
// numbers and an empty parameter list.
constexpr size_t kMinFormuBytes = 2 + 5 + 12 + 2;

bool IsFormuType(int32_t type) { return type >= 1 && type <= 4; }

// The copy replaces the target in one rename, so that a crash during it
// leaves the formula file or its backup whole. A failed copy is traced
// only: loading goes on with the files as they are, and the target stays
// as it was.
void CopyFileOver(const std::string& from, const std::string& to) {
  if (!platform::CopyFileReplacing(platform::ResolvePath(from), to))
    platform::Trace("formula store: cannot copy %s to %s", from.c_str(), to.c_str());
}

// Corrects the group of an indicator stored without one (a negative number).
void CorrectIndicatorGroup(CFormu& formula) {
  if (formula.group >= 0) return;
  const std::string& name = formula.name;
  if (name == "DMA" || name == "SAR") {
    formula.group = 1;
  } else if (name == "KDJ" || name == "RSI") {
    formula.group = 8;
  } else if (name == "VOL") {
    formula.group = 7;
    formula.display.axisCount = 0;
  } else if (name == "EXPMA" || name == "MA") {
    formula.group = 6;
  }
}

}  // namespace

// Every dialog that changes a formula saves at once and tells the user
// when it cannot; this last save at exit has no one left to tell, and
// SaveFile has traced the failure.
CFormuManage::~CFormuManage() {
  if (!SaveFile()) platform::Trace("formula store: changes since the last save are lost");
}

std::string CFormuManage::FilePath() {
  return platform::ProgramFolder() + "/" + platform::kConfigFolderName + "/" + kFileName;
}

std::string CFormuManage::BackupPath() {
  return platform::ProgramFolder() + "/" + platform::kConfigFolderName + "/" + kBackupName;
}

CFormuManage::FormuList* CFormuManage::GetList(int32_t type) {
  return IsFormuType(type) ? &lists_[type - 1] : nullptr;
}

const CFormuManage::FormuList* CFormuManage::GetList(int32_t type) const {
  return IsFormuType(type) ? &lists_[type - 1] : nullptr;
}

const std::vector<JGroupName>& CFormuManage::GetGroups(int32_t type) const {
  static const std::vector<JGroupName> kNone;
  return IsFormuType(type) ? groups_[type - 1] : kNone;
}

CFormu* CFormuManage::Find(int32_t type, std::string_view name) const {
  const FormuList* list = GetList(type);
  if (!list) return nullptr;
  for (const auto& formula : *list)
    if (formula->name == name) return formula.get();
  return nullptr;
}

void CFormuManage::Clear() {
  for (FormuList& list : lists_) list.clear();
}

// ---- groups -----------------------------------------------------------------

void CFormuManage::LoadGroups() {
  for (int type = 1; type <= 4; ++type) {
    std::vector<JGroupName>& groups = groups_[type - 1];
    groups.clear();
    platform::RegKey key;
    if (key.Open(platform::RegRoot::CurrentUser, std::string(kGroupKey) + kGroupTypeNames[type - 1]) ==
        platform::kRegSuccess) {
      for (int32_t number = 1;; ++number) {
        std::string name;
        if (key.QueryStringValue(std::to_string(number), name, kMaxGroupName) != platform::kRegSuccess) break;
        groups.push_back({std::move(name), number});
      }
    }
    if (!groups.empty()) continue;
    int32_t number = 0;
    for (std::string_view name : kDefaultGroups[type - 1]) groups.push_back({std::string(name), ++number});
  }
}

// ---- archive ----------------------------------------------------------------

void CFormuManage::Serialize(ArchiveWriter& ar) const {
  char header[kHeaderSize] = {};
  std::snprintf(header, sizeof header, "quorvek%d", 200);
  ar.WriteBytes(header, sizeof header);
  for (int32_t type : kFileOrder) {
    const FormuList& list = lists_[type - 1];
    ar.WriteCount(static_cast<uint32_t>(list.size()));
    for (const auto& formula : list) {
      ar.WriteObjectTag(CFormu::kClassName, 0);
      formula->Serialize(ar);
    }
  }
}

CFormuManage::ReadResult CFormuManage::Serialize(ArchiveReader& ar) {
  Clear();
  ++revision_;
  char header[kHeaderSize];
  if (!ar.ReadBytes(header, sizeof header)) return ReadResult::kFailed;
  if (std::memcmp(header, kHeaderMagic, std::strlen(kHeaderMagic)) != 0) return ReadResult::kWrongHeader;

  ReadResult result = ReadResult::kWhole;
  for (int32_t type : kFileOrder) {
    FormuList& list = lists_[type - 1];
    uint32_t count = 0;
    bool ok = ar.ReadCount(count) && (count <= ar.Remaining() / kMinFormuBytes || ar.Fail());
    for (uint32_t k = 0; ok && k < count; ++k) {
      auto formula = std::make_unique<CFormu>();
      ok = ar.ReadObjectTag(CFormu::kClassName, 0) && formula->Serialize(ar);
      if (!ok) break;
      if (type == 1) CorrectIndicatorGroup(*formula);
      list.push_back(std::move(formula));
    }
    if (ok) continue;
    // A fault inside the first list is passed over; reading goes on with
    // the next list from where it stopped.
    if (type != kFileOrder[0]) return ReadResult::kFailed;
    ar.Recover();
    result = ReadResult::kFirstListError;
  }
  return result;
}

std::vector<uint8_t> CFormuManage::Store() const {
  ArchiveWriter ar;
  Serialize(ar);
  return ar.Bytes();
}

// ---- file -------------------------------------------------------------------

bool CFormuManage::LoadFile() {
  LoadGroups();
  const std::string path = FilePath();
  const std::string backup = BackupPath();
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) {
    CopyFileOver(backup, path);
    if (!platform::ReadWholeFile(path, bytes)) return false;
  }

  ArchiveReader ar(bytes.data(), bytes.size());
  const ReadResult result = Serialize(ar);
  if (result == ReadResult::kWhole) {
    // Only a file that reads whole becomes the backup.
    CopyFileOver(path, backup);
    loaded_ = true;
    return true;
  }

  // The file is damaged: the backup takes its place when it reads whole.
  std::vector<uint8_t> saved;
  if (platform::ReadWholeFile(backup, saved)) {
    CFormuManage fromBackup;
    ArchiveReader backupReader(saved.data(), saved.size());
    if (fromBackup.Serialize(backupReader) == ReadResult::kWhole) {
      platform::Trace("formula store: %s is damaged, restored from %s", path.c_str(), backup.c_str());
      CopyFileOver(backup, path);
      for (int k = 0; k < 4; ++k) lists_[k].swap(fromBackup.lists_[k]);
      loaded_ = true;
      return true;
    }
  }
  loaded_ = result != ReadResult::kFailed;
  return loaded_;
}

bool CFormuManage::SaveFile() {
  if (restored_ || (!loaded_ && !modified_)) return true;
  const std::string path = platform::ResolvePath(FilePath());
  const std::vector<uint8_t> bytes = Store();
  if (platform::WriteFileAtomically(path, bytes.data(), bytes.size())) return true;
  platform::Trace("formula store: cannot write %s", path.c_str());
  return false;
}

// ---- changes ----------------------------------------------------------------

CFormuManage::FormuList::iterator CFormuManage::NamePlace(FormuList& list, const std::string& name) {
  // Lists are sorted by the bytes of the names in the file's code page.
  const std::string key = platform::Utf8ToAnsi(name);
  return std::find_if(list.begin(), list.end(),
                      [&key](const auto& stored) { return !(platform::Utf8ToAnsi(stored->name) < key); });
}

bool CFormuManage::AddFormu(int32_t type, std::unique_ptr<CFormu> formula) {
  FormuList* list = GetList(type);
  if (!list || !formula) return false;
  const auto it = NamePlace(*list, formula->name);
  if (it != list->end() && (*it)->name == formula->name) {
    if (!AskOverwrite()) return false;
    *it = std::move(formula);
  } else {
    list->insert(it, std::move(formula));
  }
  MarkModified();
  return true;
}

bool CFormuManage::AskOverwrite() {
  return platform::MessageBox(kOverwriteQuestion, {}, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) ==
         platform::IDOK;
}

bool CFormuManage::ReplaceFormu(int32_t type, const CFormu* old, std::unique_ptr<CFormu> formula) {
  FormuList* list = GetList(type);
  if (!list || !formula) return false;
  const auto place = [list](const CFormu* wanted) {
    return std::find_if(list->begin(), list->end(), [wanted](const auto& stored) { return stored.get() == wanted; });
  };
  if (place(old) == list->end()) return false;
  // A new name that another formula holds is settled first: with Cancel
  // nothing has changed yet.
  const CFormu* namesake = Find(type, formula->name);
  if (namesake && namesake != old) {
    if (!AskOverwrite()) return false;
    list->erase(place(namesake));
  }
  list->erase(place(old));
  list->insert(NamePlace(*list, formula->name), std::move(formula));
  MarkModified();
  return true;
}

bool CFormuManage::RemoveFormu(int32_t type, const CFormu* formula) {
  FormuList* list = GetList(type);
  if (!list) return false;
  const auto removed = std::erase_if(*list, [formula](const auto& stored) { return stored.get() == formula; });
  if (removed == 0) return false;
  MarkModified();
  return true;
}

bool CFormuManage::ReplaceFormu(int32_t type, std::unique_ptr<CFormu> formula) {
  FormuList* list = GetList(type);
  if (!list || !formula) return false;
  for (auto& stored : *list) {
    if (stored->name != formula->name) continue;
    // The new formula takes the namesake's place at once: the old one is
    // never freed before the new one is in the list.
    if (stored.get() != formula.get()) stored = std::move(formula);
    else formula.release();
    MarkModified();
    return true;
  }
  return false;
}

}  // namespace Formuate
