// Trade gateway answers as a test hands them to the trading client, built
// through the answer head's named fields: a part of a query answer with its
// rows, and a refusal with its text. Each is at least the 144 bytes of a
// valid answer.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "common/TradeRequest.h"
#include "platform/CodePage.h"

namespace hollis::test {

// A status-0 part of the function's answer: the stated row count, the
// rows' bytes from the row offset, and `moreParts` ('1': more parts follow;
// '0' the last).
inline std::vector<uint8_t> RowsAnswer(uint8_t function, std::span<const uint8_t> rows, int32_t statedRows,
                                       char moreParts = '0') {
  TradeAnswerHeader head{};
  head.requestHead[0] = function;
  head.rowCount = static_cast<uint32_t>(statedRows);
  head.moreParts = moreParts;
  std::vector<uint8_t> answer(std::max(kTradeAnswerRowsOffset + rows.size(), kTradeAnswerMinSize), 0);
  std::memcpy(answer.data(), &head, sizeof head);
  std::copy(rows.begin(), rows.end(), answer.begin() + kTradeAnswerRowsOffset);
  return answer;
}

// The same with whole rows of one layout, as many stated as given.
template <typename Row>
std::vector<uint8_t> RowsAnswerOf(uint8_t function, const std::vector<Row>& rows, char moreParts = '0') {
  const auto* bytes = reinterpret_cast<const uint8_t*>(rows.data());
  return RowsAnswer(function, {bytes, rows.size() * sizeof(Row)}, static_cast<int32_t>(rows.size()), moreParts);
}

// The function's refusal with the status and the text (UTF-8, sent as
// GB2312) in the message field.
inline std::vector<uint8_t> RefusalAnswer(uint8_t function, const std::string& utf8Text, uint16_t status = 1) {
  TradeAnswerHeader head{};
  head.requestHead[0] = function;
  head.status = status;
  const std::string ansi = platform::Utf8ToAnsi(utf8Text);
  std::vector<uint8_t> answer(std::max(kTradeAnswerMessageOffset + ansi.size() + 1, kTradeAnswerMinSize), 0);
  std::memcpy(answer.data(), &head, kTradeAnswerMessageOffset);
  std::memcpy(answer.data() + kTradeAnswerMessageOffset, ansi.data(), ansi.size());
  return answer;
}

}  // namespace hollis::test
