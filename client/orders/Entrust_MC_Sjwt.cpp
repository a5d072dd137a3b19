/*
 * Builds the market-price sell page from the shared order page, its constant settings and a
 * market-price order to own.
 */
#include "client/orders/Entrust_MC_Sjwt.h"

#include "client/shell/LoginResult.h"
#include "client/orders/OrderKinds.h"

// The `true` picks the sell direction; the order types come from the login result, looked up while
// the page is being built.
CEntrust_MC_Sjwt::CEntrust_MC_Sjwt(CPageServices& owner, COrderPageLinks& links, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, kMarketSellPageKind,
               std::make_unique<orders::CMarketPriceOrder>(true, "市 价 卖 出 确 认", kMarketSellPageKind.resultTitle,
                                                           owner.LoginResult().Blocks().orderTypes)) {}
