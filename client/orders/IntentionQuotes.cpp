#include "client/orders/IntentionQuotes.h"

#include <QLabel>
#include <QVBoxLayout>

#include <cstring>
#include <string>
#include <vector>

#include "client/shell/LoginResult.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/AnswerRows.h"
#include "common/trade/FieldText.h"
#include "common/trade/FundRows.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kColumns[] = {"意向申报序号", "证券代码", "意向申报数量", "意向申报价格", "买卖类别",
                                    "意向交易单元代码", "意向流水号", "用户代码", "用户名称", "联系方式",
                                    "申报时间", "自动约定号", "备用字段", "记录状态", "委托日期",
                                    "备用标志", ""};

// A field of the row as a cell: its text up to the NUL, in UTF-8.
template <size_t N>
std::string Cell(const char (&field)[N]) {
  return platform::AnsiToUtf8(std::string(trade::FieldView(field)));
}

// The cells of a row in column order; the last column stays empty.
std::vector<std::string> Cells(const trade::IntentionQuoteRow& row) {
  return {Cell(row.quoteNumber), Cell(row.code),         Cell(row.quantity),        Cell(row.price),
          Cell(row.side),        Cell(row.tradingUnit),  Cell(row.serialNumber),    Cell(row.userCode),
          Cell(row.userName),    Cell(row.contact),      Cell(row.time),            Cell(row.agreementNumber),
          Cell(row.spare),       Cell(row.state),        Cell(row.date),            Cell(row.spareFlag),
          ""};
}

}  // namespace

CIntentionQuotes::CIntentionQuotes(CPageServices& owner, QWidget* parent)
    : CFramePage(parent), owner_(owner), list_(new CSortReportListCtrl(this)) {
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
  if (!answer.IsValid() || answer.FunctionCode() != kTradeIntentionQuotes) return;
  if (answer.Status() != 0) {
    platform::MessageBox(this, platform::AnsiToUtf8(answer.Message()), "业务处理结果", platform::MB_OK);
    return;
  }
  for (const trade::IntentionQuoteRow& row : trade::AnswerRowsOf<trade::IntentionQuoteRow>(answer)) {
    list_->AddRow(Cells(row));
  }
  list_->AutoSizeColumns();
}

platform::LRESULT CIntentionQuotes::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TRADE_ANSWER) {
    OnAnswer();
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}
