// The Qt edge of the scheme: its LOGFONTs as QFonts.
#pragma once

#include "platform/GdiTypes.h"

#include <QColor>
#include <QFont>

QFont ToQFont(const LOGFONT& font);

class CFontColor;

// Scheme font of the index as a QFont; the built-in font of that index
// when the scheme has none there.
QFont GetSchemeQFont(const CFontColor& scheme, int index);
