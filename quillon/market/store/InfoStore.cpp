#include "quillon/market/store/InfoStore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <optional>

#include "platform/Trace.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/FileRewrite.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/market/model/MarketTable.h"
#include "quillon/market/records/TradingCalendar.h"

namespace {

bool IsDailyKind(int kind) { return kind == 0 || kind == 2 || kind == 4 || kind == 5; }

// The entries of an .idx file; `exists` tells whether the file was read.
std::vector<InfoIndexEntry> ReadEntries(const std::string& path, bool* exists = nullptr) {
  std::vector<uint8_t> bytes;
  const bool read = !path.empty() && platform::ReadWholeFile(path, bytes);
  if (exists) *exists = read;
  if (!read) return {};
  std::vector<InfoIndexEntry> entries(bytes.size() / sizeof(InfoIndexEntry));
  if (!entries.empty()) std::memcpy(entries.data(), bytes.data(), entries.size() * sizeof(InfoIndexEntry));
  return entries;
}

// An index is a cache of what the information server sends again: a write
// that fails keeps the old whole file and is traced. True when written.
[[nodiscard]] bool WriteEntries(const std::string& path, const std::vector<InfoIndexEntry>& entries) {
  if (platform::WriteFileAtomically(path, entries.data(), entries.size() * sizeof(InfoIndexEntry))) return true;
  platform::Trace("data cache: %s was not written", path.c_str());
  return false;
}

// Whether a list runs newest first: its first two entries of different
// times tell; none when all its entries share one time.
std::optional<bool> RunsNewestFirst(const std::vector<InfoIndexEntry>& entries) {
  const auto turn = std::adjacent_find(entries.begin(), entries.end(),
                                       [](const InfoIndexEntry& a, const InfoIndexEntry& b) { return a.time != b.time; });
  if (turn == entries.end()) return std::nullopt;
  return turn->time > std::next(turn)->time;
}

// A history list is kept in the order the site lists it, so that a list
// answered from the files shows as the site showed it: by publication time,
// newest first when the site sends it so, else oldest first.
void SortByTime(std::vector<InfoIndexEntry>& entries, bool newestFirst) {
  std::stable_sort(entries.begin(), entries.end(), [newestFirst](const InfoIndexEntry& a, const InfoIndexEntry& b) {
    return newestFirst ? a.time > b.time : a.time < b.time;
  });
}

int TitleLength(const InfoIndexEntry& entry) {
  return static_cast<int>(strnlen(entry.title, sizeof entry.title));
}

// Kind, vendor and stock of a request or reply (+4, +5, +6).
struct InfoTarget {
  int vendor;
  int kind;
  StockKey stock;
};
InfoTarget TargetOf(const uint8_t* image) { return {image[4], image[5], ReadAt<StockKey>(image, 6)}; }

void CopyCode(InfoIndexEntry& entry, const StockKey& stock) {
  std::memcpy(entry.code, stock.code, sizeof entry.code);
  entry.codeEnd = 0;
}

// The vendor and category lists are sent again at every information login:
// a list not replaced keeps its old whole file, and the failure is traced.
void SaveInfoList(const std::string& path, const uint8_t* reply, size_t size) {
  if (!platform::ReplaceFileIfChanged(path, reply, size)) platform::Trace("data cache: %s was not written", path.c_str());
}

}  // namespace

int32_t InfoEntryDate(const InfoIndexEntry& entry) { return TimeToDate(entry.time); }

