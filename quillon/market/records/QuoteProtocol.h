// Quote-server packet protocol, shared by the analysis program's sessions
// and the quote peer in sim/.
//
// Every message in both directions is one body behind a 13-byte header:
//
//   offset  size  content
//   0       4     magic FD FD FD FD
//   4       8     body length, lower-case hexadecimal, zero-filled ("%08lx")
//   12      1     0x00
//   13      n     body
//
// Every body except the quote login starts with an HqPacketHead. Integers
// inside bodies are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr uint32_t kQuoteMagic = 0xFDFDFDFD;
constexpr int kQuoteHeaderSize = 13;

// The program's build number, sent as the quote login's version text.
constexpr int kBuildNumber = 20091218;

// Packet types (u16 at offset 2 of a body). Types whose low byte is 1x or
// 4x with a packed reply answer the plain request type.
constexpr uint16_t HQ_LOGIN = 0x0100;
constexpr uint16_t HQ_INFO_LOGIN = 0x0102;
constexpr uint16_t HQ_BEGIN = 0x0110;
constexpr uint16_t HQ_READY = 0x0112;
constexpr uint16_t HQ_MARKET_STAMP = 0x0200;
constexpr uint16_t HQ_MARKET_INIT = 0x0201;
constexpr uint16_t HQ_BLOCK_TABLE = 0x0210;
constexpr uint16_t HQ_MARKET_INIT_Z = 0x0211;
constexpr uint16_t HQ_SHORTCUT_LIST = 0x0220;
constexpr uint16_t HQ_REALTIME = 0x0301;
constexpr uint16_t HQ_REALTIME_Z = 0x0311;
constexpr uint16_t HQ_SORT_MARKET = 0x0401;
constexpr uint16_t HQ_SORT_LIST = 0x0402;
constexpr uint16_t HQ_NAME_UPDATE = 0x0405;
constexpr uint16_t HQ_TREND_TAG = 0x0406;
constexpr uint16_t HQ_TICKS = 0x0501;
constexpr uint16_t HQ_TRACE = 0x0502;
constexpr uint16_t HQ_TICKS_Z = 0x0511;
constexpr uint16_t HQ_TRACE_Z = 0x0512;
constexpr uint16_t HQ_MINUTE = 0x0601;
constexpr uint16_t HQ_HISMINUTE = 0x0602;
constexpr uint16_t HQ_MINUTE_Z = 0x0611;
constexpr uint16_t HQ_HISMINUTE_Z = 0x0612;
constexpr uint16_t HQ_KLINE = 0x0701;
constexpr uint16_t HQ_EXRIGHTS = 0x0711;
constexpr uint16_t HQ_EXRIGHTS_EX = 0x0712;
constexpr uint16_t HQ_KLINE_DOWNLOAD = 0x0720;
constexpr uint16_t HQ_KLINE_Z = 0x0741;
constexpr uint16_t HQ_MARKET_STATUS = 0x0801;
constexpr uint16_t HQ_RANK_MARKET = 0x0901;
constexpr uint16_t HQ_RANK_BLOCK = 0x0902;
constexpr uint16_t HQ_FINANCE = 0x0A01;
constexpr uint16_t HQ_INFO_VENDOR = 0x0B01;
constexpr uint16_t HQ_INFO_USERDEF = 0x0B03;
constexpr uint16_t HQ_INFO_INDEX = 0x0B04;
constexpr uint16_t HQ_INFO_TEXT = 0x0B05;
constexpr uint16_t HQ_INFO_INDEX_Z = 0x0B14;
constexpr uint16_t HQ_INFO_TEXT_Z = 0x0B15;
constexpr uint16_t HQ_FILE = 0x0C01;
constexpr uint16_t HQ_BROADCAST = 0x0D01;

#pragma pack(push, 1)

// First 4 bytes of every body except the quote login. The sender of a
// request picks the serial; the server echoes it in the reply.
struct HqPacketHead {
  uint16_t serial;
  uint16_t type;
};
static_assert(sizeof(HqPacketHead) == 4);

