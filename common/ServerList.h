// The server and branch list file 服务器.dat, an ini-syntax text with the
// sections [营业部], [交易入口], [行情入口] and [交易VIP入口]. Both programs
// read its trade entries and branch offices at start-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kServerListFileName[] = "服务器.dat";
inline constexpr char kTradeEntrySection[] = "交易入口";
inline constexpr char kBranchSection[] = "营业部";

#pragma pack(push, 1)

// One trade entry: name and host (ANSI, NUL-terminated, at most 511 bytes
// each), the port and the mark ",1" of its line.
//
//   offset  size  field
//   0       512   name
//   512     512   host
//   1024    4     i32 port
//   1028    4     i32 flag (1: the line ended in ",1")
struct TradeEntryRecord {
  char name[512];
  char host[512];
  int32_t port;
  int32_t flag;
};
static_assert(sizeof(TradeEntryRecord) == 1032);
static_assert(offsetof(TradeEntryRecord, port) == 1024);

// One branch office: name and code (ANSI, at most 511 bytes each) and the
// positions in the trade-entry list of the entries it may use, -1 for an
// unfilled slot or an unknown name; only the first 21 slots are filled.
//
//   offset  size  field
//   0       512   name
//   512     512   code
//   1024    160   i32 entry index[40]
//   1184    8     two reserved i32 (0)
struct BranchRecord {
  char name[512];
  char code[512];
  int32_t entryIndex[40];
  int32_t reserved[2];
};
static_assert(sizeof(BranchRecord) == 1192);
static_assert(offsetof(BranchRecord, entryIndex) == 1024);

#pragma pack(pop)

constexpr int kBranchEntriesUsed = 21;

// The trade entries of a section, in file order: lines name=host:port, and
// in the section 交易入口 also name=host:port,flag. A line without name,
// host or port is skipped.
std::vector<TradeEntryRecord> LoadTradeEntries(std::string_view path, std::string_view section);

// The branch offices of [营业部]: lines name=code,entry|entry|...,rest.
std::vector<BranchRecord> LoadBranchList(std::string_view path, const std::vector<TradeEntryRecord>& entries);

// Position of the first entry whose name equals the ANSI text byte for
// byte; -1 when none.
int FindTradeEntryIndex(const std::vector<TradeEntryRecord>& entries, std::string_view ansiName);

// Parses one line of a trade-entry section (UTF-8, as the profile reader
// gives it); false when the line is skipped.
bool ParseTradeEntryLine(std::string_view line, bool readFlag, TradeEntryRecord& out);
