// The quote-site protocol of the trading client, shared by its quote-site
// session and the quote peer in sim/.
//
// Every message in both directions is one body behind a 13-byte header
// (CHqFrameCodec does the framing):
//
//   offset  size  content
//   0       4     FD FD FD FD
//   4       8     length of the unstuffed body, "%08lx"
//   12      1     0x00
//   13      n     body, a 0x00 inserted after every third consecutive 0xFD
//
// A body starts with u16 message type and u16 request serial (TqHead);
// integers are little-endian. The messages the client sends:
//
//   TQ_HELLO         u16 0xFFF0, u32 0x01000200
//   TQ_KEY_EXCHANGE  u16 0xFFF2, u16 m, m bytes of the decrypted challenge
//   TQ_LOGIN         u16 0xFFF4, u32 0x01000200, u16 u, u16 h (32), u bytes
//                    user name, h bytes password digest; always 75 bytes,
//                    zeros after the digest
//   TQ_STOCKLIST_REQ u16 0x0101, u16 serial, zeros to 13 bytes
//   TQ_QUOTE         u16 0x0300, u16 serial, u16 n, n codes of 7 bytes
//
// What the site sends:
//
//   key challenge    +2 8-byte DES key, +10 i16 n, +12 n bytes of DES-ECB cipher
//   key answer       +2 i16, 0 accepted
//   login answer     +2 i16, 0 accepted; +4 optional NUL-terminated notice
//   TQ_STOCKLIST     28-byte head, u32 at +28, eight i16 counts (kListCountOffsets),
//                    the 20-byte entries (WireSecurityEntry) from +456
//   TQ_QUOTE         28-byte head, i16 n at +28, n 116-byte quote records from +30
//   TQ_QUOTE_PUSH    28-byte head, i16 n at +28, n 90-byte units from +30:
//                    i16 index into the last request's codes, 88 bytes of data
//   TQ_LIST          28-byte head, two i16 counts at +28 and +30, their sum of
//                    14-byte LimitEntry records from +32
//   TQ_NOTICE        +2 i16, not 0: the site ends the session; +4 optional text
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/qt/WindowMessages.h"