int32_t InfoEntryTime(const InfoIndexEntry& entry) {
  const std::time_t time = entry.time;
  std::tm local{};
  if (!localtime_r(&time, &local)) return 0;
  return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

int InfoIndexList::FindById(int32_t id) const {
  for (int i = 0; m_pEntries && i < m_nCount; ++i) {
    if (m_pEntries[i].id == id) return i;
  }
  return -1;
}

int InfoIndexList::FindNearestDate(int32_t date) const {
  if (!m_pEntries) return -1;
  if (m_nCount <= 0) return 0;
  int best = 0;
  int64_t bestDistance = INT64_MAX;
  for (int i = 0; i < m_nCount; ++i) {
    const int32_t entryDate = InfoEntryDate(m_pEntries[i]);
    if (i > 0 && entryDate == InfoEntryDate(m_pEntries[i - 1])) continue;
    const int64_t distance = std::llabs(int64_t{entryDate} - date);
    if (distance == 0) return i;
    if (distance >= bestDistance) return i - 1;
    best = i;
    bestDistance = distance;
  }
  return best;
}

std::vector<InfoIndexEntry> BuildInfoIndexEntries(const uint8_t* reply, size_t length) {
  if (!reply || length < kInfoIndexItemOffset) return {};
  const int16_t count = ReadAt<int16_t>(reply, 14);
  const StockKey stock = ReadAt<StockKey>(reply, 6);
  std::vector<InfoIndexEntry> entries;
  size_t pos = kInfoIndexItemOffset;
  for (int i = 0; i < count; ++i) {
    if (length - pos < sizeof(InfoIndexItemHead)) break;
    const InfoIndexItemHead head = ReadAt<InfoIndexItemHead>(reply, pos);
    pos += sizeof head;
    const size_t titleLength = head.titleLength > 0 ? static_cast<size_t>(head.titleLength) : 0;
    if (length - pos < titleLength) break;
    InfoIndexEntry entry{};
    entry.version = head.version;
    entry.id = head.id;
    entry.time = static_cast<int32_t>(DateTimeToTime(head.date, head.time));
    entry.vendor = reply[4];
    std::memcpy(entry.title, reply + pos, std::min<size_t>(titleLength, sizeof entry.title));
    CopyCode(entry, stock);
    entries.push_back(entry);
    pos += titleLength;
  }
  return entries;
}

uint8_t GetDefaultInfoVendor(const std::string& programFolder) {
  const std::vector<uint8_t> vendors = LoadInfoVendorFile(programFolder);
  return vendors.empty() ? 0 : vendors[kInfoListRecordOffset];
}

void SaveInfoVendorReply(const std::string& programFolder, const uint8_t* reply, size_t length) {
  if (!reply || length < kInfoListRecordOffset) return;
  const int16_t count = ReadAt<int16_t>(reply, kInfoListCountOffset);
  const size_t size = kInfoListRecordOffset + kInfoVendorRecordSize * static_cast<size_t>(std::max<int16_t>(count, 0));
  if (count <= 0 || size > length) return;
  SaveInfoList(DataFilePath(programFolder, kInfoVendorFileName), reply, size);
}

void SaveInfoCategoryReply(const std::string& programFolder, const uint8_t* reply, size_t length) {
  if (!reply || length < kInfoListRecordOffset) return;
  const int16_t count = ReadAt<int16_t>(reply, kInfoListCountOffset);
  const size_t size =
      kInfoListRecordOffset + kInfoCategoryRecordSize * static_cast<size_t>(std::max<int16_t>(count, 0));
  if (count <= 0 || size > length) return;
  SaveInfoList(DataFilePath(programFolder, kInfoCategoryFileName), reply, size);
}

std::vector<uint8_t> LoadInfoVendorFile(const std::string& programFolder) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(DataFilePath(programFolder, kInfoVendorFileName), bytes) ||
      bytes.size() <= kInfoListRecordOffset || ReadAt<int16_t>(bytes.data(), kInfoListCountOffset) <= 0) {
    return {};
  }
  return bytes;
}

std::vector<uint8_t> LoadInfoCategoryFile(const std::string& programFolder) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(DataFilePath(programFolder, kInfoCategoryFileName), bytes)) return {};
  return bytes;
}

std::string InfoIndexPath(const std::string& programFolder, int kind, int vendor, const StockKey& stock) {
  const std::string base = InfoFileBasePath(programFolder, kind, vendor, stock);
  return base.empty() ? base : base + ".idx";
}

std::string InfoTextPath(const std::string& programFolder, int kind, int vendor, const StockKey& stock) {
  const std::string base = InfoFileBasePath(programFolder, kind, vendor, stock);
  return base.empty() ? base : base + ".txt";
}

