// Writes the packed form of every sample reply into a folder, one file a
// reply: the seed corpus of the expander's fuzz target.
// Usage: reply_seeds <folder>
#include "platform/AtomicFile.h"
#include "sim/encoder/ReplyEncoder.h"
#include "sim/encoder/SampleReplies.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: reply_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  // A short history: full keys, then quotes by slot, then the other types
  // in both block kinds.
  ReplyEncoder encoder;
  std::vector<std::vector<uint8_t>> packed;
  const std::vector<StockKey> keys = BuildSampleKeys(20);
  packed.push_back(encoder.Pack(BuildSampleQuoteReply(keys, 1)));
  packed.push_back(encoder.Pack(BuildSampleQuoteReply(keys, 2)));
  for (uint8_t kind : {kBlockLz, kBlockStored}) {
    encoder.SetBlockKind(kind);
    for (const std::vector<uint8_t>& plain : BuildSamplePlainReplies(kind + 1)) {
      if (ReadAt<uint16_t>(plain.data(), 2) == HQ_REALTIME && kind == kBlockStored) continue;
      packed.push_back(encoder.Pack(plain));
    }
  }
  for (size_t i = 0; i < packed.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof(name), "seed-%02zu-%04x", i, ReadAt<uint16_t>(packed[i].data(), 2));
    if (!platform::WriteFileAtomically((folder / name).string(), packed[i].data(), packed[i].size())) {
      std::fprintf(stderr, "reply_seeds: cannot write %s\n", (folder / name).c_str());
      return 1;
    }
  }
  return 0;
}
