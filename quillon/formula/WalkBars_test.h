// Bars for the formula tests: daily bars of a random walk.
#pragma once

#include "quillon/formula/FormuBar.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace formu_test {

// The result depends on seed and count alone, so a test gets the same bars on each run.
inline std::vector<FormuBar> WalkBars(uint32_t seed, int count) {
  std::vector<FormuBar> bars;
  float price = 10;
  for (int i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The remainder less 4 gives a move of -4 to +4 percent: from 10, a remainder of 6 closes at
    // 10.2. No close falls below 1.
    const float close = std::max(1.0f, price * (1 + 0.01f * (static_cast<int>((seed >> 16) % 9) - 4)));
    bars.push_back({static_cast<uint32_t>(20200000 + i), price, std::max(price, close), std::min(price, close), close,
                    1000.0f + static_cast<float>(seed % 5000), 0});
    price = close;
  }
  return bars;
}

}  // namespace formu_test
