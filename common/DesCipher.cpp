/*
 * Encrypts and decrypts with DES and triple DES in ECB mode on top of nettle, and makes random DES
 * keys. The block routines work on a schedule that DesSetKey or DesSetKeyAllowWeak must have
 * filled before; the whole-buffer routines build their own on each call and handle the padding.
 * Both end in the same two helpers, where a flag picks one pass or three. Zero means success
 * throughout.
 */
#include "common/DesCipher.h"

#include <cstring>

#include "common/CryptRandom.h"

namespace {

// Key length of a kind of the ECB routines, 0 for an unknown kind.
size_t KeyLengthOfKind(int keyKind) {
  switch (keyKind) {
    case kDesSingle: return 8;
    case kDesTwoKey: return 16;
    case kDesThreeKey: return 24;
    default: return 0;
  }
}

// nettle's des_set_key ignores the parity bits and returns 0 for the weak
// and semi-weak keys; the schedule it builds is usable either way.
bool SetPart(des_ctx& ctx, const uint8_t* part, bool allowWeak) {
  uint8_t fixed[DES_KEY_SIZE];
  des_fix_parity(DES_KEY_SIZE, fixed, part);
  // des_set_key must stay the left operand: with allowWeak first, a weak key would skip the call
  // and leave the schedule unbuilt.
  return des_set_key(&ctx, fixed) != 0 || allowWeak;
}

// The key size alone picks the layout. An 8-byte key fills k1 only, so its schedule does not serve
// the triple routines. After -1 the schedule may be partly overwritten, as when k1 was taken and
// k2 refused.
int SetKey(std::span<const uint8_t> key, DesKeySchedule& schedule, bool allowWeak) {
  if (key.data() == nullptr) return -1;
  const uint8_t* k = key.data();
  switch (key.size()) {
    case 8:
      return SetPart(schedule.k1, k, allowWeak) ? 0 : -1;
    case 16:
      if (!SetPart(schedule.k1, k, allowWeak) || !SetPart(schedule.k2, k + 8, allowWeak)) {
        return -1;
      }
      // Two-key triple DES: the third pass uses the first key again.
      schedule.k3 = schedule.k1;
      return 0;
    case 24:
      return SetPart(schedule.k1, k, allowWeak) && SetPart(schedule.k2, k + 8, allowWeak) &&
                     SetPart(schedule.k3, k + 16, allowWeak)
                 ? 0
                 : -1;
    default:
      return -1;
  }
}

// ECB over whole blocks, src and dst may be the same buffer.
void EncryptBlocks(const DesKeySchedule& s, bool triple, const uint8_t* src, uint8_t* dst,
                   size_t length) {
  // Encrypt, decrypt, encrypt. Only the first pass reads src; the others work in place on dst.
  // `length` must be a multiple of 8.
  des_encrypt(&s.k1, length, dst, src);
  if (!triple) return;
  des_decrypt(&s.k2, length, dst, dst);
  des_encrypt(&s.k3, length, dst, dst);
}

void DecryptBlocks(const DesKeySchedule& s, bool triple, const uint8_t* src, uint8_t* dst,
                   size_t length) {
  if (triple) {
    des_decrypt(&s.k3, length, dst, src);
    des_encrypt(&s.k2, length, dst, dst);
    // The last pass must go on from the intermediate result; in single mode it still reads the
    // input.
    src = dst;
  }
  des_decrypt(&s.k1, length, dst, src);
}

// Key checks shared by the two ECB routines: -1 for a bad kind or a short
// key, -2 for a refused key.
int PrepareKey(std::span<const uint8_t> key, int keyKind, DesKeySchedule& schedule) {
  // A longer key is cut to what the kind needs: 24 bytes with kDesTwoKey use the first 16. The
  // size check has to precede first(), which requires that many bytes.
  const size_t keyLength = KeyLengthOfKind(keyKind);
  if (keyLength == 0 || key.data() == nullptr || key.size() < keyLength) return -1;
  return DesSetKey(key.first(keyLength), schedule) == 0 ? 0 : -2;
}

}  // namespace

int DesSetKey(std::span<const uint8_t> key, DesKeySchedule& schedule) {
  return SetKey(key, schedule, false);
}

int DesSetKeyAllowWeak(std::span<const uint8_t> key, DesKeySchedule& schedule) {
  return SetKey(key, schedule, true);
}

int DesEncryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                    std::span<uint8_t, kDesBlockSize> out) {
  EncryptBlocks(schedule, false, in.data(), out.data(), kDesBlockSize);
  return 0;
}

int DesDecryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                    std::span<uint8_t, kDesBlockSize> out) {
  DecryptBlocks(schedule, false, in.data(), out.data(), kDesBlockSize);
  return 0;
}

