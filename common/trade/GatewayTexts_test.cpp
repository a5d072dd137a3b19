/*
 * Runs a single table of refusals through Says, with words before or after the phrase, a phrase
 * cut short, an empty refusal and another channel number.
 */
#include "common/trade/GatewayTexts.h"

#include <gtest/gtest.h>

namespace trade {
namespace {

TEST(GatewayTexts, ARefusalSaysAPhraseWhereverItHoldsIt) {
  const struct {
    const char* refusal;
    GatewayText text;
    bool says;
  } cases[] = {
      {"没有查询结果", GatewayText::kNoResult, true},
      {"没有查询结果!", GatewayText::kNoResult, true},
      {"[-1]没有查询结果。", GatewayText::kNoResult, true},
      {"没有查询", GatewayText::kNoResult, false},
      {"", GatewayText::kNoResult, false},
      {"客户未开通该基金登记公司", GatewayText::kNoRegistrarAccount, true},
      {"客户已经签署集合资产管理计划JH0001", GatewayText::kPlanSigned, true},
      {"登录失败：没有访问操作渠道[6]的权限", GatewayText::kNoOnlineChannel, true},
      {"没有访问操作渠道[5]的权限", GatewayText::kNoOnlineChannel, false},
  };
  // EXPECT_EQ goes on after a mismatch, so the streamed refusal tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(Says(c.refusal, c.text), c.says) << c.refusal;
}

}  // namespace
}  // namespace trade
