// The end of every save dialog of both programs: the path the user
// accepted, unless its name is only an extension.
#pragma once

#include <string>

class QFileDialog;

namespace platform {

// Said when a save (a picture, a workbook) is given a name without a stem.
inline constexpr char kNoFileNameText[] = "文件名不能为空!";

// Runs the save dialog: true with `chosen` the path accepted. A name that
// is only an extension (".xlsx"), or no name, would save a hidden file
// with no name to find it by: one box, owned by the dialog's parent, says
// so, and the result is false, as for a cancel.
bool ExecSaveDialog(QFileDialog& dialog, std::string& chosen);

}  // namespace platform
