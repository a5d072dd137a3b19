// The Qt edge of the scheme: its LOGFONTs as QFonts and its COLORREFs as
// QColors.
#pragma once

#include "platform/GdiTypes.h"

#include <QColor>
#include <QFont>

QFont ToQFont(const LOGFONT& font);

// Scheme font of the index as a QFont; the built-in font of that index
// when the scheme has none there.
QFont GetSchemeQFont(int index);
QColor GetSchemeQColor(int index);
