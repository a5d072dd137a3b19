/*
 * Holds the numbers behind one curve and packs them into a single byte block for drawing.
 * SetFormula comes first: it clears the object, copies the records and makes one empty series per
 * output line. SetBarData or SetBarCount then gives the series, the times and the signs one common
 * length. BuildOutputBuffer relies on that length when it copies, and GetOutput hands out the
 * block.
 */
#include "quillon/techanalysis/TechAnalysisObj.h"

#include "platform/ByteOrder.h"
#include "quillon/techanalysis/IndicatorOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// "(12,26,9)" of a record's parameters.
std::string ParameterText(const IndicatorRecord234& record) {
  std::string text = "(";
  for (int i = 0; i < record.paramCount; ++i) {
    if (i > 0) text += ',';
    text += std::to_string(record.params[i]);
  }
  return text + ")";
}

}  // namespace

// The records must not lie in this object's own records_: Clear empties that vector before the
// copy is made.
void CTechAnalysisObj::SetFormula(std::string_view name, int count, const IndicatorRecord234* records) {
  Clear();
  name_ = name;
  if (count > 0 && records != nullptr) records_.assign(records, records + count);
  mainChart_ = records_.empty() ? 0 : records_.front().mainChart;
  for (IndicatorRecord234& record : records_) {
    // Copies of the packed fields: a reference would bind misaligned.
    record.lineCount = std::min<uint16_t>(uint16_t{record.lineCount}, IndicatorRecord234::kMaxLines);
    record.paramCount = std::clamp<int32_t>(int32_t{record.paramCount}, 0, IndicatorRecord234::kMaxParams);
    lineCount_ += record.lineCount;
    if (record.paramCount == 0) continue;
    const size_t nameLength = strnlen(record.name, sizeof(record.name));
    const std::string suffix = ParameterText(record);
    // For "MACD" with 12, 26 and 9 the lengths are 4 and 9; 13 passes, and 10 bytes are copied,
    // the terminator included. A name that would get too long stays plain.
    if (nameLength + suffix.size() < 31) std::memcpy(record.name + nameLength, suffix.c_str(), suffix.size() + 1);
  }
  lines_.assign(lineCount_, {});
}

void CTechAnalysisObj::SetBarData(const KLineBar* bars, int32_t bytes) {
  bars_ = bars;
  // The division drops a trailing part of a bar; null bars count as none, which frees the series.
  const int count = bars == nullptr ? 0 : bytes / static_cast<int32_t>(sizeof(KLineBar));
  SetBarCount(count);
  for (int i = 0; i < barCount_; ++i) {
    dates_[i] = bars[i].time;
    signs_[i] = bars[i].close > bars[i].open ? 1 : (bars[i].close < bars[i].open ? -1 : 0);
  }
}

void CTechAnalysisObj::SetBarCount(int n) {
  if (n <= 0) {
    for (auto& line : lines_) line.clear();
    dates_.clear();
    signs_.clear();
    barCount_ = 0;
    return;
  }
  for (auto& line : lines_) line.resize(n, 0.0f);
  dates_.resize(n, 0);
  signs_.resize(n, 0);
  barCount_ = n;
}

void CTechAnalysisObj::Clear() {
  lines_.clear();
  dates_.clear();
  signs_.clear();
  records_.clear();
  output_.clear();
  bars_ = nullptr;
  mainChart_ = barCount_ = lineCount_ = 0;
}

void CTechAnalysisObj::BuildOutputBuffer() {
  if (barCount_ <= 0) return;
  const int records = static_cast<int>(records_.size());
  const size_t needed = OutputCapacity(records, lineCount_, barCount_);
  // Until Clear the buffer only grows, so it can be longer than its content; the counts in the
  // head tell how much is valid.
  if (output_.size() < needed) output_.resize(needed);
  uint8_t* p = output_.data();
  platform::StoreLE<int32_t>(p, records);
  platform::StoreLE<int32_t>(p + 4, lineCount_);
  platform::StoreLE<int32_t>(p + 8, barCount_);
  platform::StoreLE<int32_t>(p + kOutputChangedOffset, 1);
  p += kOutputHeadSize;
  if (records > 0) std::memcpy(p, records_.data(), sizeof(IndicatorRecord234) * records);
  p += sizeof(IndicatorRecord234) * records;
  // Three lines over 100 bars take 1200 bytes, followed by 400 for the times and 100 for the
  // signs.
  const size_t lineBytes = sizeof(float) * barCount_;
  for (const auto& line : lines_) {
    std::memcpy(p, line.data(), lineBytes);
    p += lineBytes;
  }
  for (uint32_t time : dates_) {
    platform::StoreLE<uint32_t>(p, time);
    p += 4;
  }
  std::memcpy(p, signs_.data(), signs_.size());
}

uint8_t* CTechAnalysisObj::GetOutput() {
  // SetBarCount(0) leaves the old bytes in output_, so the bar count is tested as well.
  if (output_.empty() || barCount_ <= 0) return nullptr;
  return output_.data();
}
