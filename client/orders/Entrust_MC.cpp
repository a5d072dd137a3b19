/*
 * Builds the sell page by handing the shared order page its fixed settings and a sell order to
 * own.
 */
#include "client/orders/Entrust_MC.h"

#include "client/orders/OrderKinds.h"

// The order takes its function, confirmation kind and result title from the constant the page
// gets, which keeps the two in step.
CEntrust_MC::CEntrust_MC(CPageServices& owner, COrderPageLinks& links, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, kSellPageKind,
               std::make_unique<orders::CSellOrder>(kSellPageKind.function, kSellPageKind.confirmKind,
                                                    kSellPageKind.resultTitle,
                                                    std::initializer_list<uint8_t>{kTradePositions})) {}
