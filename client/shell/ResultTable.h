// One result table of the trading client's document: a growable array of
// fixed-size answer rows with its "complete" flag, read and written as the
// packed row records of common/trade/.
//
// A query answer may come in parts; its head (rows in the part, whether
// more parts follow) is read through TradeAnswer. A part that arrives while
// the table holds a complete result starts a new result; the last part
// marks it complete again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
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

  // Row `index` as a record, copied out; none outside the rows held or for
  // a record larger than a row.
  template <typename Record>
  std::optional<Record> RowAt(size_t index) const {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (index >= GetSize() || sizeof(Record) > rowSize_) return std::nullopt;
    Record record;
    std::memcpy(&record, GetAt(index), sizeof record);
    return record;
  }
  // Every row as a record.
  template <typename Record>
  std::vector<Record> Rows() const {
    std::vector<Record> records;
    for (size_t i = 0; i < GetSize(); ++i) {
      if (auto record = RowAt<Record>(i)) records.push_back(*record);
    }
    return records;
  }
  // Writes a record over row `index`; false outside the rows held.
  template <typename Record>
  bool SetAt(size_t index, const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    if (index >= GetSize() || sizeof(Record) > rowSize_) return false;
    std::memcpy(GetAt(index), &record, sizeof record);
    return true;
  }
  // Appends one row of at most RowSize bytes, zero-filled to the row size.
  void Add(std::span<const uint8_t> row);
  void RemoveAll() { rows_.clear(); }

  bool IsComplete() const { return complete_; }

  // Files one answer part: empties the table first when it held a complete
  // result, appends the rows the answer holds in full (never more than its
  // row count says), and is complete unless more parts follow. False, with
  // nothing changed, for an answer shorter than a valid one. `started`
  // tells whether this part emptied the table.
  bool FillFromAnswer(std::span<const uint8_t> answer, bool* started = nullptr);

 private:
  size_t rowSize_;
  size_t answerRowSize_;
  std::vector<uint8_t> rows_;
  bool complete_ = true;
};
