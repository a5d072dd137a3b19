/*
 * Builds a button in the look for the skin flag and tags it with its control id.
 */
#include "client/widgets/SkinKit.h"

#include "platform/qt/FindControl.h"

namespace widgets {

UI::CQmvButton* MakeButton(QWidget* parent, const QString& text, int id, bool skinned) {
  auto* button = new UI::CQmvButton(LookOf(skinned), parent);
  button->setText(text);
  platform::SetControlId(button, id);
  return button;
}

}  // namespace widgets
