/*
 * Builds both requests from the same fields and reads them back at fixed offsets, so a moved or
 * resized field fails here. Several inputs are longer than their fields on purpose, to show where
 * each text is cut.
 */
#include "client/login/LoginRequest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Reads up to the first zero byte, so it suits only fields that keep their terminator.
std::string Text(const std::vector<uint8_t>& bytes, size_t offset) {
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

LoginRequestFields Fields(char type) {
  LoginRequestFields fields;
  fields.accountType = type;
  fields.account = "800100000001";
  fields.password = "secret-password-too-long";
  fields.localAddress = "192.168.1.20";
  fields.diskSerial = "WD-0123456789ABCDEFGHIJKL";
  fields.adapterAddress = "00163E0A0B0C";
  return fields;
}

TEST(LoginRequest, BothLayoutsPlaceTheSharedFieldsAlike) {
  const auto plain = BuildLoginRequest(Fields('0'));
  // Both token texts are overlong: 300 digits for 256 places and 22 characters for 16.
  const auto token = BuildTokenLoginRequest(Fields('0'), std::string(300, 'F'), "0123456789ABCDEF-extra");
  ASSERT_EQ(plain.size(), 136u);
  ASSERT_EQ(token.size(), 1432u);
  for (const auto* request : {&plain, &token}) {
    EXPECT_EQ((*request)[0], 'L');
    EXPECT_EQ((*request)[1], '0');
    EXPECT_EQ(Text(*request, 3), "800100000001");
    EXPECT_EQ(Text(*request, 16), "secret-pas");  // cut to its field, terminated
    EXPECT_EQ(Text(*request, 27), "");
    EXPECT_EQ(Text(*request, 41), "402817");
    EXPECT_EQ(Text(*request, 64), "4.93(100423)");
    // The field has 21 bytes, which leaves 20 characters and the zero.
    EXPECT_EQ(Text(*request, 81), "WD-0123456789ABCDEFG");
    EXPECT_EQ(Text(*request, 111), "00163E0A0B0C");
  }
  EXPECT_EQ(Text(plain, 48), "192.168.1.20");
  EXPECT_EQ(token[40], '0');
  EXPECT_EQ(token[48], 12);
  // The length is given because this field has no terminator.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&token[136]), 256), std::string(256, 'F'));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&token[392]), 16), "0123456789ABCDEF");
  // The byte right after the serial is still zero, so the overlong text did not spill over.
  EXPECT_EQ(token[408], 0);
}

TEST(LoginRequest, AShareholderCodeGoesToItsOwnField) {
  const auto request = BuildLoginRequest(Fields('2'));
  EXPECT_EQ(request[1], '2');
  EXPECT_EQ(Text(request, 3), "");
  EXPECT_EQ(Text(request, 27), "800100000001");
}

}  // namespace
