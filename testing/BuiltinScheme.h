// A font and colour scheme holding the built-in colours and fonts, for
// tests that hand a scheme to the windows they make.
#pragma once

#include "quillon/uikit/FontColor.h"

namespace hollis::test {

class BuiltinScheme : public CFontColor {
 public:
  BuiltinScheme() { SetDefaults(); }
};

}  // namespace hollis::test
