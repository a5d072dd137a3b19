/*
 * Counts refused logins in a small mapped file, with atomic operations because several processes
 * change it at once. Open settles whether the count is shared; the other methods then use the
 * mapping or, without one, a private number. Open also adds the state folder to the event name, so
 * it comes before SignalAll.
 */
#include "client/shell/FailedLoginCounter.h"

#include <atomic>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/FileSpace.h"

namespace {

constexpr size_t kMapSize = 10;

}  // namespace

CFailedLoginCounter::~CFailedLoginCounter() {
  if (shared_) munmap(shared_, kMapSize);
}

void CFailedLoginCounter::Open(const std::string* stateFolder, bool first) {
  if (!stateFolder) return;
  eventName_ = std::string(kFailedLoginEventName) + platform::FolderEventName(*stateFolder);
  const std::string path = *stateFolder + "/" + kFailedLoginMapName;
  const int file = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (file < 0) return;
  // The bytes get their disk space before they are mapped: a store into a
  // mapped page the full disk cannot give would end the process.
  if (platform::AllocateFileSpace(file, path, kMapSize)) {
    void* view = mmap(nullptr, kMapSize, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
    if (view != MAP_FAILED) shared_ = static_cast<uint32_t*>(view);
  }
  // The mapping outlives the descriptor and stays valid until the destructor unmaps it.
  close(file);
  if (!shared_ || !first) return;
  std::atomic_ref<uint32_t>(*shared_).store(0);
  if (auto event = platform::NamedEvent::OpenOrCreate(eventName_)) event->Reset();
}

uint32_t CFailedLoginCounter::Count() const {
  return shared_ ? std::atomic_ref<uint32_t>(*shared_).load() : private_;
}

uint32_t CFailedLoginCounter::Increment() {
  if (!shared_) return ++private_;
  // fetch_add returns the value before the addition: with 4 stored this gives 5, the first count
  // above kMostFailedLogins.
  return std::atomic_ref<uint32_t>(*shared_).fetch_add(1) + 1;
}

void CFailedLoginCounter::Reset() {
  if (!shared_) {
    private_ = 0;
    return;
  }
  std::atomic_ref<uint32_t>(*shared_).store(0);
}

void CFailedLoginCounter::SignalAll() {
  if (auto event = platform::NamedEvent::OpenOrCreate(eventName_)) event->Set();
}
