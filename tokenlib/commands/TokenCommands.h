// The commands the token library sends and the software token answers:
// instruction bytes, the token's object references, the status words, the
// command builders, and the personalisation script with the record forms
// its commands carry. Byte values are the commands' own; "n" is the Lc
// byte.
//
//   SELECT application      00 A4 04 0C 10 <application identifier>
//   read serial             80 F6 00 00 00                  -> 8 bytes
//   erase                   80 E4 00 00 02 3F 00
//   VERIFY PIN              00 20 00 81 08 <PIN field>
//   SELECT data file        00 A4 00 0C 02 00 02
//   UPDATE BINARY           00 D6 <offset hi> <offset lo> n <n bytes>
//   READ BINARY             00 B0 <offset hi> <offset lo> <Le>
//   GENERATE KEY PAIR       00 46 00 82 02 04 00            (1024 bits)
//   read public key         80 F0 9C 00 01 02               -> public key answer
//   CHANGE PIN              80 24 20 81 10 <old PIN field> <new PIN field>
//   MSE SET (signature)     00 22 81 B6 06 84 01 82 80 01 12
//   PSO HASH                00 2A 90 A0 16 90 14 <SHA-1 digest>
//   PSO COMPUTE SIGNATURE   00 2A 9E 9A 00                  -> 128 bytes
//   DES encrypt / decrypt   80 F8 00|01 83 n <n bytes>      -> n bytes
//   read token number       80 C4 00 00 08                  -> 8 bytes
//
// A PIN field is 8 bytes: the PIN's characters, then zero bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace tokenlib {

using Apdu = std::vector<uint8_t>;

inline constexpr size_t kApduHeaderSize = 5;  // CLA INS P1 P2 and Lc (or Le)
inline constexpr size_t kPinFieldSize = 8;
inline constexpr size_t kApplicationIdSize = 16;
using PinField = std::array<uint8_t, kPinFieldSize>;

// Status words as a connection reports them; 90 00 is 0.
enum TokenStatus : int {
  kSwOk = 0,
  kSwWrongPin = 0x63C0,  // low nibble: tries left
  kSwMemoryFailure = 0x6581,
  kSwWrongLength = 0x6700,
  kSwSecurityNotSatisfied = 0x6982,
  kSwPinBlocked = 0x6983,
  kSwConditionsNotSatisfied = 0x6985,
  kSwNoCurrentFile = 0x6986,
  kSwWrongData = 0x6A80,
  kSwFileNotFound = 0x6A82,
  kSwWrongParameters = 0x6A86,
  kSwDataNotFound = 0x6A88,
  kSwFileExists = 0x6A89,
  kSwOffsetOutside = 0x6B00,
  kSwUnknownInstruction = 0x6D00,
  kSwUnknownClass = 0x6E00,
  kSwNoDiagnosis = 0x6F00,
};

// Class bytes: ISO commands and the token maker's own.
inline constexpr uint8_t kClaIso = 0x00;
inline constexpr uint8_t kClaMaker = 0x80;

// Instruction bytes.
inline constexpr uint8_t kInsSelect = 0xA4;
inline constexpr uint8_t kInsVerify = 0x20;
inline constexpr uint8_t kInsUpdateBinary = 0xD6;
inline constexpr uint8_t kInsReadBinary = 0xB0;
inline constexpr uint8_t kInsGenerateKeyPair = 0x46;
inline constexpr uint8_t kInsManageSecurityEnv = 0x22;
inline constexpr uint8_t kInsSecurityOperation = 0x2A;
inline constexpr uint8_t kInsReadSerial = 0xF6;
inline constexpr uint8_t kInsErase = 0xE4;
inline constexpr uint8_t kInsReadPublicKey = 0xF0;
inline constexpr uint8_t kInsChangePin = 0x24;
inline constexpr uint8_t kInsDes = 0xF8;
inline constexpr uint8_t kInsReadNumber = 0xC4;
inline constexpr uint8_t kInsCreateFile = 0xE0;
inline constexpr uint8_t kInsSetApplicationId = 0x52;
inline constexpr uint8_t kInsInstallKey = 0xF4;

// SELECT P1: by application identifier, by file identifier.
inline constexpr uint8_t kSelectByName = 0x04;
inline constexpr uint8_t kSelectById = 0x00;
// P1-P2 of the two security operations.
inline constexpr uint16_t kPsoHash = 0x90A0;
inline constexpr uint16_t kPsoComputeSignature = 0x9E9A;
// P1 of the DES command.
inline constexpr uint8_t kDesEncrypt = 0x00;
inline constexpr uint8_t kDesDecrypt = 0x01;

