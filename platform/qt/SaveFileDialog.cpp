#include "platform/qt/SaveFileDialog.h"

#include <QFileDialog>

#include <filesystem>

#include "platform/qt/MessageBox.h"

namespace platform {
namespace {

// False for an empty file name and for one that is only an extension.
bool HasFileStem(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  return !name.empty() && (name.front() != '.' || name.find('.', 1) != std::string::npos);
}

}  // namespace

bool ExecSaveDialog(QFileDialog& dialog, std::string& chosen) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  const std::string path = dialog.selectedFiles().front().toStdString();
  if (!HasFileStem(path)) {
    MessageBox(dialog.parentWidget(), kNoFileNameText, {}, MB_ICONWARNING);
    return false;
  }
  chosen = path;
  return true;
}

}  // namespace platform
