/*
 * Answer parts are cut into rows stored back to back in one byte vector; the complete flag kept
 * between calls decides whether the next part extends or replaces them.
 */
#include "client/shell/ResultTable.h"

#include <algorithm>
#include <cstring>

#include "common/TradeRequest.h"

CResultTable::CResultTable(size_t rowSize, size_t answerRowSize)
    : rowSize_(rowSize), answerRowSize_(answerRowSize ? std::min(answerRowSize, rowSize) : rowSize) {}

void CResultTable::Add(std::span<const uint8_t> row) {
  const size_t start = rows_.size();
  // May move the storage, so pointers from GetAt do not outlive an Add.
  rows_.resize(start + rowSize_, 0);
  std::memcpy(rows_.data() + start, row.data(), std::min(row.size(), rowSize_));
}

bool CResultTable::FillFromAnswer(std::span<const uint8_t> bytes, bool* started) {
  if (started) *started = false;
  const TradeAnswer answer(bytes);
  if (!answer.IsValid()) return false;
  // Initially true, so the very first part also reports a start.
  if (complete_) {
    rows_.clear();
    if (started) *started = true;
  }
  for (uint32_t i = 0; i < answer.RowCount(answerRowSize_); ++i) Add(answer.Row(i, answerRowSize_));
  complete_ = !answer.HasMoreParts();
  return true;
}
