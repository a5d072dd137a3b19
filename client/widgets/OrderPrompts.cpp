/*
 * Runs the modal order and password dialogs for a page and reduces each to true or false; closing
 * or cancelling counts as false. The free function adds the session's side, taking prompts and
 * guard from the page services.
 */
#include "client/widgets/OrderPrompts.h"

#include "client/shell/PageServices.h"
#include "client/widgets/OrderConfirmDlg.h"
#include "client/widgets/TradePasswordDlg.h"

bool COrderPrompts::ConfirmOrder(QWidget* parent, int kind, const std::string& text) {
  COrderConfirmDlg dialog(parent, skinned_);
  dialog.SetKind(kind);
  dialog.SetText(text);
  return dialog.exec() == QDialog::Accepted;
}

bool COrderPrompts::ConfirmTradePassword(QWidget* parent, widgets::CTradePasswordGuard& guard,
                                         const TradePasswordTexts& texts) {
  CTradePasswordDlg dialog(guard, parent, skinned_);
  dialog.SetTitle(texts.title);
  dialog.SetPrompt(texts.prompt);
  dialog.SetErrorText(texts.errorText);
  return dialog.exec() == QDialog::Accepted;
}

namespace widgets {

bool ConfirmTradePassword(QWidget* page, CPageServices& owner, const char* prompt) {
  const bool confirmed =
      owner.Prompts().ConfirmTradePassword(page, owner.PasswordGuard(), {"密码确认", prompt, "密码输入有误，必须重新确认。"});
  // Cancelling alone does not end the session; only a guard that is used up does.
  if (!confirmed && owner.PasswordGuard().Exhausted()) owner.EndSession();
  return confirmed;
}

}  // namespace widgets
