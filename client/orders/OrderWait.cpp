/*
 * Takes a checked order from its confirmation to the wait for the answer. PlaceOrder runs its
 * gates one after the other and stops at the first that fails, so nothing is sent before the
 * customer has agreed and any password asked for was confirmed. It hands the send result to
 * AwaitOrder, which opens the wait dialog only when an answer is due. The other functions tell the
 * customer what a check or the server said; the state they work on belongs to the caller's ticket
 * and widgets.
 */
#include "client/orders/OrderWait.h"

#include "client/widgets/OrderPrompts.h"
#include "client/orders/OrderTicket.h"
#include "client/widgets/TradePasswordGuard.h"
#include "client/shell/PageServices.h"
#include "client/widgets/RequestWaitDlg.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

#include <QLineEdit>

namespace orders {

void SendBack(QWidget* page, const TicketCheck& check, const EntryBoxes& boxes) {
  if (!check.reminder.empty()) platform::MessageBox(page, check.reminder, "提醒", platform::MB_OK);
  QWidget* box = nullptr;
  switch (check.field) {
    case EntryField::kCode: box = boxes.code; break;
    case EntryField::kPrice: box = boxes.price; break;
    case EntryField::kQuantity: box = boxes.quantity; break;
    case EntryField::kChoice: box = boxes.choice; break;
    case EntryField::kMatchSeat: box = boxes.matchSeat; break;
    case EntryField::kMatchNumber: box = boxes.matchNumber; break;
    case EntryField::kNone: break;
  }
  // Null when the check names no field or the page has no such box; the reminder is then all that
  // happens.
  if (box != nullptr) box->setFocus();
}

bool ConfirmOrder(QWidget* page, CPageServices& owner, const COrderTicket& ticket, const std::string& text) {
  const ConfirmStyle style = ticket.Kind().Confirmation();
  // A kind without a box title is confirmed in the order dialog; the others get a yes/no question,
  // where only IDYES counts as consent.
  if (style.boxTitle.empty()) return owner.Prompts().ConfirmOrder(page, style.dialogKind, text);
  return platform::MessageBox(page, text, style.boxTitle, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
         platform::IDYES;
}

void PlaceOrder(QWidget* page, platform::HWND window, CPageServices& owner, COrderTicket& ticket,
                const OrderPlacement& placement, const std::function<void()>& beforeWait) {
  const OrderRequest& request = placement.request;
  if (!request.refused.empty()) {
    platform::MessageBox(page, platform::Printf("“%s”的内容不符合要求，请检查后重新输入。", request.refused.c_str()),
                         "提醒", platform::MB_OK);
    return;
  }
  if (!ConfirmOrder(page, owner, ticket, placement.confirmation)) {
    if (placement.quantityBox != nullptr) placement.quantityBox->setFocus();
    return;
  }
  if (placement.askPassword && !widgets::ConfirmTradePassword(page, owner, "验证交易密码后，才能发送委托指令。")) return;
  // Just one of the two forms goes out: the field list when there is one, otherwise the fixed
  // record.
  const int sent = request.fieldList.empty() ? owner.SendTradeRequest(request.fixed, window)
                                             : owner.SendFieldListRequest(request.fieldList, window);
  AwaitOrder(page, ticket, sent, owner.Skinned(), beforeWait);
}

void ShowRefusal(QWidget* page, const std::string& message) {
  platform::MessageBox(page, platform::AnsiToUtf8(message), "业务处理结果", platform::MB_OK);
}

bool ShowOrderRefusal(QWidget* page, const std::string& message, QLineEdit* quantity, int32_t sentQuantity) {
  ShowRefusal(page, message);
  // Text that is not a number reads as 0 and counts as empty. After 300 was sent, an empty box
  // gets 300 back, but a 500 typed in the meantime stays.
  if (quantity->text().toLongLong() >= 1 || sentQuantity <= 0) return false;
  quantity->setText(QString::number(sentQuantity));
  quantity->setFocus();
  return true;
}

void ShowResultBox(QWidget* page, const COrderTicket& ticket, std::span<const uint8_t> answer, char currency,
                   int decimals) {
  platform::MessageBox(page, ticket.ResultText(answer, currency, decimals), ticket.Kind().ResultTitle(),
                       platform::MB_OK);
}

void AwaitOrder(QWidget* page, COrderTicket& ticket, int sent, bool skinned, const std::function<void()>& beforeWait) {
  if (!session::AnswerDue(sent)) {
    // Nothing went out: the customer may simply try again.
    platform::MessageBox(page, kOrderNotSentText, "业务处理结果", platform::MB_OK);
    return;
  }
  CRequestWaitDlg wait(page, CRequestWaitDlg::kTimeoutMs, skinned);
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  wait.SetTimeoutText(kOrderOutcomeUnknownText);
  wait.SetCancelAllowed(false);
  // beforeWait must hold a callable, as calling an empty std::function throws.
  beforeWait();
  ticket.Await(sent, wait);
}

}  // namespace orders
