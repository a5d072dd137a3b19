/*
 * Implements the C interface of the token library as thin forwards to a single TokenLibrary
 * object, created by the first export called. Arguments and status codes pass through unchanged,
 * except that KvxDesHexEnCrypt drops its unused number. Because that one object is shared, callers
 * must run the exports one after another.
 */
#include "tokenlib/ClientExports.h"

#include "platform/Registry.h"
#include "tokenlib/TokenLibrary.h"
#include "tokenlib/TokenSettings.h"

namespace {

// The library's one object: its result buffer serves every export.
tokenlib::TokenLibrary& Library() {
  // Both functions are handed over uncalled. The tests change HOLLIS_TOKEN and the DefaultPIN
  // setting while the library stays loaded, and expect later calls to follow.
  static tokenlib::TokenLibrary library(tokenlib::OpenTokenConnection, tokenlib::DefaultTokenPin);
  return library;
}

// The library keeps nothing for its host between calls: when it is
// unloaded, its own connection to the registry store is closed with it.
__attribute__((destructor)) void CloseRegistryOnUnload() { platform::CloseRegistryStore(); }

}  // namespace

int KvxFindToken(char* serial) { return Library().KvxFindToken(serial); }

// Leaves the token without a key pair: KvxGetPublicKey then returns 0x6A88 until KvxGenKey runs.
int KvxInitToken(const char* masterKey) { return Library().KvxInitToken(masterKey); }

int KvxWriteData(const char* pin, const char* text, int offset) {
  return Library().KvxWriteData(pin, text, offset);
}

int KvxReadData(const char* pin, int length, int offset, char* out) {
  return Library().KvxReadData(pin, length, offset, out);
}

int KvxGenKey(const char* pin) { return Library().KvxGenKey(pin); }

int KvxGetPublicKey(char* out) { return Library().KvxGetPublicKey(out); }

int KvxChangPIN(const char* oldPin, const char* newPin) {
  return Library().KvxChangPIN(oldPin, newPin);
}

int KvxSignMsg(const char* pin, const char* message, char* signature) {
  return Library().KvxSignMsg(pin, message, signature);
}

// The data length is checked before the token is looked for: with no token, 12 characters give
// 9999 but 8 give -10.
int KvxDesEnCrypt(const char* pin, const char* data, char* out) {
  return Library().KvxDesEnCrypt(pin, data, out);
}

int KvxDesDeCrypt(const char* pin, const char* data, char* out) {
  return Library().KvxDesDeCrypt(pin, data, out);
}

// With the token's serial as diversifier and its own master key, this gives the same text as
// KvxDesEnCrypt.
int KvxAdminDesEnCrypt(const char* masterKey, const char* diversifier, const char* data,
                       char* out) {
  return Library().KvxAdminDesEnCrypt(masterKey, diversifier, data, out);
}

int KvxAdminDesDeCrypt(const char* masterKey, const char* diversifier, const char* data,
                       char* out) {
  return Library().KvxAdminDesDeCrypt(masterKey, diversifier, data, out);
}

int KvxVerifySign(const char* publicKey, const char* message, const char* signature) {
  return Library().KvxVerifySign(publicKey, message, signature);
}

int KvxDesHexEnCrypt(const unsigned char* pin, const char* data, int /*unused*/, char* out) {
  return Library().KvxDesHexEnCrypt(pin, data, out);
}

int KvxInitGenKey(const char* masterKey) { return Library().KvxInitGenKey(masterKey); }

// A check also saves token state, so a software token that cannot write its file returns 0x6581
// even for the right PIN.
int KvxVerifyPIN(const char* pin) { return Library().KvxVerifyPIN(pin); }

int KvxReadNumber(char* out) { return Library().KvxReadNumber(out); }
