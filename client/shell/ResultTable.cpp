#include "client/shell/ResultTable.h"

#include <algorithm>
#include <cstring>

#include "platform/ByteOrder.h"

namespace {

constexpr size_t kRowCountOffset = 40;
constexpr size_t kContinuationOffset = 44;
constexpr size_t kFirstRowOffset = 60;

}  // namespace

CResultTable::CResultTable(size_t rowSize, size_t answerRowSize)
    : rowSize_(rowSize), answerRowSize_(answerRowSize ? std::min(answerRowSize, rowSize) : rowSize) {}

void CResultTable::Add(std::span<const uint8_t> row) {
  const size_t start = rows_.size();
  rows_.resize(start + rowSize_, 0);
  std::memcpy(rows_.data() + start, row.data(), std::min(row.size(), rowSize_));
}

bool CResultTable::FillFromAnswer(std::span<const uint8_t> answer, bool* started) {
  if (started) *started = false;
  if (answer.size() < kFirstRowOffset) return false;
  if (complete_) {
    rows_.clear();
    if (started) *started = true;
  }
  const int32_t count = platform::LoadLE<int32_t>(answer.data() + kRowCountOffset);
  const size_t held = (answer.size() - kFirstRowOffset) / answerRowSize_;
  const size_t rows = count > 0 ? std::min(static_cast<size_t>(count), held) : 0;
  for (size_t i = 0; i < rows; ++i) {
    Add(answer.subspan(kFirstRowOffset + i * answerRowSize_, answerRowSize_));
  }
  complete_ = answer[kContinuationOffset] == '0';
  return true;
}
