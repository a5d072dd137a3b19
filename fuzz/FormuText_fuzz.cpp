// A formula text of any bytes: the compiler takes it or reports an error,
// and what compiles runs over a few bars without a fault. The first byte
// picks the compile mode; the rest is the text. The program run on its own
// (reading only the bars it uses) gives the same bits as the engine's run,
// and a second run the same bits as the first.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuRun.h"

namespace {

// A short random walk, with a flat bar and dates that are days.
std::vector<FormuBar> Bars() {
  std::vector<FormuBar> bars;
  uint32_t seed = 11;
  float price = 10;
  for (int i = 0; i < 12; ++i) {
    seed = seed * 1103515245u + 12345u;
    const float close = i == 5 ? price : price + static_cast<float>((seed >> 16) % 21) / 10 - 1;
    bars.push_back({static_cast<uint32_t>(20240101 + i), price, std::max(price, close) + 0.1f,
                    std::min(price, close) - 0.1f, close, 1000.0f + static_cast<float>(seed % 500), 0});
    price = close;
  }
  return bars;
}

bool SameBits(const FormuValue& a, const FormuValue& b) {
  return a.type == b.type && a.series == b.series && a.elements.size() == b.elements.size() &&
         std::memcmp(a.elements.data(), b.elements.data(), a.elements.size() * sizeof(double)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::vector<FormuBar> bars = Bars();
  const int32_t count = static_cast<int32_t>(bars.size());
  Formuate::CFormu formula;
  formula.name = "F";
  formula.type = kFormuIndicator;
  formula.source.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  for (const char* name : {"N", "M"}) {
    auto param = std::make_unique<Formuate::CParam>();
    param->name = name;
    param->current = param->defaultValue = name[0] == 'N' ? 3 : 0;
    formula.params.push_back(std::move(param));
  }
  CFormuEngine engine;
  engine.SetBarData(bars.data(), count);
  if (!engine.TestCompile(1 + data[0] % 4, formula)) return 0;
  const bool ran = engine.EvalStatements();

  formu::CRun run;
  if (run.Run(engine.GetProgram(), bars.data(), count, engine.GetParameterValues()) != ran) std::abort();
  if (!ran) return 0;
  for (const formu::Statement& statement : engine.GetProgram().statements)
    if (!SameBits(run.Value(statement.variable), engine.GetValue(statement.variable))) std::abort();

  std::vector<FormuValue> first;
  for (const formu::Statement& statement : engine.GetProgram().statements)
    first.push_back(engine.GetValue(statement.variable));
  if (!engine.EvalStatements()) std::abort();
  for (size_t k = 0; k < first.size(); ++k)
    if (!SameBits(first[k], engine.GetValue(engine.GetProgram().statements[k].variable))) std::abort();
  return 0;
}
