// Unpacking update archives of 1,000 to 16,000 small files, all in one
// folder, into a fresh update folder: the time per entry should stay flat
// as the count grows.
#include "platform/AtomicFile.h"
#include "quillon/shell/UpdatePackage.h"
#include "sim/archive/ArchiveWriter.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string MakeFolder() {
  // mkdtemp replaces the six X's in place, so it must be given the string's own writable buffer;
  // the string then holds the path of the new folder.
  std::string pattern = (fs::temp_directory_path() / "update-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

void BM_Unpack(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  // The folder entry comes ahead of its files and is not in count: an argument of 1000 packs 1,001
  // entries, F0.DAT to F999.DAT with one byte each.
  std::vector<sim::ArchiveEntry> entries{{true, "lanyao", {}}};
  for (size_t i = 0; i < count; ++i) entries.push_back({false, "lanyao\\F" + std::to_string(i) + ".DAT", {'x'}});
  const std::vector<uint8_t> archive = sim::BuildUpdateArchive(entries);
  const std::string root = MakeFolder();
  const std::string archivePath = root + "/LANYAO.LZH";
  if (!platform::WriteFileAtomically(archivePath, archive.data(), archive.size())) {
    state.SkipWithError("archive not written");
    return;
  }
  for (auto _ : state) {
    // Removing the last round's output stays off the clock, so only the unpacking is timed.
    state.PauseTiming();
    fs::remove_all(root + "/Up");
    state.ResumeTiming();
    if (shell::CUpdatePackage().ExtractArchive(archivePath, root + "/Up") != shell::CUpdatePackage::kDone) {
      state.SkipWithError("unpack failed");
    }
  }
  // The rate is count times iterations over the measured time: 4,000 files in half a second give
  // 8,000.
  state.counters["entries_per_second"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate);
  fs::remove_all(root);
}
BENCHMARK(BM_Unpack)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
