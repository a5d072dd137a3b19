// Binding of the hardware-token library at run time: whether token login
// can be offered and whether a token is plugged in.
//
// The library is loaded from the program folder by its absolute path only,
// never through the library search path, so no other copy of it can be
// slipped in through the environment or the working folder.
#pragma once

#include <string>

#include "platform/ProgramFolder.h"

// The token library's exports as the trading client calls them. Texts are
// upper-case hexadecimal written without a terminator: the caller zeroes
// its buffer first.
extern "C" {
using KvxFindTokenFn = int (*)(char* serial);
using KvxGetPublicKeyFn = int (*)(char* modulus);
using KvxSignMsgFn = int (*)(const char* pin, const char* message, char* signature);
using KvxVerifySignFn = int (*)(const char* modulus, const char* message, const char* signature);
using KvxVerifyPINFn = int (*)(const char* pin);
using KvxChangPINFn = int (*)(const char* oldPin, const char* newPin);
}

class CTokenLibrary {
 public:
  // The file name of the token library in the program folder.
  static constexpr const char* kLibraryName = "libClient.so";
  // Token kinds.
  static constexpr int kNoToken = 0;
  static constexpr int kHardwareToken = 2;
  // Room for the longest text the library writes, with its terminator.
  static constexpr size_t kSerialBufferSize = 1040;

  CTokenLibrary();
  ~CTokenLibrary();
  CTokenLibrary(const CTokenLibrary&) = delete;
  CTokenLibrary& operator=(const CTokenLibrary&) = delete;

  // Loads kLibraryName from `programFolder` and binds its six exports.
  // Usable when all but KvxVerifyPIN were found (that one is bound but not
  // required). A missing library leaves it unusable. Returns usable.
  bool Load(const std::string& programFolder = platform::ProgramFolder());

  // Asks the library for a token now: true, token kind 2 and the serial
  // when one answered. False without calling the library when it is not
  // usable.
  bool FindToken();

  bool IsUsable() const { return m_usable; }
  bool IsFound() const { return m_found; }
  int TokenKind() const { return m_tokenKind; }
  // The serial written by the last FindToken.
  const char* Serial() const { return m_serial; }

  // The bound exports; null when not found.
  KvxFindTokenFn FindTokenExport() const { return m_findToken; }
  KvxSignMsgFn SignMsgExport() const { return m_signMsg; }
  KvxVerifyPINFn VerifyPinExport() const { return m_verifyPin; }

 private:
  void Unload();

  bool m_usable = false;
  char m_serial[kSerialBufferSize] = {};
  bool m_found = false;
  int m_tokenKind = kNoToken;
  KvxFindTokenFn m_findToken = nullptr;
  KvxGetPublicKeyFn m_getPublicKey = nullptr;
  KvxSignMsgFn m_signMsg = nullptr;
  KvxVerifySignFn m_verifySign = nullptr;
  KvxVerifyPINFn m_verifyPin = nullptr;
  KvxChangPINFn m_changePin = nullptr;
  void* m_module = nullptr;
};

// The program's one token library, loaded at start-up.
CTokenLibrary& TheTokenLibrary();
