// Test helpers around the token library stand-in of client/session/
// tokenstandin: a program folder holding a copy of a stand-in variant as
// the token library, and the stand-in's test hooks.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "client/session/TokenLibrary.h"
#include "testing/TestSupport.h"

namespace hollis::test {

// A fresh program folder; with `standin`, a copy of it as the token library.
inline std::string ProgramFolderWith(const char* standin) {
  const std::string folder = MakeTempDir("program");
  if (standin) std::filesystem::copy_file(standin, folder + "/" + CTokenLibrary::kLibraryName);
  return folder;
}

// The hooks of the stand-in loaded from `folder` (the same copy the binding
// loaded, so both see one token).
class TokenStandinHooks {
 public:
  explicit TokenStandinHooks(const std::string& folder)
      : module_(dlopen((folder + "/" + CTokenLibrary::kLibraryName).c_str(), RTLD_NOW)) {}
  ~TokenStandinHooks() {
    if (module_) dlclose(module_);
  }
  TokenStandinHooks(const TokenStandinHooks&) = delete;
  TokenStandinHooks& operator=(const TokenStandinHooks&) = delete;

  // Plugs in a token with this serial and PIN; an empty serial pulls it.
  void SetToken(const char* serial, const char* pin) {
    Hook<void (*)(const char*, const char*)>("TokenStandinSetToken")(serial, pin);
  }
  int FindCalls() { return Hook<int (*)()>("TokenStandinFindCalls")(); }
  std::string LastPin() { return Hook<const char* (*)()>("TokenStandinLastPin")(); }
  std::string LastMessage() { return Hook<const char* (*)()>("TokenStandinLastMessage")(); }

 private:
  template <typename Fn>
  Fn Hook(const char* name) {
    return reinterpret_cast<Fn>(dlsym(module_, name));
  }
  void* module_;
};

}  // namespace hollis::test
