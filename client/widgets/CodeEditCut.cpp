/*
 * Reads the caret and selection before setText resets them, then restores both, clamped to the
 * shortened text.
 */
#include "client/widgets/CodeEditCut.h"

#include <QLineEdit>

#include <algorithm>

namespace widgets {

bool CutEditToCode(QLineEdit* edit, bool back, int codeChars) {
  const int caret = edit->cursorPosition();
  const bool selected = edit->hasSelectedText();
  const bool atEdge = back ? caret == 0 : caret >= edit->text().size();
  if (!selected && atEdge) return false;
  const int start = selected ? edit->selectionStart() : caret;
  const int end = selected ? start + static_cast<int>(edit->selectedText().size()) : caret;
  edit->setText(edit->text().left(codeChars));
  if (!selected) {
    edit->setCursorPosition(std::min(caret, codeChars));
    return true;
  }
  // With codeChars 6, a selection from 4 to 9 becomes 4 to 6, and one wholly behind the code
  // shrinks to nothing at 6.
  const int from = std::min(start, codeChars);
  const int to = std::min(end, codeChars);
  // The caret stays at the side of the selection it was on.
  if (caret == start) {
    // The negative length selects backwards, which leaves the caret at the left end.
    edit->setSelection(to, from - to);
  } else {
    edit->setSelection(from, to - from);
  }
  return true;
}

}  // namespace widgets
