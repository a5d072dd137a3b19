// What the technical-analysis tests share: a formula engine with the
// default library, extra formulas added in code, and bars made in code.
#pragma once

#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace techtest {

inline void LoadDefaultFormulas(CFormuEngine& engine) {
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  ASSERT_EQ(engine.GetFormuManage().Serialize(reader), Formuate::CFormuManage::ReadResult::kWhole);
}

// Adds a formula without parameters to the engine's store (never written).
inline void AddFormula(CFormuEngine& engine, int32_t type, const std::string& name, const std::string& source) {
  auto formula = std::make_unique<Formuate::CFormu>();
  formula->name = name;
  formula->type = type;
  formula->source = source;
  engine.GetFormuManage().SetRestored(true);
  ASSERT_TRUE(engine.GetFormuManage().AddFormu(type, std::move(formula)));
  Formuate::CFormu* stored = engine.FindFormu(type, name);
  ASSERT_NE(stored, nullptr);
  ASSERT_TRUE(engine.Compile(*stored)) << engine.GetErrorText();
}

// n day bars from 2024-01-02 on, a slow zigzag around 10; every fifth bar
// is flat.
inline std::vector<KLineBar> MakeBars(int n) {
  std::vector<KLineBar> bars;
  float price = 10;
  for (int i = 0; i < n; ++i) {
    const float open = price;
    const float close = i % 5 == 4 ? open : open + ((i * 7) % 11 - 5) * 0.05f;
    KLineBar bar{static_cast<uint32_t>(20240102 + (i / 20) * 100 + i % 20), open, std::max(open, close) + 0.1f,
                 std::min(open, close) - 0.1f, close, 1000.0f + 37 * (i % 13), 0};
    bar.amount = bar.volume * close * 100;
    bars.push_back(bar);
    price = close;
  }
  return bars;
}

}  // namespace techtest
