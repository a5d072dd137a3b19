// A stand-in for the token library in tests: the seventeen exports with
// their signatures and a software token that a test sets up through the
// TokenStandin* hooks. Built in variants that leave out one export, to test
// how the binding judges an incomplete library.
#include "platform/Ascii.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

std::string g_serial;  // empty: no token plugged in
std::string g_pin;
std::string g_lastPin;
std::string g_lastMessage;
int g_findCalls = 0;

constexpr int kNoToken = -10;
constexpr int kWrongPin = 0x63C0;  // the card's status word for a refused PIN

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

// Test hooks.
EXPORT void TokenStandinSetToken(const char* serial, const char* pin) {
  g_serial = serial ? serial : "";
  g_pin = pin ? pin : "";
}
EXPORT int TokenStandinFindCalls() { return g_findCalls; }
EXPORT const char* TokenStandinLastPin() { return g_lastPin.c_str(); }
EXPORT const char* TokenStandinLastMessage() { return g_lastMessage.c_str(); }

EXPORT int KvxFindToken(char* serial) {
  ++g_findCalls;
  if (g_serial.empty()) return kNoToken;
  std::memcpy(serial, g_serial.data(), g_serial.size());
  return 0;
}

EXPORT int KvxGetPublicKey(char* modulus) {
  if (g_serial.empty()) return kNoToken;
  std::memset(modulus, 'A', 256);
  return 0;
}

// The "signature" is the message's first 128 bytes in hexadecimal, so a
// test can see what was signed.
EXPORT int KvxSignMsg(const char* pin, const char* message, char* signature) {
  if (g_serial.empty()) return kNoToken;
  g_lastPin = pin;
  g_lastMessage = message;
  if (g_lastPin.substr(0, 8) != g_pin.substr(0, 8)) return kWrongPin;
  unsigned char block[128] = {};
  std::memcpy(block, message, std::min(std::strlen(message), sizeof block));
  platform::WriteHex(block, sizeof block, signature);
  return 0;
}

EXPORT int KvxVerifySign(const char*, const char*, const char*) { return -1; }

#ifndef STANDIN_WITHOUT_VERIFY_PIN
EXPORT int KvxVerifyPIN(const char* pin) {
  if (g_serial.empty()) return kNoToken;
  return g_pin == pin ? 0 : kWrongPin;
}
#endif

#ifndef STANDIN_WITHOUT_CHANGE_PIN
EXPORT int KvxChangPIN(const char* oldPin, const char* newPin) {
  if (g_serial.empty()) return kNoToken;
  if (g_pin != oldPin) return kWrongPin;
  g_pin = newPin;
  return 0;
}
#endif

EXPORT int KvxInitToken(const char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxWriteData(const char*, const char*, int) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxReadData(const char*, int, int, char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxGenKey(const char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxDesEnCrypt(const char*, const char*, char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxDesDeCrypt(const char*, const char*, char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxAdminDesEnCrypt(const char*, const char*, const char*, char*) { return 0; }
EXPORT int KvxAdminDesDeCrypt(const char*, const char*, const char*, char*) { return 0; }
EXPORT int KvxDesHexEnCrypt(const char*, const char*, int, char*) {
  return g_serial.empty() ? kNoToken : 0;
}
EXPORT int KvxInitGenKey(const char*) { return g_serial.empty() ? kNoToken : 0; }
EXPORT int KvxReadNumber(char* out) {
  if (g_serial.empty()) return kNoToken;
  std::memcpy(out, g_serial.data(), std::min<size_t>(g_serial.size(), 9));
  return 0;
}
