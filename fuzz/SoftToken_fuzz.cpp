// The software token fed a state file and command APDUs of any bytes: the
// state file is taken whole or refused, a state taken writes out and reads
// back the same, and no command may read or write outside what the token
// holds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <span>
#include <string>
#include <vector>

#include "fuzz/FuzzFolder.h"
#include "platform/ByteOrder.h"
#include "tokenlib/soft/SoftToken.h"

namespace {

const std::string& StatePath() {
  static const std::string path = fuzz::TargetFolder("softtoken-fuzz") + "/token.state";
  return path;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void CheckRoundTrip(const std::string& path) {
  soft::SoftTokenState state;
  if (soft::LoadSoftTokenState(path, state) != soft::StateLoad::kLoaded) return;
  const std::string copy = path + ".copy";
  soft::SoftTokenState back;
  if (!soft::SaveSoftTokenState(copy, state) || soft::LoadSoftTokenState(copy, back) != soft::StateLoad::kLoaded)
    std::abort();
  const std::string written = FileText(copy);
  if (!soft::SaveSoftTokenState(copy, back) || FileText(copy) != written) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Two bytes give the length of the state file (0: no file, a blank
  // token), the file follows, then commands, each a length byte and up to
  // that many bytes.
  const size_t stateLength = std::min<size_t>(platform::LoadLE<uint16_t>(data), size - 2);
  const std::string& path = StatePath();
  std::remove(path.c_str());
  if (stateLength > 0) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 0;
    std::fwrite(data + 2, 1, stateLength, file);
    std::fclose(file);
  }
  if (stateLength > 0) CheckRoundTrip(path);
  soft::SoftToken token(path);
  std::vector<uint8_t> atr;
  if (token.GetATR(0, atr) <= 0) return 0;
  std::vector<uint8_t> response;
  size_t pos = 2 + stateLength;
  while (pos < size) {
    const size_t length = std::min<size_t>(data[pos], size - pos - 1);
    token.SendAndGetResp(0, std::span<const uint8_t>(data + pos + 1, length), response);
    pos += 1 + length;
  }
  return 0;
}
