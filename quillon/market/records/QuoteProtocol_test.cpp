/*
 * Pins the quote protocol's byte layouts by comparing built frames and logins with literal bytes,
 * and feeds the parsers good and bad input. The quote login is built once and then read back, so
 * builder and parser are held to the same layout. The tests share no state, only a helper that
 * turns byte vectors into strings.
 */
#include "quillon/market/records/QuoteProtocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

TEST(QuoteProtocol, FramesBodiesBehindTheHeader) {
  // The explicit count of 13 keeps the trailing NUL, at which the constructor would otherwise
  // stop. The literal is split behind the magic because a hex escape would swallow the digits that
  // follow it.
  EXPECT_EQ(Text(FrameQuoteBody(nullptr, 0)), std::string("\xfd\xfd\xfd\xfd"
                                                          "00000000\0",
                                                          13));
  // 0x1abc needs both letters and zero fill, so upper-case or unpadded digits would fail here.
  const std::string body(0x1abc, 'x');
  const std::vector<uint8_t> frame = FrameQuoteBody(body.data(), body.size());
  EXPECT_EQ(Text(frame).substr(0, 13), std::string("\xfd\xfd\xfd\xfd"
                                                   "00001abc\0",
                                                   13));
  EXPECT_EQ(Text(frame).substr(13), body);
}

TEST(QuoteProtocol, ParsesOnlyHexadecimalLengthsBelowTwoGigabytes) {
  const struct {
    const char* digits;
    bool ok;
    uint32_t length;
  } cases[] = {
      {"00000000", true, 0},          {"00001abc", true, 0x1abc}, {"00001ABC", true, 0x1abc},
      {"7fffffff", true, 0x7fffffff}, {"80000000", false, 0},     {"ffffffff", false, 0},
      {"0000001g", false, 0},         {" 0000001", false, 0},     {"-0000001", false, 0},
      {"0x000001", false, 0},
  };
  for (const auto& c : cases) {
    // The length is compared only after a success; what a failed parse leaves in it is not fixed
    // by this test.
    uint32_t length = 99;
    EXPECT_EQ(ParseQuoteLength(reinterpret_cast<const uint8_t*>(c.digits), &length), c.ok)
        << c.digits;
    if (c.ok) {
      EXPECT_EQ(length, c.length) << c.digits;
    }
  }
}

TEST(QuoteProtocol, FindsTheMagicOnlyWithinTheRange) {
  // The run at 1 is one byte short of a magic. The five bytes from 5 to 9 hold two overlapping
  // ones, at 5 and 6. With an end of 7 the search may read up to data[10], which is the last
  // element.
  const uint8_t data[] = {1, 0xfd, 0xfd, 0xfd, 2, 0xfd, 0xfd, 0xfd, 0xfd, 0xfd, 3};
  EXPECT_EQ(FindQuoteMagic(data, 0, 7), 5);
  EXPECT_EQ(FindQuoteMagic(data, 6, 7), 6);
  // The end is exclusive, so the magic at 5 is not reported.
  EXPECT_EQ(FindQuoteMagic(data, 0, 5), -1);
}

TEST(QuoteProtocol, QuoteLoginLayout) {
  // With u = 5 and v = 8 the login takes 5 + 8 + 11 = 24 bytes, and the second length is 8 + 5 =
  // 13, or 0x0d.
  const std::vector<uint8_t> login = BuildQuoteLogin(5, "guest", "20091218");
  EXPECT_EQ(Text(login), std::string("\x05\x05\x00guest\x0d\x00"
                                     "20091218\0FL2\0\0",
                                     24));
  // An empty user name still sends both length fields.
  const std::vector<uint8_t> anonymous = BuildQuoteLogin(0, "", "20091218");
  EXPECT_EQ(anonymous.size(), 11u + 8);
  const auto parsed = ParseQuoteLogin(login.data(), login.size());
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->flags, 5);
  EXPECT_EQ(parsed->user, "guest");
  EXPECT_EQ(parsed->version, "20091218");
  EXPECT_FALSE(ParseQuoteLogin(login.data(), login.size() - 1));
}

TEST(QuoteProtocol, QuoteLoginFlags) {
  EXPECT_EQ(QuoteLoginFlags(std::nullopt, false, false), 0);
  EXPECT_EQ(QuoteLoginFlags(std::string("0"), false, false), 0);
  // Text without a leading number counts as no value above 0.
  EXPECT_EQ(QuoteLoginFlags(std::string("abc"), false, false), 0);
  EXPECT_EQ(QuoteLoginFlags(std::string("8001"), false, false), 1);
  // The three conditions are independent bits: 1 + 2 + 4 = 7.
  EXPECT_EQ(QuoteLoginFlags(std::string("1"), true, true), 7);
  EXPECT_EQ(QuoteLoginFlags(std::nullopt, false, true), 4);
}

TEST(QuoteProtocol, AccountsAreUnscrambled) {
  // "432" is lowered to "321" and reversed to "123". Of the 40 letters 31 are read; the 12 lowered
  // ones lead and so end up last, behind 19 unchanged ones.
  const struct {
    std::string stored, account;
  } cases[] = {
      {"", ""},
      {"432", "123"},
      // Only the first 12 characters are lowered before the reversal.
      {"2345678:;<=>XY", "YX=<;:97654321"},
      {std::string(40, 'b'), std::string(19, 'b') + std::string(12, 'a')},
  };
  for (const auto& c : cases) EXPECT_EQ(UnscrambleAccount(c.stored), c.account) << c.stored;
}

TEST(QuoteProtocol, InfoLoginLayout) {
  const InfoLoginRecord login = BuildInfoLogin("432", 7, "infouser", "pw");
  uint8_t bytes[110];
  // Working on a byte copy checks the offsets themselves, not the record's field names.
  std::memcpy(bytes, &login, sizeof bytes);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 10),
            std::string("\0\0\x02\x01\0\0\0\0\0\0", 10));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 10), 4), std::string("123\0", 4));
  EXPECT_EQ(bytes[42], 7);
  EXPECT_STREQ(reinterpret_cast<char*>(bytes + 46), "infouser");
  EXPECT_STREQ(reinterpret_cast<char*>(bytes + 78), "pw");
  // The last byte of the record belongs to the password's padding.
  EXPECT_EQ(bytes[109], 0);
}

}  // namespace
