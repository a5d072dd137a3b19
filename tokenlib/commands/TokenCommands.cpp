/*
 * Builds the token's commands as plain byte strings and sends nothing itself. The command builders
 * go through Command, which derives the Lc byte from the data, or through Expecting, which ends
 * the header with Le instead. PersonalisationScript joins the output of the same builders,
 * together with CreateFile and InstallKey, into one long string. Order matters there, since UPDATE
 * BINARY names no file and writes to the current one.
 */
#include "tokenlib/commands/TokenCommands.h"

#include <cassert>
#include <cstring>

namespace tokenlib {

// A proprietary identifier (first nibble F): "HOLLISTOKEN", then a version.
const std::array<uint8_t, kApplicationIdSize> kApplicationId = {
    0xF0, 'H', 'O', 'L', 'L', 'I', 'S', 'T', 'O', 'K', 'E', 'N', 0x00, 0x00, 0x00, 0x01};

namespace {

Apdu Command(uint8_t cla, uint8_t ins, uint8_t p1, uint8_t p2, std::span<const uint8_t> data) {
  // Lc is one byte: 256 data bytes would be announced as 0, and in a script that reads as the end.
  assert(data.size() <= 255);
  Apdu apdu = {cla, ins, p1, p2, uint8_t(data.size())};
  apdu.insert(apdu.end(), data.begin(), data.end());
  return apdu;
}

// A C++20 span cannot be made from a braced list, hence this overload. The list outlives the call,
// and its bytes are copied into the result.
Apdu Command(uint8_t cla, uint8_t ins, uint8_t p1, uint8_t p2,
             std::initializer_list<uint8_t> data) {
  return Command(cla, ins, p1, p2, std::span<const uint8_t>(data.begin(), data.size()));
}

// A command with no data and the Le byte in place of Lc.
Apdu Expecting(uint8_t cla, uint8_t ins, uint8_t p1, uint8_t p2, uint8_t le) {
  return {cla, ins, p1, p2, le};
}

void Append(std::vector<uint8_t>& script, const Apdu& command) {
  script.insert(script.end(), command.begin(), command.end());
}

Apdu CreateFile(uint16_t id, TokenFileType type, uint16_t size, uint8_t readAccess,
                uint8_t writeAccess) {
  return Command(kClaMaker, kInsCreateFile, 0, 0,
                 {uint8_t(id >> 8), uint8_t(id), type, uint8_t(size >> 8), uint8_t(size),
                  readAccess, writeAccess});
}

// The layout must stay in step with kCardKeyInstallHead and kCardKeyValueOffset. For a 16-byte key
// the data is 14 attribute bytes, 3 of version, 2 of value tag and length, then the key: 35 bytes,
// so Lc is 0x23 and the value starts at 5 + 19 = 24.
Apdu InstallKey(uint8_t ref, TokenKeyKind kind, uint8_t useAccess, uint8_t tries,
                std::span<const uint8_t> value) {
  std::vector<uint8_t> data = {kTagKeyAttributes, kKeyAttributesSize, ref, kind, useAccess,
                               kAccessNever, tries};
  // Seven bytes are present so far; growing to 2 + 12 = 14 appends the seven zero bytes that close
  // the attributes.
  data.resize(2 + kKeyAttributesSize, 0);
  data.insert(data.end(), {kTagKeyVersion, 1, 0x01, kTagKeyValue, uint8_t(value.size())});
  data.insert(data.end(), value.begin(), value.end());
  return Command(kClaMaker, kInsInstallKey, 0, 0, data);
}

constexpr uint8_t kPinTries = 5;
// The other keys of the application, drawn by the token itself and not used
// by this library: external and internal authentication, PIN unblocking,
// line protection.
constexpr uint8_t kOtherKeyRefs[] = {0x84, 0x85, 0x86, 0x87};

constexpr char kTokenLabel[] = "HOLLIS TOKEN";
constexpr uint8_t kTokenFormat[] = {0x01, 0x00};
constexpr uint16_t kInfoFileId = 0x0001;
constexpr uint16_t kInfoFileSize = 64;
constexpr uint16_t kInfoFormatOffset = 32;
constexpr uint16_t kDataFileSize = 8192;

}  // namespace

PinField MakePinField(const char* pin) {
  PinField field{};
  // An 8-character PIN fills the field and leaves no terminator; the zeros after a shorter one
  // come from the initialisation above.
  std::memcpy(field.data(), pin, strnlen(pin, kPinFieldSize));
  return field;
}

Apdu SelectApplicationCommand() {
  return Command(kClaIso, kInsSelect, kSelectByName, 0x0C, kApplicationId);
}

Apdu ReadSerialCommand() { return Expecting(kClaMaker, kInsReadSerial, 0, 0, 0); }

Apdu EraseCommand() { return Command(kClaMaker, kInsErase, 0, 0, {0x3F, 0x00}); }

Apdu VerifyPinCommand(const PinField& pin) {
  return Command(kClaIso, kInsVerify, 0, kPinRef, pin);
}

Apdu SelectDataFileCommand() {
  return Command(kClaIso, kInsSelect, kSelectById, 0x0C,
                 {uint8_t(kDataFileId >> 8), uint8_t(kDataFileId)});
}

Apdu UpdateBinaryCommand(uint16_t offset, std::span<const uint8_t> data) {
  // In ISO 7816-4 a set top bit in P1 announces a short file identifier, not an offset. Offset
  // 0x0120 becomes P1 01, P2 20.
  assert(offset <= 0x7FFF);
  return Command(kClaIso, kInsUpdateBinary, uint8_t(offset >> 8), uint8_t(offset), data);
}

Apdu ReadBinaryCommand(uint16_t offset, uint8_t le) {
  assert(offset <= 0x7FFF);
  return Expecting(kClaIso, kInsReadBinary, uint8_t(offset >> 8), uint8_t(offset), le);
}

Apdu GenerateKeyPairCommand() {
  return Command(kClaIso, kInsGenerateKeyPair, 0, kSignKeyRef, {0x04, 0x00});
}

Apdu ReadPublicKeyCommand() { return Command(kClaMaker, kInsReadPublicKey, 0x9C, 0, {0x02}); }

Apdu ChangePinCommand(const PinField& oldPin, const PinField& newPin) {
  uint8_t data[2 * kPinFieldSize];
  std::memcpy(data, oldPin.data(), kPinFieldSize);
  std::memcpy(data + kPinFieldSize, newPin.data(), kPinFieldSize);
  return Command(kClaMaker, kInsChangePin, 0x20, kPinRef, data);
}

Apdu MseSetSignatureCommand() {
  return Command(kClaIso, kInsManageSecurityEnv, 0x81, 0xB6,
                 {0x84, 0x01, kSignKeyRef, 0x80, 0x01, kSignAlgorithm});
}

Apdu PsoHashCommand(std::span<const uint8_t, kDigestSize> digest) {
  std::vector<uint8_t> data = {0x90, uint8_t(kDigestSize)};
  data.insert(data.end(), digest.begin(), digest.end());
  return Command(kClaIso, kInsSecurityOperation, kPsoHash >> 8, kPsoHash & 0xFF, data);
}

Apdu PsoComputeSignatureCommand() {
  // As a short Le, 0 asks for up to 256 bytes, which covers the 128-byte signature.
  return Expecting(kClaIso, kInsSecurityOperation, kPsoComputeSignature >> 8,
                   kPsoComputeSignature & 0xFF, 0);
}

Apdu DesCommand(uint8_t direction, std::span<const uint8_t> data) {
  return Command(kClaMaker, kInsDes, direction, kCardKeyRef, data);
}

Apdu ReadNumberCommand() { return Expecting(kClaMaker, kInsReadNumber, 0, 0, 8); }

std::vector<uint8_t> PersonalisationScript(const PinField& pin) {
  const uint8_t zeroKey[kCardKeySize] = {};
  // The size less one drops the string's terminator, leaving 12 bytes.
  const auto label = std::span(reinterpret_cast<const uint8_t*>(kTokenLabel),
                               sizeof kTokenLabel - 1);
  std::vector<uint8_t> script;
  Append(script, CreateFile(0x3F01, kFileApplication, 0, kAccessAlways, kAccessNever));
  Append(script, Command(kClaMaker, kInsSetApplicationId, 0, 0, kApplicationId));
  Append(script, CreateFile(0x0000, kFileKeys, 0, kAccessNever, kAccessNever));
  Append(script, InstallKey(kPinRef, kKeyPin, kAccessAlways, kPinTries, pin));
  Append(script, InstallKey(kCardKeyRef, kKeyTripleDes, kAccessPin, 0, zeroKey));
  Append(script, InstallKey(kSignKeyRef, kKeyRsaSlot, kAccessPin, 0, {}));
  // An empty value still produces the value tag with length 0, so the data is 19 bytes and Lc is
  // not 0.
  for (uint8_t ref : kOtherKeyRefs) Append(script, InstallKey(ref, kKeySecret, kAccessNever, 0, {}));
  Append(script, CreateFile(kInfoFileId, kFileTransparent, kInfoFileSize, kAccessAlways,
                            kAccessNever));
  // Both updates must come before the data file is created, because that file then becomes the
  // current one. The label takes bytes 0 to 11 and the format bytes 32 and 33 of the 64.
  Append(script, UpdateBinaryCommand(0, label));
  Append(script, UpdateBinaryCommand(kInfoFormatOffset, kTokenFormat));
  Append(script, CreateFile(kDataFileId, kFileTransparent, kDataFileSize, kAccessPin, kAccessPin));
  Append(script, CreateFile(0x0003, kFilePublicKey, 0, kAccessAlways, kAccessNever));
  Append(script, CreateFile(0x0004, kFilePrivateKey, 0, kAccessNever, kAccessNever));
  // A reader can stop at this header because each command above carries data, so its Lc is at
  // least 1.
  script.insert(script.end(), {0, 0, 0, 0, 0});
  return script;
}

}  // namespace tokenlib
