/*
 * Both functions show a warning box with a single OK button; they share the caption and differ
 * only in the text.
 */
#include "client/shell/SaveFailure.h"

#include "platform/qt/MessageBox.h"

namespace shell {

void TellSaveFailed(QWidget* parent) {
  platform::MessageBox(parent, kSaveFailedText, kSaveFailedCaption, platform::MB_OK | platform::MB_ICONWARNING);
}

void TellStoreUnread(QWidget* parent) {
  platform::MessageBox(parent, kStoreUnreadText, kSaveFailedCaption, platform::MB_OK | platform::MB_ICONWARNING);
}

}  // namespace shell
