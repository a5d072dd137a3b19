/*
 * Turns a token's state into lines of text and back. Saving builds the whole text in memory and
 * hands it to the atomic writer in one piece. Loading checks the header line, then gives each
 * further line to ParseLine, which fills the state and marks the serial and number as seen. One
 * line that does not parse fails the whole load, so what the saving side writes and what the
 * parsers accept must change together.
 */
#include "tokenlib/soft/SoftTokenState.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <sstream>

#include "common/CryptRandom.h"
#include "platform/Ascii.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"

namespace soft {

namespace {

constexpr char kMagic[] = "hollis-softtoken";
// Compared for equality on loading, so raising it makes files already saved load as kBad.
constexpr int kVersion = 1;

std::string Hex(const uint8_t* bytes, size_t count) { return platform::BytesToHex({bytes, count}); }

std::string Hex(const std::vector<uint8_t>& bytes) { return platform::BytesToHex(bytes); }

// Whole even-length hex text; "-" stands for no bytes.
bool ParseHex(const std::string& text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (text == "-") return true;
  std::optional<std::vector<uint8_t>> parsed = platform::HexToBytes(text);
  if (!parsed || parsed->empty()) return false;
  bytes = std::move(*parsed);
  return true;
}

bool ParseFixed(const std::string& text, std::array<uint8_t, 8>& out) {
  std::vector<uint8_t> bytes;
  if (!ParseHex(text, bytes) || bytes.size() != out.size()) return false;
  std::copy(bytes.begin(), bytes.end(), out.begin());
  return true;
}

// A number of one or two bytes written in hex.
template <typename T>
bool ParseNumber(const std::string& text, T& out) {
  std::vector<uint8_t> bytes;
  if (!ParseHex(text, bytes) || bytes.size() != sizeof(T)) return false;
  out = platform::LoadBE<T>(bytes.data());
  return true;
}

// An empty field would vanish between the blanks at which ParseLine splits, and the line would
// then fail for want of a last field.
std::string Field(const std::vector<uint8_t>& bytes) { return bytes.empty() ? "-" : Hex(bytes); }

bool ParseLine(const std::string& line, SoftTokenState& state, int& seen) {
  std::istringstream in(line);
  std::string kind, a, b, c, d, e;
  in >> kind;
  // The value 1 marks the serial and 2 the number, so both together make the 3 that
  // LoadSoftTokenState asks for. A bad value falls through to the false at the end.
  if (kind == "serial" && in >> a && ParseFixed(a, state.serial)) return seen |= 1, true;
  if (kind == "number" && in >> a && ParseFixed(a, state.number)) return seen |= 2, true;
  if (kind == "aid") return in >> a && ParseHex(a, state.applicationId);
  if (kind == "file") {
    uint16_t id;
    SoftTokenFile file;
    // emplace refuses an id met before, so a duplicate file line fails the load instead of
    // replacing the first.
    return in >> a >> b >> c >> d >> e && ParseNumber(a, id) && ParseNumber(b, file.type) &&
           ParseNumber(c, file.readAccess) && ParseNumber(d, file.writeAccess) &&
           ParseHex(e, file.bytes) && state.files.emplace(id, std::move(file)).second;
  }
  if (kind == "key") {
    uint8_t ref;
    SoftTokenKey key;
    return in >> a >> b >> c >> d >> e && ParseNumber(a, ref) && ParseNumber(b, key.kind) &&
           ParseNumber(c, key.tries) && ParseNumber(d, key.triesLeft) &&
           ParseHex(e, key.value) && state.keys.emplace(ref, std::move(key)).second;
  }
  return false;
}

}  // namespace

bool MakeBlankSoftToken(SoftTokenState& state) {
  state = SoftTokenState();
  return RandomBytes(state.serial) == 0 && RandomBytes(state.number) == 0;
}

StateLoad LoadSoftTokenState(const std::string& path, SoftTokenState& state) {
  std::ifstream in(path);
  // Only a file that does not exist may count as missing, because GetATR then writes a blank token
  // there; one that cannot be opened for another reason must not be overwritten.
  if (!in) return errno == ENOENT ? StateLoad::kMissing : StateLoad::kBad;
  state = SoftTokenState();
  std::string line;
  if (!std::getline(in, line) || line != std::string(kMagic) + " " + std::to_string(kVersion)) {
    return StateLoad::kBad;
  }
  int seen = 0;
  while (std::getline(in, line)) {
    if (!ParseLine(line, state, seen)) return StateLoad::kBad;
  }
  return seen == 3 ? StateLoad::kLoaded : StateLoad::kBad;
}

bool SaveSoftTokenState(const std::string& path, const SoftTokenState& state) {
  std::ostringstream out;
  out << kMagic << ' ' << kVersion << '\n';
  out << "serial " << Hex(state.serial.data(), state.serial.size()) << '\n';
  out << "number " << Hex(state.number.data(), state.number.size()) << '\n';
  if (!state.applicationId.empty()) out << "aid " << Hex(state.applicationId) << '\n';
  for (const auto& [id, file] : state.files) {
    uint8_t idBytes[2];
    // ParseNumber wants exactly two bytes for an id, so 9 is written as 0009.
    platform::StoreBE<uint16_t>(idBytes, id);
    out << "file " << Hex(idBytes, 2) << ' ' << Hex(&file.type, 1) << ' '
        << Hex(&file.readAccess, 1) << ' ' << Hex(&file.writeAccess, 1) << ' '
        << Field(file.bytes) << '\n';
  }
  for (const auto& [ref, key] : state.keys) {
    out << "key " << Hex(&ref, 1) << ' ' << Hex(&key.kind, 1) << ' ' << Hex(&key.tries, 1)
        << ' ' << Hex(&key.triesLeft, 1) << ' ' << Field(key.value) << '\n';
  }
  const std::string text = out.str();

  // The file holds the token's keys: the user's alone.
  platform::AtomicFile file(path);
  file.SetMode(0600);
  // The chain stops at the first failure, so Commit is not reached when the text could not be
  // written.
  return file.Open() && file.Write(text.data(), text.size()) && file.Commit();
}

}  // namespace soft
