/*
 * Ties a check box to a stored setting: a click is confirmed if it clears the box, then stored,
 * and undone if either step fails. Loading goes the other way and asks nothing.
 */
#include "client/widgets/OrderPasswordOption.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include <utility>

#include "client/shell/ProgramFiles.h"
#include "client/shell/SaveFailure.h"
#include "platform/qt/WidgetKit.h"

namespace widgets {

QCheckBox* MakeOrderPasswordOption(QWidget* page, const std::string& programFolder, ConfirmPassword confirm) {
  auto* option = platform::MakeControl<QCheckBox>(page, kOrderPasswordOptionId, QStringLiteral("每次买卖委托校验密码"));
  // Follows clicked, not toggled, so setChecked() from code never asks for the password.
  QObject::connect(option, &QCheckBox::clicked, option,
                   [option, folder = &programFolder, confirm = std::move(confirm)](bool on) {
                     // The box has already changed when clicked arrives, so a refusal has to tick
                     // it again; the blocker keeps that from listeners of its other signals.
                     if (!on && !confirm("验证交易密码后，才能取消。")) {
                       const QSignalBlocker block(option);
                       option->setChecked(true);
                       return;
                     }
                     if (shell::SetOrderPasswordCheck(*folder, on)) return;
                     // Not stored: the box shows what every order will do.
                     {
                       const QSignalBlocker block(option);
                       option->setChecked(!on);
                     }
                     shell::TellSaveFailed(option->window());
                   });
  return option;
}

void LoadOrderPasswordOption(QCheckBox* option, const std::string& programFolder) {
  const QSignalBlocker block(option);
  // Any stored answer other than 1 shows as unticked.
  option->setChecked(shell::IsOrderPasswordCheckOn(programFolder) == 1);
}

}  // namespace widgets
