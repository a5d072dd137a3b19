// One result table of the trading client's document: a growable array of
// fixed-size answer rows with its "complete" flag.
//
// A query answer may come in parts (answer head in common/TradeRequest.h):
//   40  int32  rows in this part
//   44  char   '1' more parts follow, '0' last part
//   60  ..     the rows
// A part that arrives while the table holds a complete result starts a new
// result; the last part marks it complete again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CResultTable {
 public:
  // answerRowSize: the bytes a row takes in the answer, at most rowSize;
  // the rest of a stored row stays zero.
  explicit CResultTable(size_t rowSize, size_t answerRowSize = 0);

  size_t RowSize() const { return rowSize_; }
  size_t GetSize() const { return rows_.size() / rowSize_; }
  const uint8_t* GetAt(size_t index) const { return rows_.data() + index * rowSize_; }
  uint8_t* GetAt(size_t index) { return rows_.data() + index * rowSize_; }
  std::span<const uint8_t> Bytes() const { return rows_; }
  // Appends one row of at most RowSize bytes, zero-filled to the row size.
  void Add(std::span<const uint8_t> row);
  void RemoveAll() { rows_.clear(); }

  bool IsComplete() const { return complete_; }

  // Files one answer part: empties the table first when it held a complete
  // result, appends the rows the answer holds in full (never more than its
  // row count says), and sets the flag from the continuation byte. False,
  // with nothing changed, for an answer too short for its head. `started`
  // tells whether this part emptied the table.
  bool FillFromAnswer(std::span<const uint8_t> answer, bool* started = nullptr);

 private:
  size_t rowSize_;
  size_t answerRowSize_;
  std::vector<uint8_t> rows_;
  bool complete_ = true;
};
