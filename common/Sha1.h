// SHA-1 (FIPS 180-1), the digest the token signs. The compression is
// nettle's; SHA-0 (Sha0.h) is the digest of the package signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr size_t kSha1DigestSize = 20;

void Sha1Digest(std::span<uint8_t, kSha1DigestSize> out, std::span<const uint8_t> data);
