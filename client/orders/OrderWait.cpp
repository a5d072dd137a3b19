#include "client/orders/OrderWait.h"

#include "client/login/RequestWaitDlg.h"
#include "client/orders/OrderPageOwner.h"
#include "client/orders/OrderPrompts.h"
#include "client/orders/OrderTicket.h"
#include "client/orders/TradePasswordGuard.h"
#include "platform/qt/MessageBox.h"

namespace orders {

bool ConfirmTradePassword(QWidget* page, COrderPageOwner& owner, const char* prompt) {
  const bool confirmed =
      owner.Prompts().ConfirmTradePassword(page, owner.PasswordGuard(), {"密码确认", prompt, "密码输入有误，必须重新确认。"});
  if (!confirmed && owner.PasswordGuard().Exhausted()) owner.EndSession();
  return confirmed;
}

void AwaitOrder(QWidget* page, COrderTicket& ticket, int sent, bool skinned, const std::function<void()>& beforeWait) {
  if (!session::AnswerDue(sent)) {
    // Nothing went out: the customer may simply try again.
    platform::MessageBox(page, kOrderNotSentText, "业务处理结果", platform::MB_OK);
    return;
  }
  CRequestWaitDlg wait(page, CRequestWaitDlg::kTimeoutMs, skinned);
  wait.SetText(QString::fromUtf8(kOrderWaitText));
  wait.SetTimeoutText(kOrderOutcomeUnknownText);
  wait.SetCancelAllowed(false);
  beforeWait();
  ticket.Await(sent, wait);
}

}  // namespace orders
