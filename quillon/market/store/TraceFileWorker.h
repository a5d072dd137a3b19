// The worker thread that zero-fills a market's trace.dat after a new
// market initialisation. The tick file is the largest of the slot files
// (39016 bytes a stock), so it is written off the user-interface thread.
//
// The worker is given everything it needs when it starts (the path and the
// counts, taken from the market on the user-interface thread) and touches
// nothing else: no market directory, only its owner's wake-up signal and
// the slots held for it. It writes a temporary file and renames it over
// trace.dat at the end, so until then the old file stays whole, and a
// crash or a full disk leaves it as it was.
//
// Trades that arrive while the worker makes the file (its pause and its
// writing) belong to the new market: written into the old file they would
// vanish with the rename, and a first file does not exist yet. The store
// hands them to the worker instead (HoldSlot), which writes them into its
// file once that is in place. A held slot whose write fails there is kept
// in mind (IsUnwritten), so that whoever counted it as kept can learn
// otherwise once the worker is done (IsMaking).
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Writes a slot image at an offset of the file at path, in place; false
// when it was not written whole.
using TraceSlotWriter =
    std::function<bool(const std::string& path, uint64_t offset, const std::vector<uint8_t>& image)>;

struct TraceFileJob {
  std::string path;  // trace.dat of the market
  int classCount = 0;
  int stockCount = 0;
  // Pause between creating the file and writing the slots, so that the
  // market initialisation that started the worker finishes first.
  std::chrono::milliseconds pause{3000};
};

// The worker's body: creates the file anew; when the market has at least
// one class, waits for the pause and writes one zero slot per stock. True
// when the new file replaced the old one.
[[nodiscard]] bool PreallocateTraceFile(const TraceFileJob& job);
// The same, waiting out the pause through `wait` (which may return early).
[[nodiscard]] bool PreallocateTraceFile(const TraceFileJob& job, const std::function<void(std::chrono::milliseconds)>& wait);

// The running workers of the program. Only the user-interface thread
// starts and joins them; a worker never touches this object. The owner
// keeps it until exit, and its end joins every worker, so that none
// outlives the objects of the program.
class CTraceFileWorker {
 public:
  CTraceFileWorker() = default;
  ~CTraceFileWorker() { WaitForAll(); }
  CTraceFileWorker(const CTraceFileWorker&) = delete;
  CTraceFileWorker& operator=(const CTraceFileWorker&) = delete;

  // Starts PreallocateTraceFile on a worker thread of its own and returns
  // at once. From now until the worker ends, slots for job.path are held;
  // the worker writes them through writeSlot.
  void Start(TraceFileJob job, TraceSlotWriter writeSlot = {});
  // While a worker makes the file at path anew, keeps the slot image for
  // it and returns true: the worker writes the latest image of each held
  // slot through its writer once its file has replaced the old one
  // (or into the old one, when the new one could not be made). False when
  // no worker makes that file: the caller writes the slot itself. Either
  // way the slot no longer counts as unwritten: its new image is held, or
  // the caller answers for its own write.
  [[nodiscard]] bool HoldSlot(const std::string& path, uint64_t offset, const std::vector<uint8_t>& image);
  // Whether a worker still makes the file at path or writes the slots held
  // for it: until then a held slot is neither written nor lost.
  bool IsMaking(const std::string& path);
  // Whether the last image held for the slot at offset of path could not be
  // written into the file, new or old, once its worker was done with it.
  bool IsUnwritten(const std::string& path, uint64_t offset);
  // Waits until every worker started so far has ended. A worker still in
  // its pause writes at once: whoever waits (the program's exit) is done
  // with the market initialisation.
  void WaitForAll();

 private:
  // The slots held for the file one worker makes, by offset.
  struct HeldSlots {
    std::string path;
    std::map<uint64_t, std::vector<uint8_t>> images;
  };

  void Pause(std::chrono::milliseconds pause);
  void WriteHeldSlots(std::list<HeldSlots>::iterator held, const TraceSlotWriter& write);

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool hurry_ = false;         // guarded by mutex_
  std::list<HeldSlots> held_;  // guarded by mutex_; one entry a running worker
  // Held slots whose last write failed, by path and offset; guarded by mutex_.
  std::set<std::pair<std::string, uint64_t>> unwritten_;
};
