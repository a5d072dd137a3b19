#include "client/orders/IntentionQuotes.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstring>

#include "client/login/LoginResult.h"
#include "client/orders/SortReportListCtrl.h"
#include "common/trade/FieldText.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kColumns[] = {"意向申报序号", "证券代码", "意向申报数量", "意向申报价格", "买卖类别",
                                    "意向交易单元代码", "意向流水号", "用户代码", "用户名称", "联系方式",
                                    "申报时间", "自动约定号", "备用字段", "记录状态", "委托日期",
                                    "备用标志", ""};

}  // namespace

CIntentionQuotes::CIntentionQuotes(COrderPageOwner& owner, QWidget* parent)
    : QWidget(parent), owner_(owner), list_(new CSortReportListCtrl(this)) {
  QLabel* title = platform::MakeLabel(this, "意向行情查询", 1322);
  platform::SetControlId(list_, 1236);
  platform::ApplyListColours(list_, owner_.Skinned());
  auto* page = new QVBoxLayout(this);
  page->addWidget(title);
  page->addWidget(list_, 1);
}

CIntentionQuotes::~CIntentionQuotes() = default;

void CIntentionQuotes::Refresh() {
  TradeRequest request{};
  request.functionCode = kTradeIntentionQuotes;
  const std::string& fundAccount = owner_.LoginResult().State().fundAccount;
  trade::PutFieldText(request.fundAccount, fundAccount);
  owner_.SendTradeRequest(request, GetHandle());
  list_->ResetColumns(kColumns, Qt::AlignRight);
  list_->AutoSizeColumns();
}

void CIntentionQuotes::OnAnswer() {
  const TradeAnswer answer(owner_.LastTradeAnswer());
  if (!answer.IsValid() || answer.FunctionCode() != kTradeIntentionQuotes || answer.Status() == 0) return;
  platform::MessageBox(this, platform::AnsiToUtf8(answer.Message()), "业务处理结果", platform::MB_OK);
}

platform::LRESULT CIntentionQuotes::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TRADE_ANSWER) {
    OnAnswer();
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}
