/*
 * Answers questions about a finished login from a CLoginState, with a fallback where the login
 * left nothing.
 */
#include "client/shell/LoginState.h"

#include <cstdio>
#include <ctime>

#include "platform/CodePage.h"
#include "platform/LocalDate.h"

namespace shell {
namespace {


int LocalDate() { return platform::TodayDateNumber(); }

}  // namespace

std::string GetServerDate(const CLoginState& state) {
  const int date = state.serverDate ? state.serverDate : LocalDate();
  char text[16];
  // For 20240305 the three parts are 2024, 3 and 5, and the padding restores "20240305".
  std::snprintf(text, sizeof text, "%04d%02d%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

int32_t GetCustomerNumber(const CLoginState& state) {
  if (state.shareholders.empty()) return 0;
  return state.shareholders.front().customerNumber;
}

const std::string& GetServerName(const CLoginState& state) { return state.serverName; }

void SetServerName(CLoginState& state, std::string_view name) {
  // The limit counts ANSI bytes, so the cut is made in that form. The UTF-8 text stored afterwards
  // can be longer than 30 bytes.
  const std::string ansi = platform::Utf8ToAnsi(name);
  state.serverName = platform::AnsiToUtf8(platform::AnsiPrefix(ansi, kServerNameMaxLength));
}

}  // namespace shell
