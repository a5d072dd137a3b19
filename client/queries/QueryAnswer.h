// How a query page takes the answer of a list query: the parts of one
// result accumulate in a table of the document until the last part, an
// answer that says there is nothing to list empties the table, and any
// other refusal carries the server's text.
//
// Answer head (common/TradeRequest.h): status at 38; when it is not 0 the
// server's text at 40; when it is 0 the rows of this part counted at 40,
// the continuation byte at 44 ('1' more parts follow) and the rows from 60.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CResultTable;

namespace queries {

// The caption of the box that shows a refusal.
inline constexpr const char* kRefusalCaption = "业务处理结果";

enum class ListAnswerKind {
  kInvalid,   // shorter than an answer head: nothing was touched
  kPartial,   // rows filed, more parts follow: nothing to show yet
  kComplete,  // the last part arrived: the table holds the whole result
  kEmpty,     // nothing to list: the table was emptied
  kFailed,    // refused: `message` holds the server's text
};

struct ListAnswer {
  ListAnswerKind kind = ListAnswerKind::kInvalid;
  std::string message;  // UTF-8, for kFailed
};

// Files one answer of a list query into `table`.
ListAnswer FileListAnswer(CResultTable& table, std::span<const uint8_t> answer);

// The server's text of a refused answer, UTF-8; empty for any other.
std::string RefusalText(std::span<const uint8_t> answer);

}  // namespace queries
