/*
 * Loads the token library from one folder, looks up its exports by name and asks it for a token.
 * Load comes first: FindToken calls into the library only when the last Load found the required
 * exports. Load and the destructor both go through Unload, which clears the pointers along with
 * closing the library, so the class keeps none into an unloaded one.
 */
#include "client/session/TokenLibrary.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

#include "platform/Trace.h"

namespace {

template <typename Fn>
Fn Bind(void* module, const char* name) {
  return reinterpret_cast<Fn>(dlsym(module, name));
}

}  // namespace

CTokenLibrary::CTokenLibrary() = default;

CTokenLibrary::~CTokenLibrary() { Unload(); }

bool CTokenLibrary::Load(const std::string& programFolder) {
  Unload();
  // An empty folder would leave the bare file name, which absolute() resolves against the working
  // folder.
  if (programFolder.empty()) return false;
  const std::filesystem::path path =
      std::filesystem::absolute(std::filesystem::path(programFolder) / kLibraryName);
  // RTLD_NOW makes unresolved symbols fail here rather than at a later call; RTLD_LOCAL keeps the
  // exports from serving libraries loaded later.
  m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_module) {
    platform::Trace("token library not loaded: %s", dlerror());
    return false;
  }
  m_findToken = Bind<KvxFindTokenFn>(m_module, "KvxFindToken");
  m_getPublicKey = Bind<KvxGetPublicKeyFn>(m_module, "KvxGetPublicKey");
  m_signMsg = Bind<KvxSignMsgFn>(m_module, "KvxSignMsg");
  m_verifySign = Bind<KvxVerifySignFn>(m_module, "KvxVerifySign");
  m_verifyPin = Bind<KvxVerifyPINFn>(m_module, "KvxVerifyPIN");
  m_changePin = Bind<KvxChangPINFn>(m_module, "KvxChangPIN");
  m_usable = m_findToken && m_getPublicKey && m_signMsg && m_verifySign && m_changePin;
  return m_usable;
}

bool CTokenLibrary::FindToken() {
  m_found = false;
  if (!m_usable) return false;
  // The library writes no terminator, so zeroing supplies it and removes the rest of a longer
  // earlier serial.
  std::memset(m_serial, 0, sizeof m_serial);
  if (m_findToken(m_serial) == 0) {
    m_tokenKind = kHardwareToken;
    m_found = true;
  }
  return m_found;
}

void CTokenLibrary::Unload() {
  m_usable = m_found = false;
  m_tokenKind = kNoToken;
  m_findToken = nullptr;
  m_getPublicKey = nullptr;
  m_signMsg = nullptr;
  m_verifySign = nullptr;
  m_verifyPin = nullptr;
  m_changePin = nullptr;
  if (m_module) dlclose(m_module);
  m_module = nullptr;
}

CTokenLibrary& TheTokenLibrary() {
  static CTokenLibrary library;
  return library;
}