namespace quotesite {

constexpr size_t kTqHeaderSize = 13;
constexpr uint32_t kTqVersion = 0x01000200;

constexpr uint16_t TQ_HELLO = 0xFFF0;
constexpr uint16_t TQ_KEY_EXCHANGE = 0xFFF2;
constexpr uint16_t TQ_LOGIN = 0xFFF4;
constexpr uint16_t TQ_NOTICE = 0xFFF5;
constexpr uint16_t TQ_STOCKLIST_REQ = 0x0101;
constexpr uint16_t TQ_STOCKLIST = 0x0102;
constexpr uint16_t TQ_QUOTE = 0x0300;
constexpr uint16_t TQ_QUOTE_PUSH = 0x0500;
constexpr uint16_t TQ_LIST = 0x1200;

// The decrypted challenge fits 256 bytes.
constexpr size_t kMaxChallenge = 256;
// The password digest: 32 upper-case hexadecimal digits of its MD5.
constexpr size_t kDigestLength = 32;
// TQ_LOGIN always goes out this long, so a user name has at most
// kLoginBodySize - 10 - 32 = 33 bytes.
constexpr size_t kLoginBodySize = 2 * kDigestLength + 11;
constexpr size_t kMaxUserName = kLoginBodySize - 10 - kDigestLength;
constexpr size_t kStockListRequestSize = 13;

// Every body opens with its u16 type; requests and the answers to them
// carry the request's u16 serial after it.
constexpr size_t kBodySerialOffset = 2;
// A quote request's u16 count of codes, after the serial.
constexpr size_t kQuoteRequestCountOffset = 4;

// Answers of the site share a 28-byte head; counts follow it.
constexpr size_t kAnswerHeadSize = 28;
constexpr size_t kListCountOffsets[8] = {166, 186, 206, 226, 378, 398, 418, 438};
constexpr size_t kListEntryOffset = 456;
constexpr size_t kQuoteRecordSize = 116;
constexpr size_t kQuoteRecordOffset = 30;
constexpr size_t kPushUnitSize = 90;
constexpr size_t kPushDataSize = 88;
// A push unit's data: the security code, eight bytes not read, then from
// here the quote record from its open price on, as far as the unit holds
// it.
constexpr size_t kPushQuoteOffset = 14;
constexpr size_t kLimitEntryOffset = 32;

// A quote request carries the 7-byte codes {market character, 6-character
// code}; the kept request (type, serial, count, codes) fits 1024 bytes.
constexpr size_t kCodeSize = 7;
constexpr size_t kQuoteRequestHead = 6;
static_assert(kQuoteRequestCountOffset + 2 == kQuoteRequestHead);
constexpr size_t kMaxQuoteCodes = (1024 - kQuoteRequestHead) / kCodeSize;

#pragma pack(push, 1)

// One security of TQ_STOCKLIST as it travels.
//   0  u8       flag byte
//   1  char[8]  security name
//   9  u8       security type
//  10  char[6]  security code, blank-filled
//  16  i32      previous close, thousandths
struct WireSecurityEntry {
  uint8_t flag;
  char name[8];
  uint8_t type;
  char code[6];
  int32_t prevClose;
};
static_assert(sizeof(WireSecurityEntry) == 20);
static_assert(offsetof(WireSecurityEntry, type) == 9);
static_assert(offsetof(WireSecurityEntry, prevClose) == 16);

// The same security re-ordered for the main frame (the stock-list record).
//   0  char[8]  security name
//   8  u8       security type
//   9  char[6]  security code, blanks turned into NUL
//  15  i32      previous close, thousandths
//  19  u8       flag byte: 1 a bond, 2 prices in steps of 0.001, 4 a fund
struct ListSecurityEntry {
  char name[8];
  uint8_t type;
  char code[6];
  int32_t prevClose;
  uint8_t flag;
};
static_assert(sizeof(ListSecurityEntry) == 20);
static_assert(offsetof(ListSecurityEntry, type) == 8);
static_assert(offsetof(ListSecurityEntry, prevClose) == 15);
static_assert(offsetof(ListSecurityEntry, flag) == 19);

// One price limit of TQ_LIST.
//   0  char[6]  security code
//   6  float    limit-up price
//  10  float    limit-down price
struct LimitEntry {
  char code[6];
  float limitUp;
  float limitDown;
};
static_assert(sizeof(LimitEntry) == 14);

// One level of a quote record's order book.
struct QuoteLevel {
  int32_t price;   // thousandths
  int32_t volume;  // shares
};

// One record of TQ_QUOTE (prices int32 thousandths, volumes in shares).
//   0    char[6]  security code
//   6    open     10 high     14 low     18 last
//   22   u32      total volume; 26 u32 total amount (top bit set: the
//                 low 31 bits count hundreds)
//   30   five bid levels (QuoteLevel), the best first
//   70   five ask levels
//   110  i32      interest (bonds) or net value (funds), thousandths
//   114  i16      shares per lot
struct QuoteRecord {
  char code[6];
  int32_t open;
  int32_t high;
  int32_t low;
  int32_t last;
  uint32_t totalVolume;
  uint32_t totalAmount;
  QuoteLevel bids[5];
  QuoteLevel asks[5];
  int32_t extra;
  int16_t lot;
};
static_assert(sizeof(QuoteRecord) == kQuoteRecordSize);
static_assert(offsetof(QuoteRecord, open) == 6 && offsetof(QuoteRecord, last) == 18);
static_assert(offsetof(QuoteRecord, totalVolume) == 22 && offsetof(QuoteRecord, totalAmount) == 26);
static_assert(offsetof(QuoteRecord, bids) == 30 && offsetof(QuoteRecord, asks) == 70);
static_assert(offsetof(QuoteRecord, extra) == 110 && offsetof(QuoteRecord, lot) == 114);

#pragma pack(pop)

// The stock-list record handed to the main frame: the answer's 28-byte
// head, its u32 at +28, i16 entry count at +32, ListSecurityEntry from +34.
constexpr size_t kListRecordCountOffset = 32;
constexpr size_t kListRecordEntryOffset = 34;
// One pushed update handed to the quote window: the push's 28-byte head,
// the 7-byte code of the unit's index at +28, 124 bytes from the unit's
// data on at +35 (zero past the end of the push).
constexpr size_t kPushRecordSize = 159;
constexpr size_t kPushRecordCodeOffset = 28;
constexpr size_t kPushRecordDataOffset = 35;

// Window messages: a session's packets reach their windows as 0x1000 +
// packet type (wParam 0, lParam the record, valid only during the call).
constexpr uint32_t WM_HQ_STOCKLIST = 0x1000 + TQ_STOCKLIST;  // to the owner window
constexpr uint32_t WM_HQ_LIST = 0x1000 + TQ_LIST;            // to the main window
constexpr uint32_t WM_HQ_QUOTE = WM_USER + 3840;             // 0x1300, to the quote window
constexpr uint32_t WM_HQ_QUOTE_PUSH = WM_USER + 4352;        // 0x1500, once per pushed stock
// Posted to the owner when a session's link ended: wParam -1, lParam the session.
constexpr uint32_t WM_HQSITE_LOST = WM_USER + 7167;
// The order pages and site dialogs ask the frame to connect afresh.
constexpr uint32_t WM_QUOTESITE_RECONNECT = WM_USER + 182;
// The frame tells the order pages: a connection step started (wParam 0);
// the security table is new (wParam 1) or unchanged (wParam 0).
constexpr uint32_t WM_QUOTESITE_STATE = WM_USER + 183;
constexpr uint32_t WM_STOCKLIST_READY = WM_USER + 139;

// The text a site notice is shown with.
inline constexpr char kSiteNoticeFormat[] = "行情站点提示：%s";

// The password digest the login sends: the MD5 of the password's ANSI
// bytes as 32 upper-case hexadecimal digits.
std::string PasswordDigest(std::string_view password);

// Builders of the client's messages.
std::vector<uint8_t> BuildHello();
std::vector<uint8_t> BuildKeyExchange(const uint8_t* plain, size_t length);
// The digest must be kDigestLength characters and the user name at most
// kMaxUserName bytes; empty when not.
std::vector<uint8_t> BuildLogin(std::string_view userName, std::string_view digest);
std::vector<uint8_t> BuildStockListRequest(uint16_t serial);

// The site's key challenge: its key and cipher text, when the cipher is a
// whole number of 8-byte blocks, at most kMaxChallenge bytes and inside the
// body.
struct KeyChallenge {
  const uint8_t* key = nullptr;  // 8 bytes
  const uint8_t* cipher = nullptr;
  size_t cipherLength = 0;
};
bool ParseKeyChallenge(const uint8_t* body, size_t length, KeyChallenge& challenge);

// The i16 status at +2 of an answer; false when the body is shorter.
bool ReadStatus(const uint8_t* body, size_t length, int16_t& status);
// The NUL-terminated text at +4, cut at the body's end (ANSI bytes).
std::string_view ReadNoticeText(const uint8_t* body, size_t length);

// The stock-list record for the main frame from a TQ_STOCKLIST body.
// False when a count is negative, the entries do not fit the body or their
// sum does not fit the record's i16 count. entryCount gets the sum.
bool ConvertStockList(const uint8_t* body, size_t length, std::vector<uint8_t>& record, int& entryCount);
// Whether a TQ_QUOTE answer holds the records its count announces (count
// not negative); the record handed on is the head, count and records.
bool CheckQuoteAnswer(const uint8_t* body, size_t length, size_t& recordLength);
// The pushed units of a TQ_QUOTE_PUSH body: their count when it is at least
// 1 and they fit the body, else 0.
int CountPushUnits(const uint8_t* body, size_t length);
// The 159-byte record of unit `unit`, its code taken from the request's
// codes by the unit's index; false when the index is outside them.
bool BuildPushRecord(const uint8_t* body, size_t length, int unit, const uint8_t* codes, int codeCount,
                     std::vector<uint8_t>& record);
// Whether a TQ_LIST body holds its two counts' entries (neither negative).
bool CheckLimitList(const uint8_t* body, size_t length);

}  // namespace quotesite
