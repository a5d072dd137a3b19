// The main() of the benchmarks that paint: an offscreen application, then
// every registered benchmark. The windows they paint hand their objects
// the scheme of their stand-in frame or host.
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include "platform/qt/Application.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::Application app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
