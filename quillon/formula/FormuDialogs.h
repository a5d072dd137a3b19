// The formula dialogs the engine opens for its callers: the edit dialog of
// one stored formula and the parameter dialog of an indicator. The engine
// knows no windows; the window layer implements this and hands it to the
// engine, as a socket's owner does for its socket.
#pragma once

#include <cstdint>
#include <string>

class CFormuEngine;
namespace Formuate {
class CFormu;
}

class CFormuDialogs {
 public:
  virtual ~CFormuDialogs() = default;
  // The edit dialog in a modify mode (5-8: type + 4) for the stored
  // formula, modal; true when it closed with OK.
  virtual bool EditFormu(CFormuEngine& engine, int32_t mode, Formuate::CFormu& formula) = 0;
  // The parameter dialog for the indicator of the name, modal; true when it
  // closed with OK.
  virtual bool EditFormuParams(CFormuEngine& engine, const std::string& name) = 0;
};
