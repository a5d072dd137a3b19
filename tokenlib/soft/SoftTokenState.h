// What the software token keeps between connections: its serial and
// number, the application, its files and its keys. It lives in one text
// file of mode 0600, one item a line, binary values in hexadecimal:
//
//   hollis-softtoken 1
//   serial <16 hex>
//   number <16 hex>
//   aid <hex>                                      (personalised tokens)
//   file <id> <type> <read> <write> <hex bytes>   (id and bytes in hex)
//   key <ref> <kind> <tries> <tries left> <hex value>
//
// The numbers of the file and key lines are hexadecimal bytes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace soft {

struct SoftTokenFile {
  uint8_t type = 0;
  uint8_t readAccess = 0;
  uint8_t writeAccess = 0;
  std::vector<uint8_t> bytes;  // the contents of a transparent file
};

struct SoftTokenKey {
  uint8_t kind = 0;
  uint8_t tries = 0;      // PIN tries allowed in a row
  uint8_t triesLeft = 0;  // PIN tries left before it blocks
  std::vector<uint8_t> value;  // PIN, DES key, or the RSA key pair's private key blob
};

struct SoftTokenState {
  std::array<uint8_t, 8> serial{};
  std::array<uint8_t, 8> number{};
  std::vector<uint8_t> applicationId;  // empty until personalised
  std::map<uint16_t, SoftTokenFile> files;
  std::map<uint8_t, SoftTokenKey> keys;

  bool IsBlank() const { return applicationId.empty() && files.empty() && keys.empty(); }
};

// A blank token with a random serial and number; false when the random
// source fails.
bool MakeBlankSoftToken(SoftTokenState& state);

// Reads the state file. kMissing when there is none; kBad when it cannot be
// read or does not hold a whole state.
enum class StateLoad { kLoaded, kMissing, kBad };
StateLoad LoadSoftTokenState(const std::string& path, SoftTokenState& state);

// Writes the state file through the atomic writer, so a reader sees the
// old state or the new one. False when it cannot be written.
[[nodiscard]] bool SaveSoftTokenState(const std::string& path, const SoftTokenState& state);

}  // namespace soft
