/*
 * Keeps one phrase for each refusal kind and looks for it as a plain, exact substring.
 */
#include "common/trade/GatewayTexts.h"

namespace trade {

std::string_view PhraseOf(GatewayText text) {
  switch (text) {
    case GatewayText::kNoResult: return "没有查询结果";
    case GatewayText::kNoRegistrarAccount: return "客户未开通该基金登记公司";
    case GatewayText::kPlanSigned: return "已经签署集合资产管理计划";
    case GatewayText::kNoOnlineChannel: return "没有访问操作渠道[6]的权限";
  }
  // An empty phrase would be found in every refusal, so each enumerator needs its case above.
  return {};
}

bool Says(std::string_view refusal, GatewayText text) { return refusal.find(PhraseOf(text)) != std::string_view::npos; }

}  // namespace trade
