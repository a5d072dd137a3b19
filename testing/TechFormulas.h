// The formulas the technical-analysis tests and benchmarks compute: the
// default library loaded into an engine, and formulas added in code. No
// window is needed, so the chart model's tests use them as they stand.
#pragma once

#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/formula/FormuEngine.h"

#include <memory>
#include <string>

namespace techtest {

inline bool LoadDefaultFormulas(CFormuEngine& engine) {
  const auto bytes = Formuate::DefaultFormuFile();
  ArchiveReader reader(bytes.data(), bytes.size());
  return engine.GetFormuManage().Serialize(reader) == Formuate::CFormuManage::ReadResult::kWhole;
}

// Adds a formula without parameters to the engine's store (never written)
// and compiles it; false when it does not compile.
inline bool AddFormula(CFormuEngine& engine, int32_t type, const std::string& name, const std::string& source) {
  auto formula = std::make_unique<Formuate::CFormu>();
  formula->name = name;
  formula->type = type;
  formula->source = source;
  engine.GetFormuManage().SetRestored(true);
  if (!engine.GetFormuManage().AddFormu(type, std::move(formula))) return false;
  Formuate::CFormu* stored = engine.FindFormu(type, name);
  return stored != nullptr && engine.Compile(*stored);
}

}  // namespace techtest
