// A colour-scheme (.fc) file of any bytes: no read may leave the image, and
// tables read from it must write out and read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "quillon/uikit/FontColor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFontColor scheme;
  if (!scheme.Load(std::string(reinterpret_cast<const char*>(data), size))) return 0;
  const std::string stored = scheme.Store();
  CFontColor back;
  if (!back.Load(stored) || back.Store() != stored) std::abort();
  return 0;
}
