// The trading client's part of the widget kit: its controls made in the
// look of the skin flag, so that every page and dialog that builds its
// buttons here follows skin mode.
#pragma once

#include <QString>

#include "common/QmvButton.h"

class QWidget;

namespace widgets {

// The look of the client's skinned controls for the skin flag.
inline UI::QmvLook LookOf(bool skinned) { return UI::QmvLookForSkinMode(skinned ? 1 : 0); }

// A push button with its id: the gradient button in skin mode, an ordinary
// push button otherwise.
UI::CQmvButton* MakeButton(QWidget* parent, const QString& text, int id, bool skinned);

}  // namespace widgets