bool SaveInfoIndexReply(const std::string& programFolder, const uint8_t* reply, size_t length) {
  std::vector<InfoIndexEntry> fresh = BuildInfoIndexEntries(reply, length);
  if (fresh.empty()) return true;
  const InfoTarget target = TargetOf(reply);
  const std::string path = InfoIndexPath(programFolder, target.kind, target.vendor, target.stock);
  if (path.empty()) return true;
  bool exists = false;
  std::vector<InfoIndexEntry> stored = ReadEntries(path, &exists);
  if (!exists || IsDailyKind(target.kind)) return WriteEntries(path, fresh);
  InfoIndexList list;
  list.Attach(stored.data(), static_cast<int>(stored.size()));
  if (target.kind == 3) {
    // The reply is the whole list; entries already held keep their text.
    for (InfoIndexEntry& entry : fresh) {
      const int at = list.FindById(entry.id);
      if (at >= 0 && stored[static_cast<size_t>(at)].version == entry.version) entry = stored[static_cast<size_t>(at)];
    }
    return WriteEntries(path, fresh);
  }
  std::vector<InfoIndexEntry> additions;
  bool changed = false;
  for (const InfoIndexEntry& entry : fresh) {
    const int at = list.FindById(entry.id);
    if (at < 0) {
      additions.push_back(entry);
    } else if (stored[static_cast<size_t>(at)].version != entry.version) {
      stored[static_cast<size_t>(at)] = entry;  // its text is fetched again
      changed = true;
    }
  }
  if (!additions.empty()) {
    // The reply's own order tells the site's; one of a single time leaves
    // the file's.
    const bool newestFirst = RunsNewestFirst(fresh).value_or(RunsNewestFirst(stored).value_or(false));
    stored.insert(stored.end(), additions.begin(), additions.end());
    std::erase_if(stored, [](const InfoIndexEntry& e) { return e.id == 0 || e.version == 0; });
    SortByTime(stored, newestFirst);
    changed = true;
  }
  return !changed || WriteEntries(path, stored);
}

bool SaveInfoTextReply(const std::string& programFolder, const uint8_t* reply, size_t length) {
  if (!reply || length < kInfoTextTitleOffset) return true;
  const int32_t textLength = ReadAt<int32_t>(reply, 37);
  const int16_t titleLength = ReadAt<int16_t>(reply, 35);
  // Title and text must lie inside the reply.
  if (textLength <= 0 || titleLength < 0 ||
      length - kInfoTextTitleOffset < static_cast<size_t>(titleLength) + static_cast<size_t>(textLength)) {
    return true;
  }
  const InfoTarget target = TargetOf(reply);
  const std::string indexPath = InfoIndexPath(programFolder, target.kind, target.vendor, target.stock);
  const std::string textPath = InfoTextPath(programFolder, target.kind, target.vendor, target.stock);
  if (indexPath.empty()) return true;
  std::vector<uint8_t> index;
  std::vector<uint8_t> texts;
  platform::ReadWholeFile(indexPath, index);
  platform::ReadWholeFile(textPath, texts);
  index.resize(index.size() / sizeof(InfoIndexEntry) * sizeof(InfoIndexEntry));

  InfoIndexEntry entry{};
  entry.version = ReadAt<int32_t>(reply, 22);
  entry.textValue = ReadAt<int32_t>(reply, 18);
  entry.id = ReadAt<int32_t>(reply, 14);
  entry.vendor = reply[4];
  entry.textByte = reply[34];
  entry.textOffset = static_cast<int32_t>(texts.size());
  entry.textLength = textLength;
  entry.time = static_cast<int32_t>(DateTimeToTime(ReadAt<int32_t>(reply, 26), ReadAt<int32_t>(reply, 30)));
  CopyCode(entry, target.stock);
  if (titleLength >= 1 && titleLength <= 67) std::memcpy(entry.title, reply + kInfoTextTitleOffset, static_cast<size_t>(titleLength));
  const std::string label = platform::Utf8ToAnsi("交易模块");
  std::memcpy(entry.label, label.data(), std::min(label.size(), sizeof entry.label - 1));
  std::memcpy(entry.label2, label.data(), std::min(label.size(), sizeof entry.label2 - 1));

  AppendValue(index, entry);
  const uint8_t* text = reply + kInfoTextTitleOffset + titleLength;
  texts.insert(texts.end(), text, text + textLength);
  // The text first: an entry is never stored without its text.
  if (!platform::WriteFileAtomically(textPath, texts.data(), texts.size()) ||
      !platform::WriteFileAtomically(indexPath, index.data(), index.size())) {
    platform::Trace("data cache: %s was not written", indexPath.c_str());
    return false;
  }
  return MergeInfoIndexFile(target.kind, indexPath, textPath);
}

