#include "client/orders/Entrust_MC.h"

#include "client/orders/OrderKinds.h"

CEntrust_MC::CEntrust_MC(COrderPageOwner& owner, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, parent, waitTimeoutMs, kSellPageKind,
               std::make_unique<orders::CSellOrder>(kSellPageKind.function, kSellPageKind.confirmKind,
                                                    kSellPageKind.resultTitle,
                                                    std::initializer_list<uint8_t>{kTradePositions})) {}
