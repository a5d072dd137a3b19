/*
 * Shows the customer's shareholder accounts in a list that covers the whole page. The constructor
 * fills it from the login result, one row for each account, and nothing here fills it again, so
 * the login answer has to be there before the page is made.
 */
#include "client/queries/GDList.h"

#include "client/shell/LoginResult.h"
#include "client/queries/RecordText.h"
#include "client/shell/CodeTables.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kTitles[] = {"股东代码", "交易市场", "货币",     "股东姓名", "缺省资产账户",
                                   "主股东标志", "指定席位", "指定交易状态", "客户代码", ""};

}  // namespace

namespace queries {

std::vector<std::string> ShareholderCells(const JY::LoginRecord& account) {
  // The names start empty for each account, so none can carry over from the account before.
  std::string market;
  shell::GetMarketName(account.market, market);
  std::string currency;
  shell::GetCurrencyName(account.currency, currency);
  // mainShareholder is a single character: zero gives an empty cell, another value is converted
  // from the ANSI code page as a text of length one.
  return {FieldText(account.shareholderCode),
          market,
          currency,
          FieldText(account.name),
          FieldText(account.defaultFundAccount),
          account.mainShareholder ? platform::AnsiToUtf8(std::string(1, account.mainShareholder)) : "",
          FieldText(account.designatedSeat),
          FieldText(account.designatedState),
          platform::Printf("%ld", static_cast<long>(account.customerNumber)),
          ""};
}

}  // namespace queries

CGDList::CGDList(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent), list_(platform::MakeControl<CSortReportListCtrl>(this, kListId)) {
  StyleList(*list_);
  FillAccounts();
}

void CGDList::FillAccounts() {
  std::vector<std::vector<std::string>> rows;
  for (const JY::LoginRecord& account : owner_.LoginResult().Accounts()) rows.push_back(queries::ShareholderCells(account));
  FillList(*list_, kTitles, rows);
}

void CGDList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The list is in no layout, so its size has to follow the page here.
  list_->setGeometry(rect());
}
