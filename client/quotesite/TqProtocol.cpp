/*
 * Builds the bodies the client sends to a quote site, and checks or converts the ones it receives;
 * the 13-byte header is neither added nor read here. The functions share no state. Apart from
 * BuildPushRecord, which relies on CountPushUnits having accepted the body, the readers test the
 * length before they read a field and report a bad body through their result. The key challenge
 * and the notice text point into the caller's body, while stock-list and push records are copies
 * that outlive it.
 */
#include "client/quotesite/TqProtocol.h"

#include <algorithm>
#include <cstring>

#include "client/session/MD5.h"
#include "platform/Ascii.h"
#include "platform/ByteOrder.h"

namespace quotesite {

namespace {

int16_t LoadI16(const uint8_t* body, size_t at) { return platform::LoadLE<int16_t>(body + at); }

// The body length a head, a count and `count` records of `size` bytes
// need; 0 when the count is negative.
size_t NeededLength(int count, size_t offset, size_t size) {
  // 0 can stand for a bad count because the offsets passed in are above 0, so no valid length is
  // 0.
  if (count < 0) return 0;
  return offset + static_cast<size_t>(count) * size;
}

}  // namespace

std::string PasswordDigest(std::string_view password) {
  CMD5 md5;
  md5.Update(password.data(), password.size());
  uint8_t digest[16];
  md5.Final(digest);
  return platform::BytesToHex(digest);
}

std::vector<uint8_t> BuildHello() {
  std::vector<uint8_t> body;
  platform::AppendLE<uint16_t>(body, TQ_HELLO);
  platform::AppendLE<uint32_t>(body, kTqVersion);
  return body;
}

std::vector<uint8_t> BuildKeyExchange(const uint8_t* plain, size_t length) {
  std::vector<uint8_t> body;
  platform::AppendLE<uint16_t>(body, TQ_KEY_EXCHANGE);
  // The cast keeps 16 bits; a challenge accepted by ParseKeyChallenge has at most 256 bytes and
  // fits.
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(length));
  body.insert(body.end(), plain, plain + length);
  return body;
}

std::vector<uint8_t> BuildLogin(std::string_view userName, std::string_view digest) {
  // Ten bytes of fixed fields, 33 of name and 32 of digest fill the 75 exactly; with a longer name
  // the resize below would cut the digest.
  if (userName.size() > kMaxUserName || digest.size() != kDigestLength) return {};
  std::vector<uint8_t> body;
  platform::AppendLE<uint16_t>(body, TQ_LOGIN);
  platform::AppendLE<uint32_t>(body, kTqVersion);
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(userName.size()));
  platform::AppendLE<uint16_t>(body, static_cast<uint16_t>(digest.size()));
  body.insert(body.end(), userName.begin(), userName.end());
  body.insert(body.end(), digest.begin(), digest.end());
  body.resize(kLoginBodySize, 0);
  return body;
}

std::vector<uint8_t> BuildStockListRequest(uint16_t serial) {
  std::vector<uint8_t> body(kStockListRequestSize, 0);
  platform::StoreLE<uint16_t>(body.data(), TQ_STOCKLIST_REQ);
  platform::StoreLE<uint16_t>(body.data() + kBodySerialOffset, serial);
  return body;
}

bool ParseKeyChallenge(const uint8_t* body, size_t length, KeyChallenge& challenge) {
  if (length < 12) return false;
  const int16_t n = LoadI16(body, 10);
  // The sign is tested before the cast to size_t. A length of 24 is three whole cipher blocks and
  // passes, 20 does not.
  if (n <= 0 || static_cast<size_t>(n) > kMaxChallenge || n % 8 != 0) return false;
  if (12 + static_cast<size_t>(n) > length) return false;
  challenge = KeyChallenge{body + 2, body + 12, static_cast<size_t>(n)};
  return true;
}

bool ReadStatus(const uint8_t* body, size_t length, int16_t& status) {
  if (length < 4) return false;
  status = LoadI16(body, 2);
  return true;
}

std::string_view ReadNoticeText(const uint8_t* body, size_t length) {
  if (length <= 4) return {};
  const char* text = reinterpret_cast<const char*>(body + 4);
  return std::string_view(text, strnlen(text, length - 4));
}

