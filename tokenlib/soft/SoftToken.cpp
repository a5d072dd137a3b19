/*
 * Answers smart card commands from a token state held in memory and mirrored in one file. GetATR
 * must come first: it takes the lock and loads the state or makes a blank one. SendAndGetResp then
 * splits each APDU into a Command, which Execute passes to a handler. The handlers share state_,
 * which outlives the connection, and flags such as pinVerified_ and currentFile_, which do not, so
 * the order of commands decides what is allowed. Handlers that change state_ report success only
 * once Save has written it.
 */
#include "tokenlib/soft/SoftToken.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/CryptRandom.h"
#include "common/DesCipher.h"
#include "common/RsaCipher.h"
#include "common/RsaKeyGenerator.h"
#include "platform/ByteOrder.h"

namespace soft {

using namespace tokenlib;

namespace {

// TS 3B, T0 with eight historical bytes and no interface bytes.
constexpr uint8_t kAnswerToReset[] = {0x3B, 0x08, 'S', 'O', 'F', 'T', 'T', 'O', 'K', 'N'};

constexpr int Op(uint8_t cla, uint8_t ins) { return cla << 8 | ins; }

// Walks tag-length-value items; false when an item runs past the data.
template <typename Visit>
bool ForEachItem(std::span<const uint8_t> data, Visit visit) {
  size_t i = 0;
  while (i < data.size()) {
    // The first test makes sure a tag and a length byte are there before data[i + 1] is read, and
    // keeps the subtraction from wrapping. With 5 bytes left, a length above 3 fails. Items before
    // the broken one have already been visited, so callers must drop their results on false.
    if (data.size() - i < 2 || data.size() - i - 2 < data[i + 1]) return false;
    visit(data[i], data.subspan(i + 2, data[i + 1]));
    i += 2 + data[i + 1];
  }
  return true;
}

// The key pair the token holds in the slot `ref`; false when it holds none.
bool FindKeyPair(const SoftTokenState& state, uint8_t ref, RsaPrivateKeyBlob& pair) {
  const auto found = state.keys.find(ref);
  if (found == state.keys.end()) return false;
  const SoftTokenKey& key = found->second;
  // InstallKey leaves a slot empty and GenerateKeyPair fills it, so the size tells a slot with a
  // pair from one without; it also keeps the copy within the stored value.
  if (key.kind != kKeyRsaSlot || key.value.size() != sizeof pair) return false;
  std::memcpy(&pair, key.value.data(), sizeof pair);
  return true;
}

}  // namespace

SoftToken::SoftToken(std::string statePath) : path_(std::move(statePath)) {}

SoftToken::~SoftToken() {
  if (lockFd_ >= 0) ::close(lockFd_);
}

int SoftToken::KvxFindHIDTokens() { return 1; }

int SoftToken::GetATR(int index, std::vector<uint8_t>& atr) {
  atr.clear();
  loaded_ = false;
  if (index != 0) return 0;
  // A repeated call keeps the lock it has. flock locks belong to the open file, so opening the
  // lock file again would wait for this object's own lock. The wait has no time limit: a thread
  // must drop one connection before it calls GetATR on another with the same path.
  if (lockFd_ < 0) {
    lockFd_ = ::open((path_ + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0 || ::flock(lockFd_, LOCK_EX) != 0) return 0;
  }
  switch (LoadSoftTokenState(path_, state_)) {
    case StateLoad::kLoaded:
      break;
    case StateLoad::kMissing:
      if (!MakeBlankSoftToken(state_) || !SaveSoftTokenState(path_, state_)) return 0;
      break;
    case StateLoad::kBad:
      return 0;
  }
  loaded_ = true;
  atr.assign(std::begin(kAnswerToReset), std::end(kAnswerToReset));
  return int(atr.size());
}

int SoftToken::SendAndGetResp(int index, std::span<const uint8_t> command,
                              std::vector<uint8_t>& response) {
  response.clear();
  if (index != 0 || !loaded_) return kSwNoDiagnosis;
  if (command.size() < kApduHeaderSize) return kSwWrongLength;
  Command c{command[0], command[1], command[2], command[3], {}, 0};
  if (command.size() == kApduHeaderSize) {
    c.le = command[4] == 0 ? 256 : command[4];
  } else {
    c.data = command.subspan(kApduHeaderSize);
    // The fifth byte must count exactly the bytes after it, so a trailing expected-length byte is
    // refused too. 00 A4 04 0C 10 01 02 announces 16 bytes, carries 2 and fails.
    if (c.data.size() != command[4]) return kSwWrongLength;
  }
  return Execute(c, response);
}

int SoftToken::Execute(const Command& c, std::vector<uint8_t>& response) {
  if (c.cla != kClaIso && c.cla != kClaMaker) return kSwUnknownClass;
  switch (Op(c.cla, c.ins)) {
    case Op(kClaIso, kInsSelect):
      return Select(c);
    case Op(kClaMaker, kInsReadSerial):
      response.assign(state_.serial.begin(), state_.serial.end());
      return kSwOk;
    case Op(kClaMaker, kInsReadNumber):
      response.assign(state_.number.begin(), state_.number.end());
      return kSwOk;
    case Op(kClaMaker, kInsErase):
      return Erase();
  }
  if (!InApplication()) return kSwConditionsNotSatisfied;
  switch (Op(c.cla, c.ins)) {
    case Op(kClaIso, kInsVerify): return VerifyPin(c);
    case Op(kClaMaker, kInsChangePin): return ChangePin(c);
    case Op(kClaIso, kInsUpdateBinary): return UpdateBinary(c);
    case Op(kClaIso, kInsReadBinary): return ReadBinary(c, response);
    case Op(kClaIso, kInsGenerateKeyPair): return GenerateKeyPair(c);
    case Op(kClaMaker, kInsReadPublicKey): return c.p1 == 0x9C ? ReadPublicKey(response)
                                                               : kSwWrongParameters;
    case Op(kClaIso, kInsManageSecurityEnv): return SetSecurityEnvironment(c);
    case Op(kClaIso, kInsSecurityOperation): return SecurityOperation(c, response);
    case Op(kClaMaker, kInsDes): return Des(c, response);
    case Op(kClaMaker, kInsCreateFile): return CreateFile(c);
    case Op(kClaMaker, kInsSetApplicationId): return SetApplicationId(c);
    case Op(kClaMaker, kInsInstallKey): return InstallKey(c);
    default: return kSwUnknownInstruction;
  }
}

int SoftToken::Select(const Command& c) {
  if (c.p1 == kSelectByName) {
    // An empty id means no application. Without this test a select by name that carries no data
    // would match it, as two empty ranges are equal.
    if (state_.applicationId.empty() ||
        !std::ranges::equal(c.data, state_.applicationId)) {
      return kSwFileNotFound;
    }
    applicationSelected_ = true;
    pinVerified_ = false;
    currentFile_.reset();
    return kSwOk;
  }
  if (c.p1 != kSelectById) return kSwWrongParameters;
  if (!InApplication()) return kSwConditionsNotSatisfied;
  if (c.data.size() != 2) return kSwWrongLength;
  const uint16_t id = platform::LoadBE<uint16_t>(c.data.data());
  const auto file = state_.files.find(id);
  if (file == state_.files.end() || file->second.type != kFileTransparent) return kSwFileNotFound;
  currentFile_ = id;
  return kSwOk;
}

int SoftToken::Erase() {
  applicationSelected_ = false;
  pinVerified_ = false;
  currentFile_.reset();
  signatureSet_ = false;
  digest_.reset();
  // Must stand above the blank test: a new token has nothing to erase, yet the commands that set
  // it up need this flag. Nothing clears it while the connection lives.
  personalising_ = true;
  if (state_.IsBlank()) return kSwConditionsNotSatisfied;
  state_.applicationId.clear();
  state_.files.clear();
  state_.keys.clear();
  return Save();
}

int SoftToken::CheckPin(uint8_t ref, std::span<const uint8_t> pin) {
  const auto found = state_.keys.find(ref);
  if (found == state_.keys.end() || found->second.kind != kKeyPin) return kSwDataNotFound;
  SoftTokenKey& key = found->second;
  // Tested before the count goes down, which would otherwise wrap from 0 to 255.
  if (key.triesLeft == 0) return kSwPinBlocked;
  // The try is counted on disk before the PIN is compared, as a card does:
  // a token that cannot record a wrong try answers no PIN, right or wrong,
  // so a full disk does not lift the limit on guesses.
  --key.triesLeft;
  if (const int rc = Save(); rc != kSwOk) {
    // The file still holds the old count, so memory goes back to it. The PIN has not been compared
    // yet, so the status tells nothing about it.
    ++key.triesLeft;
    return rc;
  }
  if (!std::ranges::equal(pin, key.value)) {
    // The tries left go into the low digit: from five tries, a wrong PIN leaves 4 and answers
    // 63C4. The last one answers kSwPinBlocked at once, not 63C0.
    return key.triesLeft == 0 ? kSwPinBlocked : kSwWrongPin | key.triesLeft;
  }
  key.triesLeft = key.tries;
  return Save();
}

int SoftToken::VerifyPin(const Command& c) {
  if (c.data.size() != kPinFieldSize) return kSwWrongLength;
  const int rc = CheckPin(c.p2, c.data);
  if (rc == kSwOk) pinVerified_ = true;
  return rc;
}

int SoftToken::ChangePin(const Command& c) {
  if (c.data.size() != 2 * kPinFieldSize) return kSwWrongLength;
  // The data is the old PIN followed by the new one. Going through CheckPin makes a wrong old PIN
  // cost a try, and proves that the entry written below exists.
  if (const int rc = CheckPin(c.p2, c.data.first(kPinFieldSize)); rc != kSwOk) return rc;
  const auto newPin = c.data.subspan(kPinFieldSize);
  state_.keys[c.p2].value.assign(newPin.begin(), newPin.end());
  return Save();
}

bool SoftToken::Allows(uint8_t access) const {
  return personalising_ || access == kAccessAlways || (access == kAccessPin && pinVerified_);
}

int SoftToken::UpdateBinary(const Command& c) {
  if (!currentFile_) return kSwNoCurrentFile;
  // currentFile_ is only set to an id that is in the map, and Erase resets it before clearing the
  // files, so this lookup does not create an entry.
  SoftTokenFile& file = state_.files[*currentFile_];
  if (!Allows(file.writeAccess)) return kSwSecurityNotSatisfied;
  if (c.p1 & 0x80) return kSwWrongParameters;  // no short file identifiers
  const size_t offset = size_t(c.p1 << 8 | c.p2);
  if (offset > file.bytes.size()) return kSwOffsetOutside;
  // The offset test above keeps this subtraction from wrapping. A write never makes the file grow:
  // in one of 8192 bytes, offset 8190 has room for 2, so 4 are refused whole.
  if (c.data.size() > file.bytes.size() - offset) return kSwWrongLength;
  std::ranges::copy(c.data, file.bytes.begin() + ptrdiff_t(offset));
  return Save();
}

int SoftToken::ReadBinary(const Command& c, std::vector<uint8_t>& response) {
  if (!currentFile_) return kSwNoCurrentFile;
  const SoftTokenFile& file = state_.files[*currentFile_];
  if (!Allows(file.readAccess)) return kSwSecurityNotSatisfied;
  if (c.p1 & 0x80) return kSwWrongParameters;
  if (!c.data.empty()) return kSwWrongLength;
  const size_t offset = size_t(c.p1 << 8 | c.p2);
  if (offset >= file.bytes.size()) return kSwOffsetOutside;
  // A read that runs past the end is cut short and still succeeds: 256 bytes asked at offset 8190
  // of 8192 give 2, so callers must look at the length.
  const size_t count = std::min(c.le, file.bytes.size() - offset);
  response.assign(file.bytes.begin() + ptrdiff_t(offset),
                  file.bytes.begin() + ptrdiff_t(offset + count));
  return kSwOk;
}

int SoftToken::GenerateKeyPair(const Command& c) {
  if (!pinVerified_) return kSwSecurityNotSatisfied;
  const auto found = state_.keys.find(c.p2);
  if (found == state_.keys.end() || found->second.kind != kKeyRsaSlot) return kSwDataNotFound;
  const uint8_t bits1024[] = {0x04, 0x00};
  if (!std::ranges::equal(c.data, bits1024)) return kSwWrongData;
  RsaPrivateKeyBlob pair;
  if (GenerateRsaKeyPair(pair) != 0) return kSwMemoryFailure;
  const auto* bytes = reinterpret_cast<const uint8_t*>(&pair);
  // The struct's raw bytes are what the state file stores, so a change to its layout can make
  // saved pairs unusable. A pair already in the slot is replaced.
  found->second.value.assign(bytes, bytes + sizeof pair);
  return Save();
}

int SoftToken::ReadPublicKey(std::vector<uint8_t>& response) {
  RsaPrivateKeyBlob pair;
  if (!FindKeyPair(state_, kSignKeyRef, pair)) return kSwDataNotFound;
  const RsaPublicKeyBlob& key = pair.publicKey;
  // The clamp keeps the exponent within bytes 4 to 7, where it is right-aligned: 01 00 01 has
  // length 3, starts at byte 5 and leaves byte 4 zero.
  const size_t exponentLength = size_t(std::clamp(key.exponentLength, 1, 4));
  response.assign(kPublicKeyAnswerSize, 0);
  response[0] = kSignKeyRef;
  response[1] = 0x04;  // 1024 bits
  response[3] = uint8_t(exponentLength);
  std::memcpy(&response[8 - exponentLength], key.exponent, exponentLength);
  std::reverse_copy(key.modulus, key.modulus + kPublicKeyModulusSize,
                    response.begin() + kPublicKeyModulusOffset);
  return kSwOk;
}

int SoftToken::SetSecurityEnvironment(const Command& c) {
  if (c.p1 != 0x81 || c.p2 != 0xB6) return kSwWrongParameters;
  // No byte equals -1, so a tag that is missing or not one byte long fails the comparison below.
  // Tags may come in any order, and the last of a repeated one counts.
  int keyRef = -1, algorithm = -1;
  const bool wellFormed = ForEachItem(c.data, [&](uint8_t tag, std::span<const uint8_t> value) {
    if (value.size() != 1) return;
    if (tag == 0x84) keyRef = value[0];
    if (tag == 0x80) algorithm = value[0];
  });
  if (!wellFormed || keyRef != kSignKeyRef || algorithm != kSignAlgorithm) return kSwWrongData;
  signatureSet_ = true;
  return kSwOk;
}

int SoftToken::SecurityOperation(const Command& c, std::vector<uint8_t>& response) {
  const uint16_t operation = uint16_t(c.p1 << 8 | c.p2);
  if (operation == kPsoHash) {
    if (c.data.size() != 2 + kDigestSize || c.data[0] != 0x90 || c.data[1] != kDigestSize) {
      return kSwWrongData;
    }
    digest_.emplace();
    std::ranges::copy(c.data.subspan(2), digest_->begin());
    return kSwOk;
  }
  if (operation != kPsoComputeSignature) return kSwWrongParameters;
  if (!pinVerified_) return kSwSecurityNotSatisfied;
  if (!signatureSet_ || !digest_) return kSwConditionsNotSatisfied;
  RsaPrivateKeyBlob pair;
  if (!FindKeyPair(state_, kSignKeyRef, pair)) return kSwDataNotFound;
  response.resize(kRsaSignatureSize);
  const int rc = rsaSignDigest(pair, *digest_, response);
  // One digest serves one attempt to sign, successful or not; the next needs a new hash command.
  // The signature environment stays set.
  digest_.reset();
  if (rc != 0) {
    response.clear();
    return kSwNoDiagnosis;
  }
  return kSwOk;
}

int SoftToken::Des(const Command& c, std::vector<uint8_t>& response) {
  if (c.p1 != kDesEncrypt && c.p1 != kDesDecrypt) return kSwWrongParameters;
  if (!pinVerified_) return kSwSecurityNotSatisfied;
  const auto found = state_.keys.find(c.p2);
  if (found == state_.keys.end() || found->second.kind != kKeyTripleDes) return kSwDataNotFound;
  // This also makes each block span below lie within the data, since those are built from bare
  // pointers without a check. Empty data passes and gives an empty answer.
  if (c.data.size() % kDesBlockSize != 0) return kSwWrongLength;
  DesKeySchedule schedule;
  if (DesSetKeyAllowWeak(found->second.value, schedule) != 0) return kSwDataNotFound;
  response.resize(c.data.size());
  for (size_t i = 0; i < c.data.size(); i += kDesBlockSize) {
    const std::span<const uint8_t, kDesBlockSize> in(c.data.data() + i, kDesBlockSize);
    const std::span<uint8_t, kDesBlockSize> out(response.data() + i, kDesBlockSize);
    if (c.p1 == kDesEncrypt) {
      Des3EncryptBlock(schedule, in, out);
    } else {
      Des3DecryptBlock(schedule, in, out);
    }
  }
  return kSwOk;
}

int SoftToken::CreateFile(const Command& c) {
  if (!personalising_) return kSwConditionsNotSatisfied;
  if (c.data.size() != kCreateFileDataSize) return kSwWrongLength;
  const auto& d = c.data;
  // The data is id (2 bytes), type, size (2 bytes), read access and write access: 00 09 01 00 08
  // 00 00 is file 0009 of type 01 with size 8. The size counts only for a transparent file.
  const uint16_t id = platform::LoadBE<uint16_t>(d.data());
  const uint8_t type = d[2];
  if (type != kFileApplication && type != kFileKeys && type != kFileTransparent &&
      type != kFilePublicKey && type != kFilePrivateKey) {
    return kSwWrongData;
  }
  SoftTokenFile file{type, d[5], d[6], {}};
  if (type == kFileTransparent) file.bytes.assign(platform::LoadBE<uint16_t>(d.data() + 3), 0);
  // An id in use keeps its file, whereas InstallKey overwrites a key of the same reference.
  if (!state_.files.emplace(id, std::move(file)).second) return kSwFileExists;
  if (type == kFileTransparent) currentFile_ = id;
  return Save();
}

int SoftToken::SetApplicationId(const Command& c) {
  if (!personalising_) return kSwConditionsNotSatisfied;
  if (c.data.size() != kApplicationIdSize) return kSwWrongLength;
  const bool hasFolder = std::ranges::any_of(
      state_.files, [](const auto& entry) { return entry.second.type == kFileApplication; });
  if (!hasFolder) return kSwConditionsNotSatisfied;
  state_.applicationId.assign(c.data.begin(), c.data.end());
  return Save();
}

int SoftToken::InstallKey(const Command& c) {
  if (!personalising_) return kSwConditionsNotSatisfied;
  const bool hasKeyFile = std::ranges::any_of(
      state_.files, [](const auto& entry) { return entry.second.type == kFileKeys; });
  if (!hasKeyFile) return kSwConditionsNotSatisfied;
  std::span<const uint8_t> attributes, value;
  if (!ForEachItem(c.data, [&](uint8_t tag, std::span<const uint8_t> item) {
        if (tag == kTagKeyAttributes) attributes = item;
        if (tag == kTagKeyValue) value = item;
      }) ||
      attributes.size() != kKeyAttributesSize) {
    return kSwWrongData;
  }
  // Attribute bytes 0, 1 and 4 are the reference, the kind and the tries; a new PIN starts with
  // all its tries left.
  SoftTokenKey key{attributes[1], attributes[4], attributes[4], {value.begin(), value.end()}};
  switch (key.kind) {
    case kKeyPin:
      if (value.size() != kPinFieldSize || key.tries == 0) return kSwWrongData;
      break;
    case kKeyRsaSlot:
      if (!value.empty()) return kSwWrongData;
      break;
    case kKeyTripleDes:
    case kKeySecret:
      // A key sent without its value is drawn by the token.
      if (value.empty()) {
        // The drawn key goes only into the state; the command returns no data, so the caller does
        // not learn it from the answer.
        key.value.resize(kCardKeySize);
        if (RandomBytes(key.value) != 0) return kSwMemoryFailure;
      }
      if (key.value.size() != kCardKeySize) return kSwWrongData;
      break;
    default:
      return kSwWrongData;
  }
  state_.keys[attributes[0]] = std::move(key);
  return Save();
}

int SoftToken::Save() {
  return SaveSoftTokenState(path_, state_) ? kSwOk : kSwMemoryFailure;
}

}  // namespace soft