// Objects of the application.
inline constexpr uint8_t kPinRef = 0x81;      // the PIN, 8 bytes
inline constexpr uint8_t kSignKeyRef = 0x82;  // the RSA key pair
inline constexpr uint8_t kCardKeyRef = 0x83;  // the two-key triple-DES card key
inline constexpr uint8_t kSignAlgorithm = 0x12;
inline constexpr uint16_t kDataFileId = 0x0002;
inline constexpr size_t kCardKeySize = 16;
inline constexpr size_t kDigestSize = 20;
inline constexpr size_t kSerialSize = 8;

// The answer to "read public key":
//   0    1    key reference 82
//   1    2    modulus length in bits, big-endian (0400)
//   3    1    public exponent length, 1 to 4
//   4    4    public exponent, big-endian, right-aligned
//   8    10   zero
//   18   128  modulus, least significant byte first
inline constexpr size_t kPublicKeyModulusOffset = 18;
inline constexpr size_t kPublicKeyModulusSize = 128;
inline constexpr size_t kPublicKeyAnswerSize = kPublicKeyModulusOffset + kPublicKeyModulusSize;

// Personalisation records, carried by the token maker's commands:
//
//   create file  80 E0 00 00 07 <file id hi> <lo> <type> <size hi> <lo>
//                <read access> <write access>
//     type: 38 application folder, 08 key file, 01 transparent file,
//           09 public-key file, 0A private-key file.
//     access: 00 always, 81 after the PIN was verified, FF never.
//     A new transparent file becomes the current file.
//   set application identifier  80 52 00 00 10 <identifier>; names the
//                application folder just created.
//   install key  80 F4 00 00 n, then tag-length-value items:
//     C1 0C  attributes: reference, kind (01 PIN, 02 triple-DES key,
//            03 RSA key-pair slot, 04 other secret key), use access,
//            change access, number of tries (PINs), 7 zero bytes
//     C3 01  version
//     C2 L   value: 8 bytes for a PIN, 16 for a key; none for the RSA slot,
//            none for a secret key the token draws itself
//   The install of the card key is 40 bytes long and begins
//   80 F4 00 00 23 C1 0C 83; bytes 24 to 39 are its value.
enum TokenFileType : uint8_t {
  kFileApplication = 0x38,
  kFileKeys = 0x08,
  kFileTransparent = 0x01,
  kFilePublicKey = 0x09,
  kFilePrivateKey = 0x0A,
};
inline constexpr uint8_t kAccessAlways = 0x00;
inline constexpr uint8_t kAccessPin = kPinRef;
inline constexpr uint8_t kAccessNever = 0xFF;

enum TokenKeyKind : uint8_t {
  kKeyPin = 0x01,
  kKeyTripleDes = 0x02,
  kKeyRsaSlot = 0x03,
  kKeySecret = 0x04,
};
inline constexpr uint8_t kTagKeyAttributes = 0xC1;
inline constexpr uint8_t kTagKeyValue = 0xC2;
inline constexpr uint8_t kTagKeyVersion = 0xC3;
inline constexpr size_t kKeyAttributesSize = 12;
inline constexpr size_t kCreateFileDataSize = 7;

inline constexpr std::array<uint8_t, 8> kCardKeyInstallHead = {0x80, 0xF4, 0x00, 0x00,
                                                               0x23, 0xC1, 0x0C, 0x83};
inline constexpr size_t kCardKeyValueOffset = 24;

// The application identifier of the token application.
extern const std::array<uint8_t, kApplicationIdSize> kApplicationId;

// The PIN's first 8 characters, zero bytes after a shorter one.
PinField MakePinField(const char* pin);

Apdu SelectApplicationCommand();
Apdu ReadSerialCommand();
Apdu EraseCommand();
Apdu VerifyPinCommand(const PinField& pin);
Apdu SelectDataFileCommand();
// Offsets are 15 bits; the caller keeps data to 255 bytes.
Apdu UpdateBinaryCommand(uint16_t offset, std::span<const uint8_t> data);
Apdu ReadBinaryCommand(uint16_t offset, uint8_t le);
Apdu GenerateKeyPairCommand();
Apdu ReadPublicKeyCommand();
Apdu ChangePinCommand(const PinField& oldPin, const PinField& newPin);
Apdu MseSetSignatureCommand();
Apdu PsoHashCommand(std::span<const uint8_t, kDigestSize> digest);
Apdu PsoComputeSignatureCommand();
Apdu DesCommand(uint8_t direction, std::span<const uint8_t> data);
Apdu ReadNumberCommand();

// The personalisation script in its stored form: sixteen commands one
// after another, each its 4 header bytes, its Lc byte and Lc data bytes,
// then a header with Lc 0 that ends it. It creates the application and its
// files, installs `pin` as the PIN, the card key (all zero here, replaced
// before it is sent) and the other keys, and writes the token information
// file.
std::vector<uint8_t> PersonalisationScript(const PinField& pin);

}  // namespace tokenlib
