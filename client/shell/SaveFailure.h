// What the client tells when a setting or a file it keeps could not be
// written (a full disk, a folder it may not write): what was stored
// before stays, and the window that asked keeps what the user chose.
#pragma once

class QWidget;

namespace shell {

inline constexpr char kSaveFailedText[] = "保存设置失败!";
inline constexpr char kSaveFailedCaption[] = "提示";

// A list the store could not give at its load (its reads failed) is not
// the user's: it is never stored over the stored one, and this is told.
inline constexpr char kStoreUnreadText[] = "读取注册表失败!";

// Shows the failure over `parent` (none: over the active window).
void TellSaveFailed(QWidget* parent);
void TellStoreUnread(QWidget* parent);

}  // namespace shell
