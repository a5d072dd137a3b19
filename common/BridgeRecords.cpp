/*
 * Builds and reads the records of the bridge as little-endian bytes. A message starts with its
 * 32-bit type, and the order record reuses two slots, at40 and at48, with a meaning that depends
 * on that type. The readers return nullopt for data that is too short or malformed, so callers
 * must test the result before using it.
 */
#include "common/BridgeRecords.h"
#include "common/trade/FieldText.h"

#include <algorithm>

#include "platform/ByteOrder.h"

namespace bridge {

std::optional<int32_t> BridgeMessageType(std::span<const uint8_t> data) {
  if (data.size() < 4) return std::nullopt;
  return platform::LoadLE<int32_t>(data.data());
}

std::optional<std::string> FixedText(const char* field, size_t size) {
  // The search stays within the field, so a text without a terminator is reported and not read
  // past its end.
  const void* end = std::memchr(field, 0, size);
  if (end == nullptr) return std::nullopt;
  return std::string(field, static_cast<const char*>(end));
}

// An order has its quantity in at40 and its price in at48. A price question has the price in at40,
// and its answer the quantity in at48. The caller must pick the accessor that suits the record's
// type.
int32_t OrderQuantity(const BridgeOrderRecord& order) { return platform::LoadLE<int32_t>(order.at40); }
double OrderPrice(const BridgeOrderRecord& order) { return platform::LoadLE<double>(order.at48); }
double QuestionPrice(const BridgeOrderRecord& order) { return platform::LoadLE<double>(order.at40); }
int32_t AnswerQuantity(const BridgeOrderRecord& order) { return platform::LoadLE<int32_t>(order.at48); }

void SetOrderQuantityAndPrice(BridgeOrderRecord& order, int32_t quantity, double price) {
  // The quantity fills only four bytes of a slot that can also hold a double; clearing it first
  // leaves no remains of an earlier price.
  std::memset(order.at40, 0, sizeof(order.at40));
  platform::StoreLE<int32_t>(order.at40, quantity);
  platform::StoreLE<double>(order.at48, price);
}

void SetQuestionPrice(BridgeOrderRecord& order, double price) {
  platform::StoreLE<double>(order.at40, price);
  // A question has no second value, so an old price or quantity must not stay there.
  std::memset(order.at48, 0, sizeof(order.at48));
}

BridgeOrderRecord MakePriceAnswer(int32_t quantity) {
  BridgeOrderRecord answer{};
  answer.type = JY_PRICE;
  platform::StoreLE<int32_t>(answer.at48, quantity);
  return answer;
}

bool OrderTextsTerminated(const BridgeOrderRecord& order) {
  // To be asked before the three fields are used as C strings.
  return FixedText(order.fundAccount) && FixedText(order.shareholderCode) && FixedText(order.securityCode);
}

BridgeTextRecord MakeTextRecord(int32_t type, std::string_view text) {
  BridgeTextRecord record{};
  record.type = type;
  trade::PutFieldText(record.text, text);
  return record;
}

BridgeStockRecord MakeStockRecord(char market, std::string_view code) {
  BridgeStockRecord record{};
  record.type = JY_SHOW_STOCK;
  record.market = market;
  trade::PutFieldText(record.securityCode, code, trade::FieldEnd::kFull);
  return record;
}

std::vector<uint8_t> MakeAccountsAnswer(std::span<const BridgeAccountRecord> rows) {
  // Leaves room for one zeroed row after the last; the count does not include it.
  std::vector<uint8_t> data(kAccountsHead + sizeof(BridgeAccountRecord) * (rows.size() + 1), 0);
  platform::StoreLE<int32_t>(data.data(), JY_ACCOUNTS);
  platform::StoreLE<int32_t>(data.data() + offsetof(BridgeAccountsHead, count), static_cast<int32_t>(rows.size()));
  // Skipped for no rows, as memcpy must not be given a null pointer.
  if (!rows.empty()) std::memcpy(data.data() + kAccountsHead, rows.data(), rows.size_bytes());
  return data;
}

std::optional<std::vector<BridgeAccountRecord>> ReadAccountsAnswer(std::span<const uint8_t> data) {
  // Must come first: it makes reading the count valid and keeps the subtraction below from
  // wrapping.
  if (data.size() < kAccountsHead) return std::nullopt;
  const int32_t count = platform::LoadLE<int32_t>(data.data() + offsetof(BridgeAccountsHead, count));
  // Bounds the count before it sizes the allocation; a negative one would turn into a huge size_t.
  if (count < 0 || count > kMaxBridgeAccounts) return std::nullopt;
  const size_t bytes = sizeof(BridgeAccountRecord) * static_cast<size_t>(count);
  // Bytes beyond the counted rows are allowed, such as the spare row MakeAccountsAnswer adds.
  if (data.size() - kAccountsHead < bytes) return std::nullopt;
  std::vector<BridgeAccountRecord> rows(static_cast<size_t>(count));
  if (bytes != 0) std::memcpy(rows.data(), data.data() + kAccountsHead, bytes);
  return rows;
}

}  // namespace bridge
