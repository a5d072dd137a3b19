// Message boxes of the windows: the Windows flags and answers of
// platform/MessageBox.h, shown as Qt dialogs. Scripted answers
// (platform::ScriptedMessageBoxes) take precedence, so dialog flows run
// headless in tests.
#pragma once

#include "platform/MessageBox.h"

#include <string>

class QWidget;

namespace platform {

// Shows a box owned by the parent window (null: the active window).
int MessageBox(QWidget* parent, const std::string& text, const std::string& caption = {},
               unsigned flags = MB_OK);

// Makes platform::MessageBox of logic code show Qt dialogs; the programs
// call it once at start. The Qt overload above installs it by itself.
void InstallQtMessageBoxes();

}  // namespace platform
