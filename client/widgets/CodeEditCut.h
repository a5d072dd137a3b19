// The code boxes of the order and fund pages show a code followed by the
// security's name. Backspace and Delete first cut the edit back to the code,
// so that they remove a character of the code rather than of the name.
#pragma once

class QLineEdit;

namespace widgets {

// For Backspace (`back`) when there is a selection or the caret is not at
// the start, and for Delete when there is a selection or the caret is not
// at the end: cuts the text of `edit` to its first `codeChars` characters,
// keeping the caret, and the part of the selection within the code, so
// that the key then removes what the user selected. True when it cut.
bool CutEditToCode(QLineEdit* edit, bool back, int codeChars);

}  // namespace widgets
