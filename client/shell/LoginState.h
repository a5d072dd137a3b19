// What a successful login keeps for the whole run and the helpers read:
// the shareholder-account rows, the fund account, the trade server's date
// and name. The login fills it; until then it is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/LoginRecords.h"

namespace shell {

// The trade server's name holds at most this many bytes.
inline constexpr size_t kServerNameMaxLength = 30;

struct CLoginState {
  std::vector<JY::LoginRecord> shareholders;  // the first carries the customer number
  std::string fundAccount;
  int serverDate = 0;  // yyyymmdd from the server's clock; 0 before a login
  std::string serverName;
};

// "%04d%02d%02d" of the server's date, or of the local date when the
// client has no server time.
std::string GetServerDate(const CLoginState& state);
int32_t GetCustomerNumber(const CLoginState& state);
const std::string& GetServerName(const CLoginState& state);
// Keeps at most 30 bytes of the name, never cutting a character in two.
void SetServerName(CLoginState& state, std::string_view name);

}  // namespace shell
