// The save that every formula dialog makes after a change: the formula
// file is written at once, and a file that cannot be written is named to
// the user, so that the dialog can stay open with the user's input.
#pragma once

class QWidget;

namespace Formuate {

class CFormuManage;

// Writes the store to the formula file; false, after telling the user over
// `parent`, when it could not be written (the file on disk is then as it
// was and the store keeps the change).
[[nodiscard]] bool SaveFormuFile(QWidget* parent, CFormuManage& store);

}  // namespace Formuate