bool ConvertStockList(const uint8_t* body, size_t length, std::vector<uint8_t>& record, int& entryCount) {
  if (length < kListEntryOffset) return false;
  int total = 0;
  for (size_t offset : kListCountOffsets) {
    const int count = LoadI16(body, offset);
    // Each count is tested alone, since -5 beside 5 would vanish in the sum.
    if (count < 0) return false;
    total += count;
  }
  // Eight i16 counts cannot overflow the int total, but the record's own count is an i16. 1000
  // entries need 456 + 20000 = 20456 bytes.
  if (total > INT16_MAX || NeededLength(total, kListEntryOffset, sizeof(WireSecurityEntry)) > length) {
    return false;
  }
  record.assign(kListRecordEntryOffset + static_cast<size_t>(total) * sizeof(ListSecurityEntry), 0);
  std::memcpy(record.data(), body, kAnswerHeadSize);
  platform::StoreLE<uint16_t>(record.data(), TQ_STOCKLIST);
  std::memcpy(record.data() + kAnswerHeadSize, body + kAnswerHeadSize, 4);
  platform::StoreLE<int16_t>(record.data() + kListRecordCountOffset, static_cast<int16_t>(total));
  for (int i = 0; i < total; ++i) {
    WireSecurityEntry wire;
    std::memcpy(&wire, body + kListEntryOffset + static_cast<size_t>(i) * sizeof wire, sizeof wire);
    ListSecurityEntry entry;
    std::memcpy(entry.name, wire.name, sizeof entry.name);
    entry.type = wire.type;
    // A code shorter than six characters now ends in NULs, which are not digits, so CSecurityTable
    // leaves it out when it takes the list.
    std::replace_copy(wire.code, wire.code + sizeof wire.code, entry.code, ' ', '\0');
    entry.prevClose = wire.prevClose;
    entry.flag = wire.flag;
    std::memcpy(record.data() + kListRecordEntryOffset + static_cast<size_t>(i) * sizeof entry, &entry,
                sizeof entry);
  }
  entryCount = total;
  return true;
}

bool CheckQuoteAnswer(const uint8_t* body, size_t length, size_t& recordLength) {
  if (length < kQuoteRecordOffset) return false;
  // Three records need 30 + 3 * 116 = 378 bytes. A count of 0 passes with 30, and bytes beyond the
  // needed length are not part of recordLength.
  const size_t needed = NeededLength(LoadI16(body, kAnswerHeadSize), kQuoteRecordOffset, kQuoteRecordSize);
  if (needed == 0 || needed > length) return false;
  recordLength = needed;
  return true;
}

int CountPushUnits(const uint8_t* body, size_t length) {
  if (length < kQuoteRecordOffset) return 0;
  const int count = LoadI16(body, kAnswerHeadSize);
  if (count < 1 || NeededLength(count, kQuoteRecordOffset, kPushUnitSize) > length) return 0;
  return count;
}

bool BuildPushRecord(const uint8_t* body, size_t length, int unit, const uint8_t* codes, int codeCount,
                     std::vector<uint8_t>& record) {
  // `unit` must be below what CountPushUnits returned for this body, or length - data further down
  // could wrap to a huge size. Unit 1 has its index at 120 and its data at 122.
  const size_t at = kQuoteRecordOffset + static_cast<size_t>(unit) * kPushUnitSize;
  const int index = LoadI16(body, at);
  if (index < 0 || index >= codeCount) return false;
  record.assign(kPushRecordSize, 0);
  std::memcpy(record.data(), body, kAnswerHeadSize);
  std::memcpy(record.data() + kPushRecordCodeOffset, codes + static_cast<size_t>(index) * kCodeSize, kCodeSize);
  // The record's data runs on past the unit's 88 bytes; what lies beyond
  // the body stays zero.
  const size_t data = at + 2;
  // In a 210-byte body of two units, unit 0 copies 124 bytes from 32, and unit 1 copies the 88
  // left from 122 and keeps 36 zeros.
  const size_t copied = std::min(kPushRecordSize - kPushRecordDataOffset, length - data);
  std::memcpy(record.data() + kPushRecordDataOffset, body + data, copied);
  return true;
}

bool CheckLimitList(const uint8_t* body, size_t length) {
  if (length < kLimitEntryOffset) return false;
  const int first = LoadI16(body, kAnswerHeadSize);
  const int second = LoadI16(body, kAnswerHeadSize + 2);
  if (first < 0 || second < 0) return false;
  // Two i16 counts cannot overflow the int sum. Counts of 2 and 1 need 32 + 42 = 74 bytes; two
  // zero counts pass with 32.
  return kLimitEntryOffset + static_cast<size_t>(first + second) * sizeof(LimitEntry) <= length;
}

}  // namespace quotesite
