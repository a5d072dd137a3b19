/*
 * Tests the two free functions behind the account opening page, which need no window: the field
 * messages and the list of request values.
 */
#include "client/funds/FoundKH.h"

#include <gtest/gtest.h>

namespace funds {
namespace {

TEST(FoundKH, FieldProblemsNameTheFieldOrItsLength) {
  EXPECT_EQ(OpeningFieldProblem("用户名称", "", 0), "缺少“用户名称”资料，请到营业部补充修改资料后开户。");
  // Five characters against a required six.
  EXPECT_EQ(OpeningFieldProblem("邮政编码", "10003", 6), "邮政编码长度为6");
  EXPECT_FALSE(OpeningFieldProblem("邮政编码", "100032", 6));
  // A length of 0 accepts any text that is not empty.
  EXPECT_FALSE(OpeningFieldProblem("联系地址", "北京", 0));
}

TEST(FoundKH, NoRequestWithoutACompanyDividendOrDelivery) {
  AccountOpeningInput in;
  in.assetAccount = "800100000001";
  in.accountFlag = "01";
  in.registrarNo = 3;
  in.dividend = "0";
  in.delivery = "1";
  in.userKind = '0';
  in.idType = '0';
  const auto values = AccountOpeningValues(in);
  ASSERT_TRUE(values);
  ASSERT_EQ(values->size(), 19u);
  EXPECT_EQ((*values)[2], "3");
  EXPECT_EQ((*values)[3], "");  // a new account carries no fund account
  EXPECT_EQ((*values)[8], "2");
  // The unary plus turns each lambda into a plain function pointer, giving the braced list a
  // single element type.
  for (auto spoil : {+[](AccountOpeningInput& i) { i.registrarNo = -1; },
                     +[](AccountOpeningInput& i) { i.dividend.clear(); },
                     +[](AccountOpeningInput& i) { i.delivery.clear(); }}) {
    // A fresh copy each time, so each case fails for its own reason alone.
    AccountOpeningInput bad = in;
    spoil(bad);
    EXPECT_FALSE(AccountOpeningValues(bad));
  }
}

}  // namespace
}  // namespace funds
