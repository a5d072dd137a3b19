/*
 * Sets up the market-price buy page by handing CENtrust a page kind and an order object; the order
 * types come from the owner's login result, which is read during construction.
 */
#include "client/orders/SjENtrust.h"

#include "client/shell/LoginResult.h"
#include "client/orders/OrderKinds.h"

CSjENtrust::CSjENtrust(CPageServices& owner, COrderPageLinks& links, QWidget* parent, int waitTimeoutMs)
    : CENtrust(owner, links, parent, waitTimeoutMs, kMarketBuyPageKind,
               std::make_unique<orders::CMarketPriceOrder>(false, "市 价 买 入 确 认", kMarketBuyPageKind.resultTitle,
                                                           owner.LoginResult().Blocks().orderTypes)) {}
