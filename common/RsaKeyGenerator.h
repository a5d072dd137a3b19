// Makes fresh RSA key pairs in the stored form of RsaKey.h. Tests and the
// test peers make their keys with it at run time, so no private key needs
// to be kept in a file.
#pragma once

#include "common/RsaKey.h"

// A new 1024-bit key pair with public exponent 65537 and p < q; every
// length lies within the ranges LoadRsaPrivateKey accepts. Its first 144
// bytes (`publicKey`) are the public key. 0, or -1 when the random source
// fails.
int GenerateRsaKeyPair(RsaPrivateKeyBlob& out);
