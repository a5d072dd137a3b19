/*
 * Checks the three texts of a trading password change and builds its request. CheckPasswordChange
 * stops at the first test that fails, so its result names a single field to focus.
 * BuildPasswordChange repeats none of these tests and relies on the caller having had a ready
 * result for the same texts.
 */
#include "client/queries/PasswordChange.h"

#include <algorithm>
#include <cstring>

#include "client/queries/QueryRequest.h"
#include "common/trade/FieldText.h"
#include "common/trade/RequestFields.h"
#include "platform/Ascii.h"

namespace queries {
namespace {

void PutPassword(TradeRequest& request, trade::RequestField field, const std::string& text) {
  trade::PutFieldText(reinterpret_cast<uint8_t*>(&request) + field.offset, field.size, text);
}

}  // namespace

std::string TrimBlanks(const std::string& text) { return std::string(platform::TrimAscii(text, " ")); }

PasswordCheck CheckPasswordChange(const std::string& present, const std::string& fresh, const std::string& confirm) {
  if (present.empty()) return {false, PasswordField::kPresent, "请输入原密码", false};
  if (fresh.empty()) return {false, PasswordField::kNew, "请输入密码", false};
  if (confirm.empty()) return {false, PasswordField::kConfirm, "", false};
  // Only reached with all three texts filled. Letter case is ignored, so "abc1" and "ABC1" pass as
  // equal.
  if (!platform::EqualsIgnoringAsciiCase(fresh, confirm))
    return {false, PasswordField::kNew, "两次输入的密码不一致,请重新输入", true};
  return {true, PasswordField::kPresent, "", false};
}

TradeRequest BuildPasswordChange(const std::string& fundAccount, const std::string& present,
                                 const std::string& confirm) {
  TradeRequest request = NewQueryRequest(kTradePasswordChange, fundAccount);
  PutPassword(request, trade::kPasswordField, present);
  // Where the two entries differ in case, this one is sent: "abc1" confirmed as "ABC1" goes out as
  // "ABC1".
  PutPassword(request, trade::kNewPasswordField, confirm);
  return request;
}

}  // namespace queries
