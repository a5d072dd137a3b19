/*
 * Turns the bytes of a login answer into a LoginAnswer. ReadLoginAnswer settles the notice and
 * refused cases first, then copies the account records and, on the last part of a complete answer,
 * hands the rest to ReadLoginBlocks. That one walks a single BlockReader through the blocks in
 * order, so each block starts where the one before it left the position, and the first block that
 * does not fit ends the walk with the later fields at their defaults. The functions at the end
 * convert class letters and account texts on their own.
 */
#include "common/LoginAnswer.h"

#include <algorithm>
#include <cstring>

#include "common/TradeRequest.h"
#include "platform/ByteOrder.h"

namespace {

constexpr size_t kNoticeLength = 100;
// Four text lengths and the flags, 5 x 2 bytes.
constexpr size_t kBlockAHead = 10;
constexpr size_t kBlockBSize = 16;
// The count and one record: 4 + 95 bytes.
constexpr size_t kBlockCMinimum = 99;
constexpr int32_t kMaxOrderTypes = 20;
constexpr size_t kBranchDigits = 4;

// A text of a fixed field: up to its first zero byte.
std::string FieldText(const uint8_t* field, size_t size) {
  const auto* text = reinterpret_cast<const char*>(field);
  // strnlen stops at size, so a field without a zero byte gives all its bytes and nothing behind
  // it is read.
  return std::string(text, strnlen(text, size));
}

bool IsHandledMarket(char market) {
  return market == '1' || market == '2' || market == '3' || market == '4' || market == '6';
}

// Reads front to back; every read checks what is left.
class BlockReader {
 public:
  explicit BlockReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Left() const { return bytes_.size() - pos_; }
  const uint8_t* Here() const { return bytes_.data() + pos_; }
  // Stops at the end, so a skip by an overlong stated length leaves Left() at 0 and the checks for
  // later blocks fail.
  void Skip(size_t n) { pos_ += std::min(n, Left()); }
  template <typename T>
  T Read() {
    // The caller must have compared Left() with sizeof(T) before.
    const T value = platform::LoadLE<T>(Here());
    pos_ += sizeof(T);
    return value;
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

void ReadTexts(BlockReader& in, LoginBlocks& blocks, std::string_view downloadPage) {
  uint16_t lengths[4];
  for (uint16_t& length : lengths) length = in.Read<uint16_t>();
  blocks.flags = in.Read<uint16_t>();
  size_t total = 0;
  for (uint16_t length : lengths) total += length;
  const uint8_t kind = static_cast<uint8_t>(blocks.flags & 0xFF);
  // An unknown kind or too large a total leaves the texts empty and hasTexts false; flags is set
  // in either case.
  if (kind <= 1 && total <= in.Left()) {
    std::string* texts[] = {&blocks.version, &blocks.downloadPage, &blocks.features, &blocks.notice};
    const uint8_t* at = in.Here();
    for (int i = 0; i < 4; ++i) {
      *texts[i] = FieldText(at, lengths[i]);
      at += lengths[i];
    }
    if (blocks.downloadPage.size() < 3) blocks.downloadPage = downloadPage;
    blocks.hasTexts = true;
  }
  // Done for unread texts too, since block B starts behind them.
  in.Skip(total);
}

void ReadOrderTypes(BlockReader& in, LoginBlocks& blocks) {
  const int32_t count = in.Read<int32_t>();
  // Only the four count bytes are used up here, so block D is read from right behind them.
  if (count < 1 || count > kMaxOrderTypes) return;
  const size_t size = sizeof(JY::MarketOrderType) * static_cast<size_t>(count);
  if (size > in.Left()) {
    // Moves to the end of the bytes, which makes ReadCounted fail for block D.
    in.Skip(size);
    return;
  }
  blocks.orderTypes.resize(static_cast<size_t>(count));
  std::memcpy(blocks.orderTypes.data(), in.Here(), size);
  in.Skip(size);
}

// Blocks D and E: a length-prefixed text each.
bool ReadCounted(BlockReader& in, std::string& text) {
  if (in.Left() < sizeof(int32_t)) return false;
  const int32_t length = in.Read<int32_t>();
  // The sign is tested before the cast, as a negative length would become a huge size_t.
  if (length < 0 || static_cast<size_t>(length) > in.Left()) return false;
  text = FieldText(in.Here(), static_cast<size_t>(length));
  in.Skip(static_cast<size_t>(length));
  return true;
}

std::optional<int> BranchNumber(std::string_view tagged) {
  if (tagged.size() < kBranchDigits) return std::nullopt;
  int number = 0;
  // Leading zeros vanish in the number: a text ending in "0123" gives 123.
  for (char c : tagged.substr(tagged.size() - kBranchDigits)) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

LoginBlocks ReadLoginBlocks(std::span<const uint8_t> bytes, std::string_view downloadPage) {
  LoginBlocks blocks;
  BlockReader in(bytes);
  if (in.Left() <= kBlockAHead) return blocks;
  ReadTexts(in, blocks, downloadPage);
  if (in.Left() < kBlockBSize) return blocks;
  in.Skip(3 * sizeof(int32_t));
  blocks.serverTime = in.Read<int32_t>();
  blocks.hasServerTime = true;
  if (in.Left() >= kBlockCMinimum) {
    ReadOrderTypes(in, blocks);
  } else {
    // Without block C its count is taken as 0: four bytes.
    if (in.Left() < sizeof(int32_t)) return blocks;
    in.Skip(sizeof(int32_t));
  }
  blocks.hasMessagingLogin = ReadCounted(in, blocks.messagingLogin);
  if (!blocks.hasMessagingLogin) return blocks;
  blocks.hasTaggedText = ReadCounted(in, blocks.taggedText);
  if (blocks.hasTaggedText) blocks.branchNumber = BranchNumber(blocks.taggedText);
  return blocks;
}

LoginAnswer ReadLoginAnswer(std::span<const uint8_t> bytes, std::string_view downloadPage) {
  LoginAnswer result;
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return result;
  if (answer.FunctionCode() == kTradeNotice) {
    result.outcome = LoginOutcome::Notice;
    // A notice is recognised before the status is looked at, so its status has no effect on the
    // outcome.
    const std::string text = answer.Message();
    result.message = text.substr(0, std::min(text.size(), kNoticeLength));
    return result;
  }
  if (answer.Status() != 0) {
    result.outcome = LoginOutcome::Refused;
    result.message = answer.Message();
    return result;
  }
  result.fundAccount = FieldText(bytes.data() + offsetof(TradeRequest, fundAccount),
                                 sizeof(TradeRequest::fundAccount));
  result.classLetter = static_cast<char>(bytes[kLoginAnswerClass]);
  result.specialLetter = static_cast<char>(bytes[kLoginAnswerSpecial]);
  const int32_t stated = platform::LoadLE<int32_t>(bytes.data() + kLoginAnswerCount);
  // Whole records only: 230 bytes hold (230 - 60) / 80 = 2. If 3 are stated, those 2 are still
  // read, but the blocks are not.
  const size_t held = (bytes.size() - kLoginAnswerRecords) / sizeof(JY::LoginRecord);
  const size_t count = stated > 0 ? std::min(static_cast<size_t>(stated), held) : 0;
  for (size_t i = 0; i < count; ++i) {
    JY::LoginRecord record;
    std::memcpy(&record, bytes.data() + kLoginAnswerRecords + i * sizeof record, sizeof record);
    if (IsHandledMarket(record.market)) {
      result.accounts.push_back(record);
    } else {
      ++result.foreignAccounts;
    }
  }
  // Blocks follow only an answer that holds all the records it states.
  if (bytes[kLoginAnswerLastPart] == '0' && stated >= 0 && static_cast<size_t>(stated) == count) {
    // Uses count, not accounts.size(), because records of other markets take up their 80 bytes as
    // well.
    result.blocks = ReadLoginBlocks(bytes.subspan(kLoginAnswerRecords + count * sizeof(JY::LoginRecord)),
                                    downloadPage);
  }
  result.outcome = result.accounts.empty() ? LoginOutcome::NoAccounts : LoginOutcome::Accepted;
  return result;
}

int CustomerClass(char letter) {
  switch (letter) {
    case '9': return 1;
    case '6': case '7': case '8': return 2;
    case '4': case '5': return 3;
    case '2': case '3': return 4;
    case '0': case '1': return 5;
    default: return 0;
  }
}

std::string EncodeInfoAccount(std::string_view fundAccount) {
  // For example "123" is reversed to "321" and then becomes "432".
  std::string encoded(fundAccount.rbegin(), fundAccount.rend());
  for (char& c : encoded) c = static_cast<char>(c + 1);
  return encoded;
}

std::optional<std::string> BranchCodeFromAccount(std::string_view account) {
  if (account.size() < 8 || account.size() > 12) return std::nullopt;
  std::string code(account.substr(0, account.size() - 8));
  // Ten characters starting with "01" give "0001", and eight give "0000". The limit of 12 above
  // keeps code at four characters or fewer, so this subtraction cannot wrap.
  code.insert(0, kBranchDigits - code.size(), '0');
  return code;
}