bool MergeInfoIndexFile(int kind, const std::string& indexPath, const std::string& textPath) {
  std::vector<InfoIndexEntry> entries = ReadEntries(indexPath);
  std::vector<uint8_t> texts;
  if (entries.empty() || !platform::ReadWholeFile(textPath, texts) || texts.empty()) return true;
  auto fits = [&](const InfoIndexEntry& e) {
    return e.textOffset >= 0 && e.textLength >= 0 &&
           int64_t{e.textOffset} + e.textLength <= static_cast<int64_t>(texts.size());
  };
  // One entry an id: the first in file order that carries a text, else the
  // first. (An index reply leaves text-less entries ahead of the entries
  // that the text replies append; keeping those would lose every text.)
  std::vector<InfoIndexEntry> kept;
  for (const InfoIndexEntry& entry : entries) {
    if (!fits(entry)) continue;
    auto same = std::find_if(kept.begin(), kept.end(), [&](const InfoIndexEntry& k) { return k.id == entry.id; });
    if (same == kept.end()) {
      kept.push_back(entry);
    } else if (same->textLength == 0 && entry.textLength > 0) {
      *same = entry;
    }
  }
  // A list the site sends whole (kind 3 and the daily kinds) keeps the
  // site's order, an entry of a text reply for an id it lacks at its end;
  // the history, gathered from several replies, is kept by time, in the
  // direction it already runs.
  if (kind != 3 && !IsDailyKind(kind)) SortByTime(kept, RunsNewestFirst(kept).value_or(false));
  std::vector<uint8_t> packed;
  for (InfoIndexEntry& entry : kept) {
    if (entry.textLength <= 0) continue;
    const size_t offset = packed.size();
    packed.insert(packed.end(), texts.begin() + entry.textOffset, texts.begin() + entry.textOffset + entry.textLength);
    entry.textOffset = static_cast<int32_t>(offset);
  }
  // Texts not packed stay where the old index points: nothing is lost.
  if (!platform::WriteFileAtomically(textPath, packed.data(), packed.size())) return true;
  // The texts now stand where the new index says: the old index would
  // point into them at the wrong places, so it goes, and the server sends
  // the entries again. An old index that stays gets its old texts back.
  if (WriteEntries(indexPath, kept)) return true;
  if (!platform::RemoveFile(indexPath) && !platform::WriteFileAtomically(textPath, texts.data(), texts.size())) {
    platform::Trace("data cache: %s points into texts it was not written for", indexPath.c_str());
  }
  return false;
}

void LoadInfoIndex(const StoreContext& context, const uint8_t* request, size_t length, bool connected) {
  if (!request || length < kInfoRequestSize) return;
  const InfoTarget target = TargetOf(request);
  const std::string path = InfoIndexPath(context.programFolder, target.kind, target.vendor, target.stock);
  std::vector<InfoIndexEntry> entries = ReadEntries(path);
  if (entries.empty()) return;
  if (target.kind == 1) {
    const int32_t first = ReadAt<int32_t>(request, 14);
    const int32_t last = ReadAt<int32_t>(request, 18);
    std::erase_if(entries, [&](const InfoIndexEntry& e) {
      const int32_t date = InfoEntryDate(e);
      return date < first || date > last;
    });
  }
  if (IsDailyKind(target.kind) && !entries.empty()) {
    const MarketTable* market = context.directory.GetMarket(target.stock.market);
    if (market && connected && InfoEntryDate(entries.front()) != market->GetHead().tradeDate) {
      // A list the disk keeps (traced) is not answered either, and goes at
      // the next request.
      static_cast<void>(platform::RemoveFile(path));
      return;
    }
  }
  if (entries.empty()) return;
  std::vector<uint8_t> answer(request, request + 14);
  AppendValue(answer, static_cast<int16_t>(std::min<size_t>(entries.size(), 0x7FFF)));
  for (size_t i = 0; i < entries.size() && i < 0x7FFF; ++i) {
    const InfoIndexEntry& entry = entries[i];
    InfoIndexItemHead head{};
    head.id = entry.id;
    head.value = entry.textValue;
    head.version = entry.version;
    head.date = InfoEntryDate(entry);
    head.time = InfoEntryTime(entry);
    head.titleLength = static_cast<int16_t>(TitleLength(entry));
    AppendValue(answer, head);
    answer.insert(answer.end(), entry.title, entry.title + head.titleLength);
  }
  context.PostStoredReply(answer.data(), answer.size());
}

