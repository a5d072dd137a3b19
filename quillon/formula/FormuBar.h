// The bar record the formula engine is fed with: one K-line bar in the
// market data's 28-byte layout, so a bar array loaded from a K-line file
// can be handed to the engine as it is. When the market data's own bar
// record exists, this becomes an alias of it.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// offset size field
//   0     4  time: int32; the date yyyymmdd for day, week and month bars
//   4     4  open   (32-bit real)
//   8     4  high
//  12     4  low
//  16     4  close
//  20     4  volume
//  24     4  amount (not read by the engine)
struct FormuBar {
  int32_t time;
  float open;
  float high;
  float low;
  float close;
  float volume;
  float amount;
};
#pragma pack(pop)
static_assert(sizeof(FormuBar) == 28);
static_assert(offsetof(FormuBar, close) == 16);
static_assert(offsetof(FormuBar, amount) == 24);
