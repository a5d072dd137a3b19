// The last steps of every order page once the customer confirmed the
// order: the trading password when the order-password option asks for
// it, and the wait for the answer of the order that was sent.
#pragma once

#include <functional>

class COrderPageOwner;
class QWidget;

namespace orders {

class COrderTicket;

// Asks the trading password with the prompt; after too many wrong ones the
// session ends. True when it was confirmed.
bool ConfirmTradePassword(QWidget* page, COrderPageOwner& owner, const char* prompt);

// The order whose submission gave `sent`: when nothing went out the
// customer is told so; otherwise `beforeWait` runs and the page waits for
// the answer in the wait dialog of the skin flag's look.
void AwaitOrder(QWidget* page, COrderTicket& ticket, int sent, bool skinned, const std::function<void()>& beforeWait);

}  // namespace orders