bool FindInfoIndexEntry(const std::string& programFolder, const StockKey& stock, int32_t id, int vendor, int kind,
                        InfoIndexEntry& entry, std::string& textPath) {
  const std::vector<InfoIndexEntry> entries = ReadEntries(InfoIndexPath(programFolder, kind, vendor, stock));
  textPath = InfoTextPath(programFolder, kind, vendor, stock);
  InfoIndexList list;
  list.Attach(entries.data(), static_cast<int>(entries.size()));
  const int at = list.FindById(id);
  if (at < 0) return false;
  entry = entries[static_cast<size_t>(at)];
  return true;
}

bool ReadInfoText(const InfoIndexEntry& entry, const std::string& textPath, std::string& text) {
  if (entry.textLength <= 0 || entry.textOffset < 0) return false;
  std::FILE* file = std::fopen(textPath.c_str(), "rb");
  if (!file) return false;
  text.assign(static_cast<size_t>(entry.textLength), '\0');
  const bool ok = std::fseek(file, entry.textOffset, SEEK_SET) == 0 &&
                  std::fread(text.data(), 1, text.size(), file) == text.size();
  std::fclose(file);
  return ok;
}

bool LoadInfoText(const StoreContext& context, const uint8_t* request, size_t length) {
  if (!request || length < kInfoRequestSize) return false;
  const InfoTarget target = TargetOf(request);
  const int32_t id = ReadAt<int32_t>(request, 14);
  InfoIndexEntry entry{};
  std::string textPath;
  std::string text;
  if (!FindInfoIndexEntry(context.programFolder, target.stock, id, target.vendor, target.kind, entry, textPath) ||
      !ReadInfoText(entry, textPath, text)) {
    return false;
  }
  const int16_t titleLength = static_cast<int16_t>(TitleLength(entry));
  std::vector<uint8_t> answer(request, request + 14);
  AppendValue(answer, id);
  AppendValue(answer, entry.textValue);
  AppendValue(answer, entry.version);
  AppendValue(answer, InfoEntryDate(entry));
  AppendValue(answer, InfoEntryTime(entry));
  answer.push_back(entry.textByte);
  AppendValue(answer, titleLength);
  AppendValue(answer, static_cast<int32_t>(text.size()));
  answer.insert(answer.end(), entry.title, entry.title + titleLength);
  answer.insert(answer.end(), text.begin(), text.end());
  if (!context.dispatcher) return false;
  context.PostStoredReply(answer.data(), answer.size());
  return entry.version == ReadAt<int32_t>(request, 18) && entry.textLength != 0;
}

void PurgeInfoIndex(const std::string& programFolder, const uint8_t* request, size_t length) {
  if (!request || length < kInfoRequestSize) return;
  const InfoTarget target = TargetOf(request);
  const std::string path = InfoIndexPath(programFolder, target.kind, target.vendor, target.stock);
  std::vector<InfoIndexEntry> entries = ReadEntries(path);
  if (entries.empty()) return;
  const int32_t first = ReadAt<int32_t>(request, 14);
  const int32_t last = ReadAt<int32_t>(request, 18);
  const size_t before = entries.size();
  std::erase_if(entries, [&](const InfoIndexEntry& e) {
    const int32_t date = InfoEntryDate(e);
    return date >= first && date <= last;
  });
  // A purge not written, or a file the disk keeps, leaves the old index
  // whole (traced): its entries are the server's own and its answer
  // replaces them by id.
  if (entries.empty()) {
    static_cast<void>(platform::RemoveFile(path));
  } else if (entries.size() != before) {
    static_cast<void>(WriteEntries(path, entries));
  }
}
