// The formula dialogs the engine opens for the charts: the edit dialog of a
// stored formula and the parameter dialog, over the active window.
#pragma once

#include "quillon/formula/FormuDialogs.h"

namespace formutools {

class CFormuToolDialogs : public CFormuDialogs {
 public:
  bool EditFormu(CFormuEngine& engine, int32_t mode, Formuate::CFormu& formula) override;
  bool EditFormuParams(CFormuEngine& engine, const std::string& name) override;
};

}  // namespace formutools
