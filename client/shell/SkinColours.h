// Colours of the trading client's skinned chrome that its controls share.
#pragma once

#include <QColor>

namespace shell {

// The background grey of the skinned chrome, the last row of its title band.
inline const QColor kChromeBackColour(227, 227, 227);
// The emphasis colour of titles and validation messages.
inline const QColor kEmphasisColour(168, 4, 77);

}  // namespace shell
