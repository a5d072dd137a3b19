// The information store: lists of information items in .idx files of
// InfoIndexEntry records with their texts in .txt files beside them, the
// vendor and category lists, and the answers to index and text requests
// from these files.
//
// Kinds (byte +5 of requests and replies): 0 realtime, 1 history, 2 the
// day's notices, 3 base information, 4 trade information, 5 fund notices;
// kinds 0, 2, 4 and 5 hold one trading day only. Kinds 6 and above have no
// files.
//
// HQ_INFO_INDEX request: 4 vendor, 5 kind, 6 StockKey, 14 i32 first date,
//   18 i32 last date. Reply: 4 vendor, 5 kind, 6 StockKey, 14 i16 count,
//   items from 16 (InfoIndexItemHead and the title).
// HQ_INFO_TEXT request: 4 vendor, 5 kind, 6 StockKey, 14 i32 id, 18 i32
//   version of the local copy. Reply: 4 vendor, 5 kind, 6 StockKey, 14 i32
//   id, 18 i32 value, 22 i32 version, 26 i32 date, 30 i32 time hhmmss,
//   34 u8, 35 i16 title length, 37 i32 text length, 41 title, then text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "quillon/market/records/DataFiles.h"
#include "quillon/market/store/StoreContext.h"

constexpr size_t kInfoRequestSize = 22;
constexpr size_t kInfoIndexItemOffset = 16;
constexpr size_t kInfoTextTitleOffset = 41;

// A view on an entry array; owns nothing.
class InfoIndexList {
 public:
  void Attach(const InfoIndexEntry* entries, int count) {
    m_pEntries = entries;
    m_nCount = count;
  }
  // The first entry with the id; -1 when none.
  int FindById(int32_t id) const;
  // The entry published nearest the date (yyyymmdd): -1 without an array,
  // 0 without entries.
  int FindNearestDate(int32_t date) const;

 private:
  const InfoIndexEntry* m_pEntries = nullptr;
  int m_nCount = 0;
};

// The publication date yyyymmdd and time hhmmss of an entry.
int32_t InfoEntryDate(const InfoIndexEntry& entry);
int32_t InfoEntryTime(const InfoIndexEntry& entry);

// The entries of an index reply; empty when it has no items. Items that
// pass the reply's end are not read.
std::vector<InfoIndexEntry> BuildInfoIndexEntries(const uint8_t* reply, size_t length);

// The vendor number requests use when none was chosen: the first vendor of
// the stored IMVendor.dat; 0 when none is stored.
uint8_t GetDefaultInfoVendor(const std::string& programFolder);
void SaveInfoVendorReply(const std::string& programFolder, const uint8_t* reply, size_t length);
void SaveInfoCategoryReply(const std::string& programFolder, const uint8_t* reply, size_t length);
// IMVendor.dat whole when it lists a vendor; empty otherwise.
std::vector<uint8_t> LoadInfoVendorFile(const std::string& programFolder);
std::vector<uint8_t> LoadInfoCategoryFile(const std::string& programFolder);

// The .idx and .txt paths of a kind, vendor and stock; empty for kinds
// without files or an unsafe code.
std::string InfoIndexPath(const std::string& programFolder, int kind, int vendor, const StockKey& stock);
std::string InfoTextPath(const std::string& programFolder, int kind, int vendor, const StockKey& stock);

// Store an index or text reply in the files of its kind; false when a
// file it goes to could not be written (the files keep what they held),
// true when it was kept or holds nothing that is stored.
[[nodiscard]] bool SaveInfoIndexReply(const std::string& programFolder, const uint8_t* reply, size_t length);
[[nodiscard]] bool SaveInfoTextReply(const std::string& programFolder, const uint8_t* reply, size_t length);
// Makes an .idx and its .txt one-to-one: entries whose text lies past the
// .txt file go, one entry an id is kept (the one carrying a text), the
// site's order kept (a history list sorted by time in the direction it
// runs), the texts packed in entry order. False when
// the packed texts were written but the new index was not, so the old
// index had to go with its entries (or, where the disk keeps it, got its
// old texts back).
[[nodiscard]] bool MergeInfoIndexFile(int kind, const std::string& indexPath, const std::string& textPath);

// Answers an index request from its .idx file through the context's
// dispatcher. A daily list of an earlier trading day (by the context's
// directory) is deleted instead while the quote session is connected.
void LoadInfoIndex(const StoreContext& context, const uint8_t* request, size_t length, bool connected);
// Answers a text request from the files through the context's dispatcher;
// true when the stored text has the request's version, so the request
// need not go to the server.
bool LoadInfoText(const StoreContext& context, const uint8_t* request, size_t length);
// The entry with the id of the .idx file, and the .txt path beside it.
bool FindInfoIndexEntry(const std::string& programFolder, const StockKey& stock, int32_t id, int vendor, int kind,
                        InfoIndexEntry& entry, std::string& textPath);
// The entry's text; false when it has none or it cannot be read whole.
bool ReadInfoText(const InfoIndexEntry& entry, const std::string& textPath, std::string& text);
// Removes the entries dated inside the request's range (+14 to +18); the
// file goes when none is left (a file the disk keeps stays whole).
void PurgeInfoIndex(const std::string& programFolder, const uint8_t* request, size_t length);
