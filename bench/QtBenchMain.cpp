// The main() of the benchmarks that paint: an offscreen application with
// the current colour scheme loaded, then every registered benchmark.
#include "quillon/uikit/FontColor.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  GetFontColor().LoadCurrentScheme();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