int Des3EncryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                     std::span<uint8_t, kDesBlockSize> out) {
  EncryptBlocks(schedule, true, in.data(), out.data(), kDesBlockSize);
  return 0;
}

int Des3DecryptBlock(const DesKeySchedule& schedule, std::span<const uint8_t, kDesBlockSize> in,
                     std::span<uint8_t, kDesBlockSize> out) {
  DecryptBlocks(schedule, true, in.data(), out.data(), kDesBlockSize);
  return 0;
}

// Pads with bytes that hold the pad length. 10 bytes give whole = 8, rest = 2 and 16 bytes out,
// ending in six bytes of 6. 16 bytes stay 16, or become 24 with padAlways, the added block being
// eight bytes of 8. Nothing is written to `out` before its size is checked.
int desEncryptAllInECB(std::span<const uint8_t> key, std::span<const uint8_t> in,
                       std::span<uint8_t> out, size_t& outLength, int keyKind, bool padAlways) {
  outLength = 0;
  DesKeySchedule schedule;
  if (const int rc = PrepareKey(key, keyKind, schedule); rc != 0) return rc;
  const bool triple = keyKind != kDesSingle;

  const size_t whole = in.size() / kDesBlockSize * kDesBlockSize;
  const size_t rest = in.size() - whole;
  const bool lastBlock = rest > 0 || padAlways;
  const size_t total = whole + (lastBlock ? kDesBlockSize : 0);
  if (out.size() < total || (total > 0 && out.data() == nullptr)) return -1;

  // The tail is copied before the whole blocks are written, so `in` and
  // `out` may be the same buffer.
  uint8_t last[kDesBlockSize];
  std::memset(last, int(kDesBlockSize - rest), sizeof last);
  if (rest > 0) std::memcpy(last, in.data() + whole, rest);
  if (whole > 0) EncryptBlocks(schedule, triple, in.data(), out.data(), whole);
  if (lastBlock) EncryptBlocks(schedule, triple, last, out.data() + whole, kDesBlockSize);
  outLength = total;
  return 0;
}

// With strip, 16 bytes whose last block ends in six bytes of 6 give head = 8, kept = 2 and 10
// bytes out, and `out` need only hold those 10. Empty input or a partial block gives -1.
int desDecryptAllInECB(std::span<const uint8_t> key, std::span<const uint8_t> in,
                       std::span<uint8_t> out, size_t& outLength, int keyKind, bool strip) {
  outLength = 0;
  DesKeySchedule schedule;
  if (const int rc = PrepareKey(key, keyKind, schedule); rc != 0) return rc;
  const bool triple = keyKind != kDesSingle;
  if (in.empty() || in.size() % kDesBlockSize != 0 || in.data() == nullptr) return -1;

  // The last block first: its padding decides how much output there is.
  const size_t head = in.size() - kDesBlockSize;
  uint8_t last[kDesBlockSize];
  DecryptBlocks(schedule, triple, in.data() + head, last, kDesBlockSize);
  size_t kept = kDesBlockSize;
  if (strip) {
    const uint8_t n = last[kDesBlockSize - 1];
    // Keeps 8 - n below from dropping under zero. An n of 0 passes the loop untested and keeps the
    // whole block.
    if (n > kDesBlockSize) return -1;
    for (size_t i = kDesBlockSize - n; i < kDesBlockSize; ++i) {
      if (last[i] != n) return -1;
    }
    kept -= n;
  }
  const size_t total = head + kept;
  if (out.size() < total || (total > 0 && out.data() == nullptr)) return -1;
  if (head > 0) DecryptBlocks(schedule, triple, in.data(), out.data(), head);
  if (kept > 0) std::memcpy(out.data() + head, last, kept);
  outLength = total;
  return 0;
}

int desEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, std::span<uint8_t> out,
               size_t& outLength) {
  return desEncryptAllInECB(key, in, out, outLength, kDesSingle, false);
}

// Padding stays in the output: 10 bytes sent through desEncrypt come back as 16, so the caller
// must know the real length.
int desDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> in, std::span<uint8_t> out,
               size_t& outLength) {
  return desDecryptAllInECB(key, in, out, outLength, kDesSingle, false);
}

// Draws again until nettle accepts the key as not weak, so DesSetKey will take it. The probe
// schedule is discarded, and a failing RandomBytes ends the loop with its code.
int MakeDesKey(std::span<uint8_t, kDesBlockSize> key) {
  des_ctx probe;
  do {
    if (const int rc = RandomBytes(key); rc != 0) return rc;
  } while (des_set_key(&probe, key.data()) == 0);
  return 0;
}
