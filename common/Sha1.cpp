/*
 * Computes a SHA-1 digest in one call by running nettle's init, update and digest steps.
 */
#include "common/Sha1.h"

#include <nettle/sha1.h>

static_assert(kSha1DigestSize == SHA1_DIGEST_SIZE);

void Sha1Digest(std::span<uint8_t, kSha1DigestSize> out, std::span<const uint8_t> data) {
  sha1_ctx ctx;
  sha1_init(&ctx);
  sha1_update(&ctx, data.size(), data.data());
  sha1_digest(&ctx, out.size(), out.data());
}
