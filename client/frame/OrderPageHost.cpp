#include "client/frame/OrderPageHost.h"

#include <QVBoxLayout>

#include <type_traits>

#include "client/orders/ENtrust.h"
#include "client/orders/ETF_LOF.h"
#include "client/orders/EntrustThirdMarket.h"
#include "client/orders/Entrust_MC.h"
#include "client/orders/Entrust_MC_Sjwt.h"
#include "client/orders/IntentionQuotes.h"
#include "client/orders/SjENtrust.h"
#include "client/orders/WarrantExercisePage.h"

namespace {
// How long an order waits for its answer before its outcome is unknown.
constexpr int kOrderWaitMs = session::kRequestTimeoutMs;
}  // namespace

COrderPageHost::COrderPageHost(int pageType, QWidget* parent) : CFramePage(pageType, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

template <typename Form>
void COrderPageHost::Adopt(Form* form) {
  layout()->addWidget(form);
  setFocusProxy(form);
  window_ = form;
  refresh_ = [form] { form->Refresh(); };
  if constexpr (std::is_base_of_v<CENtrust, Form>) {
    entrust_ = form;
    fillStockList_ = [form] { form->FillStockList(); };
  }
}

std::unique_ptr<COrderPageHost> COrderPageHost::Make(COrderPageOwner& owner, const frame::PageEntry& entry,
                                                     QWidget* parent) {
  std::unique_ptr<COrderPageHost> host(new COrderPageHost(entry.type, parent));
  COrderPageHost* page = host.get();
  const std::string_view name = entry.className;
  if (name == "CENtrust")
    page->Adopt(new CENtrust(owner, page, kOrderWaitMs, kBuyPageKind));
  else if (name == "CEntrust_MC")
    page->Adopt(new CEntrust_MC(owner, page, kOrderWaitMs));
  else if (name == "CSjENtrust")
    page->Adopt(new CSjENtrust(owner, page, kOrderWaitMs));
  else if (name == "CEntrust_MC_Sjwt")
    page->Adopt(new CEntrust_MC_Sjwt(owner, page, kOrderWaitMs));
  else if (name == "CQQ_XQ")
    page->Adopt(new CWarrantExercisePage(owner, page, kOrderWaitMs));
  else if (name == "CETF_LOF")
    page->Adopt(new CETF_LOF(owner, entry.mode, page, kOrderWaitMs));
  else if (name == "CEntrustThirdMarket")
    page->Adopt(new CEntrustThirdMarket(owner, entry.mode, page, kOrderWaitMs));
  else if (name == "CIntentionQuotes")
    page->Adopt(new CIntentionQuotes(owner, page));
  else
    return nullptr;
  host->setObjectName(QString::fromLatin1(entry.className));
  return host;
}
