// A formula file of any bytes: no read may leave the file, and a store
// read from it must write out and read back whole.
#include <cstdint>
#include <cstdlib>

#include "quillon/formula/Archive.h"
#include "quillon/formula/FormuManage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Formuate::CFormuManage store;  // neither loaded nor changed: never written
  ArchiveReader reader(data, size);
  store.Serialize(reader);
  const std::vector<uint8_t> written = store.Store();
  Formuate::CFormuManage back;
  ArchiveReader again(written.data(), written.size());
  if (back.Serialize(again) != Formuate::CFormuManage::ReadResult::kWhole) std::abort();
  return 0;
}
