// Registry text of any bytes, as a file and as a built-in text, for import
// and deletion: the parser must never read outside the text, and every
// step it makes must respect the limits.
#include "tools/brevane/RegText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using namespace brevane;
  for (RegTextSource source : {RegTextSource::kFile, RegTextSource::kResource}) {
    for (RegTextUse use : {RegTextUse::kImport, RegTextUse::kDelete}) {
      for (const RegTextOp& op : ParseRegText(text, source, use)) {
        if (op.kind == RegTextOp::Kind::kMessage) continue;
        // Each field is at most 199 ANSI bytes: at most two bytes of UTF-8
        // for each of them.
        if (op.key.empty() || op.key.size() > 398 || op.name.size() > 398 ||
            op.text.size() > 398) {
          std::abort();
        }
      }
    }
  }
  return 0;
}
