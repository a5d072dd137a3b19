// DES and triple DES (encrypt-decrypt-encrypt) in ECB mode, with the
// pad-by-count rule of the trade-gateway packages: a last short block is
// filled with (8 - r) bytes of value (8 - r). The block cipher core and its
// weak-key test are nettle's.
//
// Functions return 0 on success and a negative code on failure, and never
// write past the capacity of the output they are given.
#pragma once

#include <nettle/des.h>

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kDesBlockSize = 8;

// Key kinds of the ECB routines: the key length each one takes.
enum DesKeyKind : int {
  kDesSingle = 1,    // single DES, 8-byte key
  kDesTwoKey = 2,    // two-key triple DES, 16-byte key (K3 = K1)
  kDesThreeKey = 3,  // three-key triple DES, 24-byte key
};

// Three DES key schedules in a row. A single-DES key uses K1 only.
struct DesKeySchedule {
  des_ctx k1;
  des_ctx k2;
  des_ctx k3;
};

// Builds the schedules from an 8-, 16- or 24-byte key after setting the
// odd-parity bit of every byte: 8 bytes give K1; 16 give K1, K2 and K3 = K1;
// 24 give K1, K2, K3. -1 for another length or when a part is one of the 16
// weak or semi-weak DES keys.
int DesSetKey(std::span<const uint8_t> key, DesKeySchedule& schedule);

// As DesSetKey, but weak and semi-weak parts are accepted. The token's
// card-key triple DES needs it: a master key or diversifier that its text
// leaves short is filled with 0xFF bytes, and a part of eight 0xFF bytes is
// the weak key FEFE...FE once its parity is set; the token and its
// administrators must still get a result under such a key. -1 only for a
// length other than 8, 16 or 24.
int DesSetKeyAllowWeak(std::span<const uint8_t> key, DesKeySchedule& schedule);

// One block under K1. Always 0.
int DesEncryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                    std::span<uint8_t, kDesBlockSize> out);
int DesDecryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                    std::span<uint8_t, kDesBlockSize> out);

// One triple-DES block: encrypt K1, decrypt K2, encrypt K3 (and the reverse
// to decrypt). Always 0.
int Des3EncryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                     std::span<uint8_t, kDesBlockSize> out);
int Des3DecryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                     std::span<uint8_t, kDesBlockSize> out);

// Encrypts every whole block of `in`, then a padded last block when bytes
// are left over, or a block of eight 0x08 bytes when none are and
// `padAlways` is set. The key holds at least the kind's key length (its
// first bytes are used). outLength gets the bytes written.
// 0; -1 for a bad kind, a short key or too small an output; -2 when
// DesSetKey refuses the key.
int desEncryptAllInECB(std::span<const uint8_t> key, std::span<const uint8_t> in,
                       std::span<uint8_t> out, size_t& outLength, int keyKind, bool padAlways);

// Decrypts `in` (a positive multiple of 8 bytes). With `strip` clear the
// output is as long as the input, padding included; with it set the last
// byte n of the plain text counts the padding bytes to drop (n = 0 keeps
// the whole block; n > 8, or padding bytes that differ from n, fail).
// 0; -1 for a bad length, kind, short key, bad padding or too small an
// output; -2 when DesSetKey refuses the key.
int desDecryptAllInECB(std::span<const uint8_t> key, std::span<const uint8_t> in,
                       std::span<uint8_t> out, size_t& outLength, int keyKind, bool strip);

// Single DES with an 8-byte key, padding only a short last block, and
// decryption that keeps the padding: the package header carries the true
// length.
int desEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, std::span<uint8_t> out,
               size_t& outLength);
int desDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, std::span<uint8_t> out,
               size_t& outLength);

// Draws an 8-byte random DES key that is none of the weak or semi-weak
// keys (parity is set later by DesSetKey). 0, or the failure of RandomBytes.
int MakeDesKey(std::span<uint8_t, kDesBlockSize> key);
