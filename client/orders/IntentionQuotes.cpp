/*
 * Asks the trade server for the third-board intention quotes and lists the rows it answers with.
 * Refresh sends the request with this window's handle and sets up the columns; the answer is
 * announced by WM_TRADE_ANSWER, upon which OnAnswer fetches it from the owner and appends its
 * rows.
 */
#include "client/orders/IntentionQuotes.h"

#include <QLabel>
#include <QVBoxLayout>

#include "client/orders/ThirdBoardRows.h"
#include "client/shell/LoginResult.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/FieldText.h"
#include "common/trade/FundRows.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

// The list is a child of the page, so Qt deletes it with the page; its stretch of 1 gives it the
// height the title leaves.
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
  // Zeroed first, so that every field not set below goes out as zeros.
  TradeRequest request{};
  request.functionCode = kTradeIntentionQuotes;
  const std::string& fundAccount = owner_.LoginResult().State().fundAccount;
  trade::PutFieldText(request.fundAccount, fundAccount);
  owner_.SendTradeRequest(request, GetHandle());
  list_->ResetColumns(orders::kIntentionQuoteTitles, Qt::AlignRight);
  list_->AutoSizeColumns();
}

void CIntentionQuotes::OnAnswer() {
  const TradeAnswer answer(owner_.LastTradeAnswer());
  // The owner hands out its last answer, whatever it was for, so the function code must match
  // before the bytes are read as quote rows.
  if (!answer.IsValid() || answer.FunctionCode() != kTradeIntentionQuotes) return;
  if (answer.Status() != 0) {
    // The server's message is in the ANSI code page and is converted to UTF-8 for the box; no rows
    // are added after a failure.
    platform::MessageBox(this, platform::AnsiToUtf8(answer.Message()), "业务处理结果", platform::MB_OK);
    return;
  }
  for (const trade::IntentionQuoteRow& row : trade::AnswerRowsOf<trade::IntentionQuoteRow>(answer)) {
    list_->AddRow(orders::IntentionQuoteCells(row));
  }
  // Measured again, since the new cells may be wider than what Refresh sized the columns for.
  list_->AutoSizeColumns();
}

platform::LRESULT CIntentionQuotes::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TRADE_ANSWER) {
    OnAnswer();
    return 0;
  }
  return platform::MessageWindow::WindowProc(message, wParam, lParam);
}
