// Reader of a market's finance table file (Data/Info/NN.cw), held whole in
// memory.
//
// Head (18 bytes): "CWSJ", i16 column count C at 4, i32 row count R at 6,
// i32 row size S at 10, 4 bytes not read. Then C column descriptors of 10
// bytes (i16 key, i16 cell type, i16 offset in the row, i16 length, 2 bytes
// not read), then R rows of S bytes from 18 + 10 x C.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FinanceTableFile {
 public:
  // Reads the whole file. It is taken when it is longer than 17 bytes,
  // begins with "CWSJ" or has exactly the size its head gives, and its
  // descriptors and rows lie within the bytes read.
  bool Load(const std::string& path);
  // The same over an image already in memory.
  bool LoadImage(std::vector<uint8_t> image);
  void Free();

  // Copies the cell's bytes, at most size of them, into out; returns how
  // many were copied, 0 for an unknown column key or a row not below the
  // row count.
  int GetRaw(int row, int key, void* out, size_t size) const;
  // A cell of type 0 is read as a signed byte, type 1 as a float; another
  // type leaves out unchanged. Returns 8, or 0 as GetRaw.
  int GetDouble(int row, int key, double& out) const;

  int32_t GetRowCount() const { return m_nRows; }

 private:
  struct Column {
    int16_t key;
    int16_t type;
    int16_t offset;
    int16_t length;
  };
  // The cell's first byte, or null when the column or row is unknown or
  // width bytes from the cell's offset do not lie within the row.
  const uint8_t* FindCell(int row, int key, size_t width, const Column** column) const;

  std::vector<uint8_t> m_Image;
  std::vector<Column> m_Columns;
  int32_t m_nRows = 0;
  int32_t m_nRowSize = 0;
};
