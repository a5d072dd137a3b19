// The steps of the order round that every order page runs in its window:
// sending the customer back to the box a check names, the confirmation
// as the order kind asks it, the trading password when the
// order-password option asks for it, the wait for the answer of the order
// that was sent, and the answer's refusal or result.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "client/orders/OrderTicket.h"
#include "platform/qt/WindowMessages.h"

class CPageServices;
class QLineEdit;
class QWidget;

namespace orders {

// The boxes of a page a check may name; null where the page has none.
struct EntryBoxes {
  QWidget* code = nullptr;
  QWidget* price = nullptr;
  QWidget* quantity = nullptr;
  QWidget* choice = nullptr;
  QWidget* matchSeat = nullptr;
  QWidget* matchNumber = nullptr;
};
// Shows the check's reminder and sends the customer to the box it names,
// which keeps what was typed.
void SendBack(QWidget* page, const TicketCheck& check, const EntryBoxes& boxes);

// Confirms the order in the order dialog of its kind or in its question
// box. True when the customer said yes.
bool ConfirmOrder(QWidget* page, CPageServices& owner, const COrderTicket& ticket, const std::string& text);

// The order whose submission gave `sent`: when nothing went out the
// customer is told so; otherwise `beforeWait` runs and the page waits for
// the answer in the wait dialog of the skin flag's look.
void AwaitOrder(QWidget* page, COrderTicket& ticket, int sent, bool skinned, const std::function<void()>& beforeWait);

// An order whose terms passed the check: its confirmation text, its
// request, whether the order-password option is on, and the box the
// customer goes back to when not confirming.
struct OrderPlacement {
  std::string confirmation;
  OrderRequest request;
  bool askPassword = false;
  QWidget* quantityBox = nullptr;
};
// The rest of the order round: a request with a field that does not fit
// is refused before anything is asked; then the confirmation, the trading
// password when asked, the request sent with `window` as the one that
// waits, and the wait (`beforeWait` runs once the order went out).
void PlaceOrder(QWidget* page, platform::HWND window, CPageServices& owner, COrderTicket& ticket,
                const OrderPlacement& placement, const std::function<void()>& beforeWait);

// The server's refusal (its message, ANSI), titled "业务处理结果".
void ShowRefusal(QWidget* page, const std::string& message);
// The refusal of an order, after which the quantity emptied when it was
// sent (`sentQuantity`) goes back into the quantity box, when that is
// still empty, and the box is focused for a second attempt. True when the
// quantity was given back.
bool ShowOrderRefusal(QWidget* page, const std::string& message, QLineEdit* quantity, int32_t sentQuantity);
// The result of a taken order in a box titled as its kind says.
void ShowResultBox(QWidget* page, const COrderTicket& ticket, std::span<const uint8_t> answer, char currency,
                   int decimals);

}  // namespace orders
