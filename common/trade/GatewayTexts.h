// The texts of the trade gateway's refusals that the clients tell apart
// from the rest, kept in one table, and the one way they are matched: the
// refusal holds the phrase. The gateway adds punctuation or words of its
// own around a phrase ("没有查询结果!"), so no reader compares a whole text.
#pragma once

#include <string_view>

namespace trade {

enum class GatewayText {
  kNoResult,            // "没有查询结果": an empty list, not a failure
  kNoRegistrarAccount,  // "客户未开通该基金登记公司": the fund account must be opened first
  kPlanSigned,          // "已经签署集合资产管理计划": the plan's contract is signed already
  kNoOnlineChannel,     // "没有访问操作渠道[6]的权限": online trading is not opened for the login
};

// The phrase (UTF-8).
std::string_view PhraseOf(GatewayText text);
// Whether the refusal (UTF-8) says it.
bool Says(std::string_view refusal, GatewayText text);

}  // namespace trade
