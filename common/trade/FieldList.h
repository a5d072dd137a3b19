// The field-list request of the business functions whose inputs do not
// fit the fixed trade request: the request head, then a text that first
// names the server's fields and then gives their values, each element
// followed by "|".
//
//   0   40  the TradeRequest head (function code, fund account at 3, ...)
//   40  4   int32 length of the text at 48, without its NUL
//   44  4   int32 number of fields
//   48  ..  NAME1|...|NAMEn|value1|...|valuen|  NUL-terminated; the text
//           and its NUL fit the 10192 bytes up to the request's 10240
//
// The message sent is 136 bytes plus the text's length long: it covers
// the whole head area and ends with the text's NUL and zeros.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/TradeRequest.h"

namespace trade {

// One server field of a function's table. Only the name goes on the wire;
// the other members document the server's column.
struct RequestFieldDef {
  const char* label;  // UTF-8
  const char* name;   // the server's column name
  const char* type;   // for example INT, CHAR(1), VARCHAR(20)
  bool required;
  const char* remark = "";
};

inline constexpr size_t kFieldListRequestSize = 10240;
inline constexpr size_t kFieldListHeadSize = 40;
inline constexpr size_t kFieldListLengthOffset = 40;
inline constexpr size_t kFieldListCountOffset = 44;
inline constexpr size_t kFieldListTextOffset = 48;

// The value with every "|" that stands as a character of its own replaced
// by "T", so that no value adds a field. The second byte of a double-byte
// character may be 0x7C as well: that character can be neither kept nor
// changed without shifting the fields, so such a value is refused.
std::optional<std::string> ReplaceFieldSeparators(std::string_view gb2312);

// The text: every field's name, then every value, each followed by "|".
// Refused when the values are not one a field or a value is refused above.
std::optional<std::string> FieldListText(std::span<const RequestFieldDef> fields,
                                         std::span<const std::string> values);

// The bytes to send, from the head's first 40 bytes and the text; refused
// as above and when the text and its NUL do not fit the request.
std::optional<std::vector<uint8_t>> FieldListRequestBytes(const TradeRequest& head,
                                                          std::span<const RequestFieldDef> fields,
                                                          std::span<const std::string> values);

// Changing the customer's contact information, function 0x0D.
inline constexpr RequestFieldDef ContactChangeFields[] = {
    {"客户代码", "USER_CODE", "INT", true},
    {"交易密码", "USER_PWD", "CHAR(32)", true, "加密后字符"},
    {"身份证号", "ID", "VARCHAR(32)", true},
    {"地址", "ADDRESS", "VARCHAR(64)", false, "必填项"},
    {"邮政编码", "ZIP", "VARCHAR(8)", true, "必须为6位"},
    {"电话", "TEL", "VARCHAR(32)", false},
    {"移动电话", "MOBILE_TEL", "VARCHAR(32)", false},
    {"Email", "EMAIL", "VARCHAR(32)", false},
    {"联络方式", "CONTACT_MODE", "CHAR(8)", false},
    {"联络频率", "CONTACT_FREQUENCY", "CHAR(1)", false},
    {"操作备注", "OP_REMARK", "VARCHAR(64)", false},
};
// One answer of the risk questionnaire, function 0x08.
inline constexpr RequestFieldDef RiskAnswerFields[] = {
    {"操作类型", "OPERATION_TYPE", "BIGINT", true,
     "操作类型 ,OPERATION_TYPE = 1 STATUS =0 开始测试 OPERATION_TYPE = 1 STATUS =1 测试结束  后调用 L0400203 得到测试结果."},
    {"题目编号", "QU_CODE", "SMALLINT", true},
    {"客户性质", "CUST_CLS", "SMALLINT", true},
    {"试题内容", "QU_TEXT", "BIGINT", false},
    {"题目选项", "QU_CHOICE", "CHAR(8)", true},
    {"选项内容", "CHOICE_TEXT", "SMALLINT", true},
    {"选项得分", "CHOICE_SCORE", "BIGINT", false},
    {"备注", "REMARK", "CHAR(8)", false},
    {"正常", "STATUS", "SMALLINT", true, "0  1  初次答题"},
    {"资金帐号", "ACCOUNT", "BIGTING", true},
};
// Fund account opening, function 'z'.
inline constexpr RequestFieldDef FundAccountOpeningFields[] = {
    {"资产账户", "ACCOUNT", "VARCHAR(20)", true},
    {"交易行为", "TRD_ID", "CHAR(2)", true, "交易行为定义"},
    {"登记公司代码", "TA_CODE", "SHORT", true},
    {"基金账户", "FUND_ACC", "CHAR(12)", false},
    {"缺省分红方式", "DIV_MATHOD", "CHAR(1)", true, "见字典"},
    {"对账单寄送选择", "DELIVER_TYPE", "CHAR(1)", true},
    {"TA系统交易手段", "TRADING_METHOD", "CHAR(8)", false},
    {"密函编号", "PASS_CODE", "VARCHAR(8)", false},
    {"客户资料标志", "CUST_INFO_FLAG", "CHAR(1)", true, "送2"},
    {"用户名称", "USER_NAME", "VARCHAR(16)", true},
    {"用户性质", "USER_CHAR", "CHAR(1)", true, "见字典"},
    {"证件类型", "ID_TYPE", "CHAR(1)", true, "见功能804"},
    {"证件号码", "ID", "VARCHAR(32)", true},
    {"通讯地址", "ADDRESS", "VARCHAR(64)", true, "必填项"},
    {"邮政编码", "ZIP", "VARCHAR(8)", true, "必须为6位"},
    {"电话", "TEL", "VARCHAR(32)", false},
    {"移动电话", "MOBILE_TEL", "VARCHAR(32)", false},
    {"Email", "EMAIL", "VARCHAR(32)", false},
    {"性别", "SEX", "CHAR(1)", false, "0-男,1-女"},
};

// Managed products that need an electronic contract, function 0x16.
inline constexpr RequestFieldDef ContractProductQueryFields[] = {
    {"基金内码", "FUND_INTL", "INT", false},
};

// Signing an electronic contract, function 0x14.
inline constexpr RequestFieldDef ContractSigningFields[] = {
    {"操作类型", "OPERATION_TYPE", "CHAR(1)", true, "0－增加，1－修改，2－删除"},
    {"客户代码", "CUST_CODE", "INT", false},
    {"资金帐号", "ACCOUNT", "BIGINT", true},
    {"营业部代码", "BRANCH", "INT", false},
    {"登记公司代码", "TA_CODE", "SMALLINT", false},
    {"基金代码", "FUND_CODE", "VARCHAR(8)", false},
    {"基金内码", "FUND_INTL", "INT", false},
    {"基金名称", "FUND_NAME", "VARCHAR(64)", true},
    {"交易行为", "TRADES", "VARCHAR(64)", false},
    {"交易渠道", "CHANNELS", "VARCHAR(64)", false},
    {"有效期限", "LIMIT_DATE", "INT", true},
    {"签约时间", "SIGN_DATE", "VARCHAR(27)", false},
    {"备注", "REMARK", "VARCHAR(64)", true},
    {"合同类型", "CONTRACTTYPE", "CHAR(1)", false},
    {"状态", "STATUS", "CHAR(1)", false},
    {"签约风险提示", "SIGNRISKNOTICE", "CHAR(1)", false},
    {"风险匹配", "RISKMATCHING", "CHAR(1)", false},
    {"客户风险耐性", "CUSTRISKENDURANCE", "CHAR(1)", false},
};

// Whether the customer signed the electronic-signature agreement, function 0x18.
inline constexpr RequestFieldDef SignatureAgreementQueryFields[] = {
    {"用户代码", "USER_CODE", "INT", false},
    {"业务代码", "AGENT_BIZ_TYPE", "INT", false},
};

// A regular-investment agreement added or changed, function 0x10.
inline constexpr RequestFieldDef InvestPlanFields[] = {
    {"操作类型", "OPERATION_TYPE", "CHAR(1)", true, "0-增加，1-修改，2-删除"},
    {"协议代码", "PROTOCOL", "VARCHAR(16)", true},
    {"交易行为", "TRD_ID", "CHAR(2)", true},
    {"客户代码", "CUSTOMER", "INT", false},
    {"资产账户", "ACCOUNT", "BIGINT", false},
    {"基金内码", "FUND_INTL", "INT", true, "添加：Y 删除和更新：N"},
    {"基金登记公司代码", "TA_CODE", "SMALLINT", false},
    {"收费方式", "FEE_TYPE", "CHAR(1)", false},
    {"委托金额", "ORDER_AMT", "DECIMAL(16,2)", true},
    {"定时定额种类", "SAVE_PLAN_CLS", "SMALLINT", false},
    {"协议期限", "PROTOCOL_TERM", "CHAR(10)", false},
    {"周期类型", "CYCLE_TYPE", "CHAR(1)", false},
    {"下一扣款日", "NEXT_DATE", "CHAR(10)", false},
    {"有效失败次数", "VALID_FAIL_TIMES", "SMALLINT", false},
    {"有效年限", "VALID_YEAR", "SMALLINT", false},
};

}  // namespace trade
