// The server list file 服务器.dat of the trading programs: the branch
// offices and the trade and quote servers that serve them, and the records
// the programs keep of them.
//
// The file is ini-like text in the ANSI code page, lines ended by CR LF; a
// line starting with "[" starts a section, the whole line being its header:
//   [营业部]       name=code,trade list,quote list   (lists: names joined by "|")
//   [交易入口]     name=host:port  or  name=host:port,1   (",1": a special entry)
//   [行情入口]     name=host:port
//   [交易VIP入口]  name=host:port
//   [ukey入口]     name=host:port
// Records keep the file's ANSI bytes in their text fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#pragma pack(push, 1)

//   TradeEntryRecord (1036 bytes)
//     0     512  name, zero-terminated
//     512   512  host, zero-terminated
//     1024  4    int32 port
//     1028  4    int32 flag: 1 for an entry marked ",1" (not a common site)
//     1032  4    int32 builtIn: 1 for entries from the file, 0 for the user's own
struct TradeEntryRecord {
  char name[512];
  char host[512];
  int32_t port;
  int32_t flag;
  int32_t builtIn;
};
static_assert(sizeof(TradeEntryRecord) == 1036);
static_assert(offsetof(TradeEntryRecord, port) == 1024);
static_assert(offsetof(TradeEntryRecord, builtIn) == 1032);

//   BranchRecord (1192 bytes)
//     0     512  name
//     512   512  code text (1 to 99999)
//     1024  80   int32[20] indices into the trade entries, -1 for empty slots
//     1104  80   int32[20] indices into the quote entries, -1 for empty slots
//     1184  8    reserved, 0
struct BranchRecord {
  char name[512];
  char code[512];
  int32_t tradeEntry[20];
  int32_t quoteEntry[20];
  int32_t reserved[2];
};
static_assert(sizeof(BranchRecord) == 1192);
static_assert(offsetof(BranchRecord, tradeEntry) == 1024);
static_assert(offsetof(BranchRecord, quoteEntry) == 1104);
static_assert(offsetof(BranchRecord, reserved) == 1184);

#pragma pack(pop)

inline constexpr size_t kBranchEntrySlots = 20;

// The file's name in the program folder.
inline constexpr char kServerListFileName[] = "服务器.dat";

// Section names, UTF-8 (the file holds them in the ANSI code page).
inline constexpr char kBranchSection[] = "营业部";
inline constexpr char kTradeEntrySection[] = "交易入口";
inline constexpr char kQuoteEntrySection[] = "行情入口";
inline constexpr char kVipTradeEntrySection[] = "交易VIP入口";
inline constexpr char kTokenEntrySection[] = "Ukey入口";
// The quote entry the trading client adds for the analysis program's site.
inline constexpr char kAnalysisQuoteSiteName[] = "岚曜行情站点";

// A record of the texts (UTF-8, cut to 511 bytes of ANSI) and numbers.
TradeEntryRecord MakeTradeEntry(std::string_view name, std::string_view host, int port, int flag = 0,
                                int builtIn = 0);
// The name and host of a record as UTF-8.
std::string EntryName(const TradeEntryRecord& entry);
std::string EntryHost(const TradeEntryRecord& entry);

// The validity check: every data line of the branch section and of the
// four entry sections well formed, and each of the five sections present
// with at least one data line. Section headers compare exactly.
bool CheckServerList(std::string_view fileText);

// Appends the entries of the section (found without regard to ASCII case);
// the trade section's ",1" sets flag. Lines without name, host and port are
// skipped.
void LoadEntryList(std::string_view fileText, std::string_view section, std::vector<TradeEntryRecord>& list);

// The index of the first entry whose name equals name (UTF-8) exactly, or -1.
int FindEntry(const std::vector<TradeEntryRecord>& list, std::string_view name);

// Appends the branches, their entry names turned into indices of the two
// lists (-1 for a name not found); after its listed quote entries a branch
// also gets the analysis program's quote site while a slot is free.
void LoadBranchList(std::string_view fileText, const std::vector<TradeEntryRecord>& tradeEntries,
                    const std::vector<TradeEntryRecord>& quoteEntries, std::vector<BranchRecord>& branches);
