/*
 * Feeds hand-built byte bodies to the builders, parsers and checks of the TQ protocol and compares
 * the bytes and verdicts that come back. The received bodies carry little-endian 16-bit counts at
 * fixed offsets, and the refused cases set such a count against the bytes that follow it: too
 * many, negative or not held whole. Offsets and unit sizes are partly written as plain numbers, so
 * a change of the wire layout has to be made here by hand too. The tests share no state.
 */
#include "client/quotesite/TqProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"

namespace quotesite {
namespace {

using Body = std::vector<uint8_t>;

// Gives a zeroed body with a little-endian count at countAt. The count is left out where its two
// bytes don't fit, so a body of 11 bytes with countAt 10 stays zero instead of being written past
// its end.
Body Sized(size_t length, size_t countAt = 0, int16_t count = 0) {
  Body body(length, 0);
  if (countAt + 2 <= length) platform::StoreLE<int16_t>(body.data() + countAt, count);
  return body;
}

TEST(TqProtocol, TheLoginTakesAUserNameUpToItsField) {
  const std::string digest(kDigestLength, 'A');
  // The longest name fills the body exactly: after ten bytes of type, version and two lengths come
  // the name and then the digest, which therefore ends on the last byte.
  const Body login = BuildLogin(std::string(kMaxUserName, 'u'), digest);
  ASSERT_EQ(login.size(), kLoginBodySize);
  EXPECT_EQ(platform::LoadLE<uint16_t>(login.data()), TQ_LOGIN);
  EXPECT_EQ(platform::LoadLE<uint32_t>(login.data() + 2), kTqVersion);
  EXPECT_EQ(platform::LoadLE<uint16_t>(login.data() + 6), kMaxUserName);
  EXPECT_EQ(platform::LoadLE<uint16_t>(login.data() + 8), kDigestLength);
  EXPECT_EQ(std::string(login.end() - kDigestLength, login.end()), digest);

  // A short name leaves no gap: the digest follows it directly, at 10 + 5 = 15 for guest, and the
  // unused rest of the fixed-size body is zero.
  const Body shortName = BuildLogin("guest", digest);
  ASSERT_EQ(shortName.size(), kLoginBodySize);
  EXPECT_EQ(std::string(shortName.begin() + 10, shortName.begin() + 15 + kDigestLength), "guest" + digest);
  EXPECT_TRUE(std::all_of(shortName.begin() + 15 + kDigestLength, shortName.end(), [](uint8_t b) { return b == 0; }));

  // One character too many gives an empty body rather than a shortened name.
  EXPECT_TRUE(BuildLogin(std::string(kMaxUserName + 1, 'u'), digest).empty());
}

TEST(TqProtocol, AKeyChallengeMustFitItsBufferAndItsBody) {
  struct Case {
    const char* name;
    size_t length;
    int16_t cipher;
    bool accepted;
  };
  // The cipher starts at byte 12, so a length of 28 holds exactly 16 bytes. The bodies for 264 and
  // 12 do hold the bytes they count, which leaves the buffer size and the block size as the
  // reasons for refusal; a length of 20 holds 8 of the 16 it counts.
  const Case cases[] = {
      {"16 bytes", 28, 16, true},
      {"the largest", 12 + 256, 256, true},
      {"longer than the buffer", 12 + 264, 264, false},
      {"not whole blocks", 24, 12, false},
      {"none", 12, 0, false},
      {"negative", 40, -8, false},
      {"past the body", 20, 16, false},
      {"no length", 11, 0, false},
  };
  for (const Case& c : cases) {
    const Body body = Sized(c.length, 10, c.cipher);
    KeyChallenge challenge;
    EXPECT_EQ(ParseKeyChallenge(body.data(), body.size(), challenge), c.accepted) << c.name;
  }
}

TEST(TqProtocol, StockListCountsAreCheckedAgainstTheBody) {
  struct Case {
    const char* name;
    int16_t first;
    int16_t last;
    size_t entries;  // held in the body
    bool accepted;
  };
  // The counts go to slots 0 and 7 and are added up. In the negative case 4 - 1 gives the 3
  // entries that are held, so a check of the sum alone would let it through; 30000 + 30000 = 60000
  // is more than the record's signed 16-bit count can hold.
  const Case cases[] = {
      {"counts in two slots", 2, 1, 3, true},
      {"empty", 0, 0, 0, true},
      {"more counted than held", 2, 2, 3, false},
      {"a negative count", 4, -1, 3, false},
      {"beyond the record's count", 30000, 30000, 0, false},
  };
  for (const Case& c : cases) {
    Body body(kListEntryOffset + c.entries * sizeof(WireSecurityEntry), 0);
    platform::StoreLE<uint16_t>(body.data(), TQ_STOCKLIST);
    platform::StoreLE<int16_t>(body.data() + kListCountOffsets[0], c.first);
    platform::StoreLE<int16_t>(body.data() + kListCountOffsets[7], c.last);
    for (size_t i = 0; i < c.entries; ++i) {
      // The flag numbers the entries from 1, so one lost or out of order shows up in the record.
      WireSecurityEntry wire{static_cast<uint8_t>(i + 1), "NAME", 0x21, {'0', '0', '1', ' ', ' ', ' '}, 9};
      std::memcpy(body.data() + kListEntryOffset + i * sizeof wire, &wire, sizeof wire);
    }
    Body record;
    // Starts at -1 so that a count left unset can't pass for the 0 of the empty case.
    int count = -1;
    ASSERT_EQ(ConvertStockList(body.data(), body.size(), record, count), c.accepted) << c.name;
    if (!c.accepted) continue;
    EXPECT_EQ(count, c.first + c.last) << c.name;
    ASSERT_EQ(record.size(), kListRecordEntryOffset + c.entries * sizeof(ListSecurityEntry)) << c.name;
    EXPECT_EQ(platform::LoadLE<int16_t>(record.data() + kListRecordCountOffset), count) << c.name;
    for (size_t i = 0; i < c.entries; ++i) {
      ListSecurityEntry entry;
      std::memcpy(&entry, record.data() + kListRecordEntryOffset + i * sizeof entry, sizeof entry);
      EXPECT_EQ(entry.flag, i + 1);
      EXPECT_EQ(std::string(entry.name, 4), "NAME");
      EXPECT_EQ(entry.type, 0x21);
      EXPECT_EQ(std::string(entry.code, 6), std::string("001\0\0\0", 6)) << "blanks become NUL";
      EXPECT_EQ(int32_t{entry.prevClose}, 9);
    }
  }
}

TEST(TqProtocol, QuoteAndLimitCountsAreCheckedAgainstTheBody) {
  size_t length = 0;
  // A quote answer has 30 bytes with the count in the last two, then 116 bytes a unit, so two
  // units make 262.
  EXPECT_TRUE(CheckQuoteAnswer(Sized(30 + 2 * 116, 28, 2).data(), 30 + 2 * 116, length));
  EXPECT_EQ(length, 30u + 2 * 116);
  EXPECT_FALSE(CheckQuoteAnswer(Sized(30 + 116, 28, 2).data(), 30 + 116, length));
  EXPECT_FALSE(CheckQuoteAnswer(Sized(30, 28, -1).data(), 30, length));
  EXPECT_FALSE(CheckQuoteAnswer(Sized(29).data(), 29, length));

  // Push units take 90 bytes. A count the body can't hold gives 0, the same result as a push
  // without units.
  EXPECT_EQ(CountPushUnits(Sized(30 + 2 * 90, 28, 2).data(), 30 + 2 * 90), 2);
  EXPECT_EQ(CountPushUnits(Sized(30 + 90, 28, 2).data(), 30 + 90), 0);
  EXPECT_EQ(CountPushUnits(Sized(30, 28, 0).data(), 30), 0);

  // Two counts, at 28 and 30, share one run of 14-byte entries from byte 32: 1 + 2 = 3 entries
  // need 74 bytes, and 73 are refused.
  Body list = Sized(32 + 3 * 14, 28, 1);
  platform::StoreLE<int16_t>(list.data() + 30, 2);
  EXPECT_TRUE(CheckLimitList(list.data(), list.size()));
  EXPECT_FALSE(CheckLimitList(list.data(), list.size() - 1));
  // The sum is now 1 - 1 = 0, which the body would hold, so the refusal comes from the sign.
  platform::StoreLE<int16_t>(list.data() + 30, -1);
  EXPECT_FALSE(CheckLimitList(list.data(), list.size()));
}

TEST(TqProtocol, APushRecordTakesItsCodeByIndexAndReadsNoFurtherThanTheBody) {
  // Two codes of seven characters, back to back without terminators.
  const uint8_t codes[] = {'1', '6', '0', '0', '0', '0', '0', '2', '0', '0', '0', '0', '0', '2'};
  Body body = Sized(30 + 2 * 90, 28, 2);
  platform::StoreLE<uint16_t>(body.data(), TQ_QUOTE_PUSH);
  platform::StoreLE<int16_t>(body.data() + 30, 1);
  platform::StoreLE<int16_t>(body.data() + 120, 7);  // no such code
  // These bytes hold their own offset, 32 to 209, so a copy from the wrong place is noticed and
  // none can be mistaken for zero padding.
  for (size_t i = 32; i < body.size(); ++i) {
    if (i != 120 && i != 121) body[i] = static_cast<uint8_t>(i);
  }
  Body record;
  // Unit 0 is built although unit 1 names a code that doesn't exist: the index of the unit asked
  // for decides.
  ASSERT_TRUE(BuildPushRecord(body.data(), body.size(), 0, codes, 2, record));
  ASSERT_EQ(record.size(), kPushRecordSize);
  EXPECT_EQ(std::string(record.begin() + 28, record.begin() + 35), "2000002");
  // 124 bytes from the unit's data: the rest of this unit and the next one
  // fill 178 bytes of the body, so all come from it.
  EXPECT_TRUE(std::equal(record.begin() + 35, record.end(), body.begin() + 32));

  platform::StoreLE<int16_t>(body.data() + 120, 0);
  ASSERT_TRUE(BuildPushRecord(body.data(), body.size(), 1, codes, 2, record));
  EXPECT_EQ(std::string(record.begin() + 28, record.begin() + 35), "1600000");
  // The last unit's 88 bytes, then zeros where the body ends.
  EXPECT_TRUE(std::equal(record.begin() + 35, record.begin() + 35 + 88, body.begin() + 122));
  // The 88 bytes leave 36 of the 124 data bytes to be padded.
  EXPECT_TRUE(std::all_of(record.begin() + 35 + 88, record.end(), [](uint8_t b) { return b == 0; }));

  // With two codes, 2 is the first index past the end and -1 the first below the start.
  platform::StoreLE<int16_t>(body.data() + 120, 2);
  EXPECT_FALSE(BuildPushRecord(body.data(), body.size(), 1, codes, 2, record));
  platform::StoreLE<int16_t>(body.data() + 120, -1);
  EXPECT_FALSE(BuildPushRecord(body.data(), body.size(), 1, codes, 2, record));
}

}  // namespace
}  // namespace quotesite
