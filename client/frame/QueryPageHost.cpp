#include "client/frame/QueryPageHost.h"

#include <QVBoxLayout>

#include <string_view>

#include "client/login/RequestWaitDlg.h"
#include "client/queries/Account.h"
#include "client/queries/BailChanged.h"
#include "client/queries/ChangePsw.h"
#include "client/queries/DZD.h"
#include "client/queries/Deal.h"
#include "client/queries/EntrustList.h"
#include "client/queries/GDList.h"
#include "client/queries/Hbcx.h"
#include "client/queries/Withdraw.h"
#include "client/queries/Xgph.h"

CQueryPageHost::CQueryPageHost(int pageType, QWidget* parent) : CFramePage(pageType, parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
}

void CQueryPageHost::Adopt(CQueryPage* page) {
  layout()->addWidget(page);
  setFocusProxy(page);
  page_ = page;
}

std::unique_ptr<CQueryPageHost> CQueryPageHost::Make(CQueryPageOwner& owner, CAccountOwner& account,
                                                     const frame::PageEntry& entry, QWidget* parent) {
  std::unique_ptr<CQueryPageHost> host(new CQueryPageHost(entry.type, parent));
  CQueryPageHost* wrapper = host.get();
  const std::string_view name = entry.className;
  if (name == "CAccount")
    wrapper->Adopt(new CAccount(owner, account, wrapper));
  else if (name == "CGDList")
    wrapper->Adopt(new CGDList(owner, wrapper));
  else if (name == "CDeal")
    wrapper->Adopt(new CDeal(owner, wrapper));
  else if (name == "CDZD")
    wrapper->Adopt(new CDZD(owner, wrapper));
  else if (name == "CEntrustList")
    wrapper->Adopt(new CEntrustList(owner, wrapper, CRequestWaitDlg::kTimeoutMs));
  else if (name == "CChangePsw")
    wrapper->Adopt(new CChangePsw(owner, wrapper, CRequestWaitDlg::kTimeoutMs));
  else if (name == "CBailChanged")
    wrapper->Adopt(new CBailChanged(owner, wrapper));
  else if (name == "CHbcx")
    wrapper->Adopt(new CHbcx(owner, wrapper));
  else if (name == "CXgph")
    wrapper->Adopt(new CXgph(owner, wrapper));
  else if (name == "CWithdraw")
    wrapper->Adopt(new CWithdraw(owner, wrapper, CRequestWaitDlg::kTimeoutMs));
  else
    return nullptr;
  host->setObjectName(QString::fromLatin1(entry.className));
  return host;
}

void CQueryPageHost::Refresh() { page_->SendQuery(); }

void CQueryPageHost::Show(frame::PageShow what) { page_->Show(what); }

platform::LRESULT CQueryPageHost::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  return page_->WindowProc(message, wParam, lParam);
}