// The information login (HQ_INFO_LOGIN, serial 0), 110 bytes. Texts are
// NUL-padded.
//
//   offset  size  content
//   0       4     HqPacketHead
//   4       6     zeros
//   10      32    the trading client's account, unscrambled
//   42      4     u32 customer class
//   46      32    user name on the information server
//   78      32    password on the information server
struct InfoLoginRecord {
  HqPacketHead head;
  uint8_t reserved[6];
  char account[32];
  uint32_t customerClass;
  char userName[32];
  char password[32];
};
static_assert(sizeof(InfoLoginRecord) == 110);
static_assert(offsetof(InfoLoginRecord, account) == 10);
static_assert(offsetof(InfoLoginRecord, customerClass) == 42);
static_assert(offsetof(InfoLoginRecord, userName) == 46);
static_assert(offsetof(InfoLoginRecord, password) == 78);

// The ranking requests HQ_RANK_MARKET and HQ_RANK_BLOCK, 8 bytes; a reply
// repeats them and adds nine ranked lists of `rows` entries each, list by
// list. For a market the class is the stock class; for a block the market
// is the block pseudo-market 128 and the class the block's class code.
struct RankRequest {
  HqPacketHead head;
  uint8_t market;
  uint8_t classCode;
  uint16_t rows;
};
static_assert(sizeof(RankRequest) == 8);

// One ranked stock of an HQ_RANK_MARKET reply.
struct RankEntry14 {
  char code[6];
  float price;
  float value;
};
static_assert(sizeof(RankEntry14) == 14);
static_assert(offsetof(RankEntry14, value) == 10);

// One ranked stock of an HQ_RANK_BLOCK reply: with its own market and class.
struct RankBlockEntry16 {
  uint8_t market;
  uint8_t classCode;
  char code[6];
  float price;
  float value;
};
static_assert(sizeof(RankBlockEntry16) == 16);
static_assert(offsetof(RankBlockEntry16, price) == 8);
static_assert(offsetof(RankBlockEntry16, value) == 12);

// The number of lists a ranking reply carries.
constexpr int kRankListCount = 9;

#pragma pack(pop)

// Writes the 13-byte header for a body of `bodyLength` bytes.
void WriteQuoteHeader(uint8_t* out, uint32_t bodyLength);

// Header and body in one buffer, as they go to the socket.
std::vector<uint8_t> FrameQuoteBody(const void* body, size_t length);

// Position of the first magic starting at a position in [from, to), or -1.
// The caller guarantees that data[to + 3] is readable.
ptrdiff_t FindQuoteMagic(const uint8_t* data, size_t from, size_t to);

// Reads the 8 length digits behind the magic. False when they are not all
// hexadecimal or the length is 0x80000000 or more.
bool ParseQuoteLength(const uint8_t* digits, uint32_t* length);

// The quote login (no HqPacketHead), u + v + 11 bytes:
//
//   offset  size  content
//   0       1     flags (QuoteLoginFlags)
//   1       2     u16 u, the user name's length
//   3       u     user name of the site
//   3+u     2     u16 v + 5, the bytes that follow up to the last terminator
//   5+u     v     version text (the build number in decimal)
//   5+u+v   1     0x00
//   6+u+v   4     "FL2" 0x00
//   10+u+v  1     0x00
std::vector<uint8_t> BuildQuoteLogin(uint8_t flags, std::string_view user,
                                     std::string_view version);

struct QuoteLogin {
  uint8_t flags;
  std::string user;
  std::string version;
};
std::optional<QuoteLogin> ParseQuoteLogin(const uint8_t* body, size_t length);

// The login's flags: 1 when the broker value of the trading login exists
// and its decimal value is above 0, 2 and 4 for the class and special
// matches of the start-up test.
uint8_t QuoteLoginFlags(const std::optional<std::string>& loginBroker, bool classMatch,
                        bool specialMatch);

// The trading client keeps its account text scrambled: each of the first 12
// characters raised by 1, the whole reversed. At most 31 bytes are read.
std::string UnscrambleAccount(std::string_view stored);

InfoLoginRecord BuildInfoLogin(std::string_view storedAccount, uint32_t customerClass,
                               std::string_view userName, std::string_view password);
