// The seventeen exports of libClient.so, the token library the trading
// client loads at run time and binds by name. Each returns 0 on success,
// -10 when there is no token, -20 when its answer to reset cannot be read,
// -40 when KvxFindToken cannot read the serial, -50 when the token's answer
// does not fit its use, 9999 for a data text, length or offset out of
// range, -1 from KvxVerifySign for a signature that does not match, and
// otherwise the token's status word SW1 * 256 + SW2.
//
// Binary values are hexadecimal texts (read in either case, written in
// upper case). A text result is copied without a terminating zero into a
// buffer the caller has cleared; the longest are 992 characters
// (KvxAdminDesEnCrypt) and 1000 (KvxReadData). The exports share one result
// buffer: never run two at the same time.
#pragma once

#define KVX_EXPORT __attribute__((visibility("default")))

extern "C" {

// The token serial, 16 characters.
KVX_EXPORT int KvxFindToken(char* serial);
// Personalises the token under a 32-character master key.
KVX_EXPORT int KvxInitToken(const char* masterKey);
[[nodiscard]] KVX_EXPORT int KvxWriteData(const char* pin, const char* text, int offset);
// At most 1000 bytes; the data up to its first zero byte.
KVX_EXPORT int KvxReadData(const char* pin, int length, int offset, char* out);
KVX_EXPORT int KvxGenKey(const char* pin);
// The public modulus, 256 characters.
KVX_EXPORT int KvxGetPublicKey(char* out);
KVX_EXPORT int KvxChangPIN(const char* oldPin, const char* newPin);
// The signature of the message's SHA-1 digest, 256 characters.
KVX_EXPORT int KvxSignMsg(const char* pin, const char* message, char* signature);
// Data: a multiple of 8 characters, at most 496.
KVX_EXPORT int KvxDesEnCrypt(const char* pin, const char* data, char* out);
KVX_EXPORT int KvxDesDeCrypt(const char* pin, const char* data, char* out);
// Triple DES under the card key of master key and diversifier; no token.
KVX_EXPORT int KvxAdminDesEnCrypt(const char* masterKey, const char* diversifier,
                                  const char* data, char* out);
KVX_EXPORT int KvxAdminDesDeCrypt(const char* masterKey, const char* diversifier,
                                  const char* data, char* out);
// 0 when the signature matches; no token.
KVX_EXPORT int KvxVerifySign(const char* publicKey, const char* message, const char* signature);
// As KvxDesEnCrypt with the PIN as 8 raw bytes; `unused` is not read.
KVX_EXPORT int KvxDesHexEnCrypt(const unsigned char* pin, const char* data, int unused,
                                char* out);
// Personalises the token and generates its key pair.
KVX_EXPORT int KvxInitGenKey(const char* masterKey);
KVX_EXPORT int KvxVerifyPIN(const char* pin);
// Exactly 9 bytes: the first 9 characters of the token number.
KVX_EXPORT int KvxReadNumber(char* out);

}  // extern "C"
