// Code tables sent by the gateway as tagged text:
//   <TAG>x3|1-text|2-text|3-text|
// (one character after the tag is skipped, then the count, then the
// entries, each ended by '|').
#pragma once

#include <string_view>
#include <vector>

#include "common/LoginRecords.h"

using TaggedTable = std::vector<TaggedListEntry>;

// The tags of the seven program-wide tables, in the order they are read.
inline constexpr const char* kTaggedTableTags[] = {
    "<UserRiskTable>", "<FundRiskTable>", "<SAVE_PLAN_CLS>", "<AMOUNT_LIMIT>",
    "<PROTOCOL_STATUS>", "<FEE_TYPE>", "<CYCLE_TYPE>"};

// Parses every occurrence of the tag (with its angle brackets, exact case)
// in the text; later ones replace earlier ones.
void ParseTaggedTable(std::string_view tag, TaggedTable& table, std::string_view text);

// Parses one list that starts right after its tag. The table is replaced
// only when the whole list parsed; false leaves it as it was.
bool ParseTaggedList(std::string_view text, TaggedTable& table);
