// The analysis program's reading of the server list file 服务器.dat
// (common/ServerList.h): its trade entries and branch offices, taken at
// start-up by its own line rules. A branch keeps up to 21 trade entries, in
// the record's 40 index slots read as one run (the 21st lands in the first
// quote slot, as the trading client reads the record).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/ServerList.h"

namespace shell {

constexpr int kBranchEntriesUsed = 21;

// Index slot n (0 to 39) of a branch, counted across its trade and quote
// slots.
int32_t& BranchEntrySlot(BranchRecord& branch, int slot);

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

}  // namespace shell
