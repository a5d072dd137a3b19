#include "quillon/market/model/FinanceTableFile.h"

#include "platform/WholeFile.h"
#include "quillon/market/records/MarketRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kHeadSize = 18;
constexpr size_t kColumnSize = 10;

}  // namespace

bool FinanceTableFile::Load(const std::string& path) {
  std::vector<uint8_t> image;
  if (!platform::ReadWholeFile(path, image)) {
    Free();
    return false;
  }
  return LoadImage(std::move(image));
}

bool FinanceTableFile::LoadImage(std::vector<uint8_t> image) {
  Free();
  if (image.size() < kHeadSize) return false;
  const int16_t columns = ReadAt<int16_t>(image.data(), 4);
  const int32_t rows = ReadAt<int32_t>(image.data(), 6);
  const int32_t rowSize = ReadAt<int32_t>(image.data(), 10);
  // Rows must be backed by bytes: a row count over rows of no size is bad.
  if (columns < 0 || rows < 0 || rowSize < 0 || (rows > 0 && rowSize == 0)) return false;
  const uint64_t needed = static_cast<uint64_t>(rows) * static_cast<uint64_t>(rowSize) +
                          static_cast<uint64_t>(columns) * kColumnSize + kHeadSize;
  const bool tagged = std::memcmp(image.data(), "CWSJ", 4) == 0;
  // An untagged file must have exactly the size its head gives; a tagged one
  // may carry more, but never less than its head announces.
  if (tagged ? needed > image.size() : needed != image.size()) return false;

  m_Columns.resize(static_cast<size_t>(columns));
  for (size_t c = 0; c < m_Columns.size(); ++c) {
    std::memcpy(&m_Columns[c], image.data() + kHeadSize + c * kColumnSize, sizeof(Column));
  }
  m_nRows = rows;
  m_nRowSize = rowSize;
  m_Image = std::move(image);
  return true;
}

void FinanceTableFile::Free() {
  m_Image.clear();
  m_Image.shrink_to_fit();
  m_Columns.clear();
  m_nRows = 0;
  m_nRowSize = 0;
}

const uint8_t* FinanceTableFile::FindCell(int row, int key, size_t width, const Column** column) const {
  if (row < 0 || row >= m_nRows) return nullptr;
  const auto found = std::find_if(m_Columns.begin(), m_Columns.end(), [key](const Column& c) { return c.key == key; });
  if (found == m_Columns.end()) return nullptr;
  *column = &*found;
  // A cell reaching out of its row reads as unknown: the rows are all that
  // was checked against the image.
  if (found->offset < 0 || found->offset + width > static_cast<size_t>(m_nRowSize)) return nullptr;
  const size_t rowsStart = kHeadSize + m_Columns.size() * kColumnSize;
  return m_Image.data() + rowsStart + static_cast<size_t>(row) * static_cast<size_t>(m_nRowSize) +
         static_cast<size_t>(found->offset);
}

int FinanceTableFile::GetRaw(int row, int key, void* out, size_t size) const {
  const Column* column = nullptr;
  if (!FindCell(row, key, 0, &column)) return 0;
  const size_t length = static_cast<size_t>(std::max<int16_t>(column->length, 0));
  const uint8_t* cell = FindCell(row, key, length, &column);
  if (!cell) return 0;
  const size_t n = std::min(size, length);
  std::memcpy(out, cell, n);
  return static_cast<int>(n);
}

int FinanceTableFile::GetDouble(int row, int key, double& out) const {
  const Column* column = nullptr;
  if (!FindCell(row, key, 0, &column)) return 0;
  if (column->type == 0) {
    if (const uint8_t* cell = FindCell(row, key, 1, &column)) out = static_cast<int8_t>(cell[0]);
  } else if (column->type == 1) {
    if (const uint8_t* cell = FindCell(row, key, 4, &column)) out = ReadAt<float>(cell, 0);
  }
  return 8;
}
