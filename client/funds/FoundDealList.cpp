/*
 * Lists the fund deals between two days. The query description goes to the shared list page, the
 * constructor presets the days and adds the print button, and ShowResult turns the document's deal
 * table into lines and a count.
 */
#include "client/funds/FoundDealList.h"

#include <QDateEdit>

#include "client/funds/FundQueryRows.h"
#include "client/shell/ClientDoc.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/TradeCodes.h"

namespace funds {
namespace {

constexpr int kRangeDays = 3;

ListQuery Query() {
  return {.functionCode = kTradeFundDeals,
          .listId = CFoundDealList::kListId,
          .printButtonId = CFoundDealList::kPrintId,
          .templateText = "基金成交查询",
          .waitingFormat = "正在查询 %s至%s 内所有成交记录，请等待......  ",
          .printFormat = "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 基金成交查询结果为 "
                         "******\r\n岚曜证券%s,资金账号:%s",
          .textColumns = {}};
}

}  // namespace

// Both days count from the local date: opened on 10 June, the range runs from 7 to 13 June.
void PresetFundDays(QDateEdit& first, QDateEdit& last) {
  const QDate today = QDate::currentDate();
  first.setDate(today.addDays(-kRangeDays));
  last.setDate(today.addDays(kRangeDays));
}

CFoundDealList::CFoundDealList(CPageServices& owner, QWidget* parent) : CListPage(owner, parent, Query()) {
  PresetFundDays(*FirstDayPicker(), *LastDayPicker());
  AddButton("打印", kPrintId, [this] { Print(); });
  LayOut();
}

void CFoundDealList::ShowResult() {
  const CResultTable& deals = owner_.Document().m_FundDeals;
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < deals.GetSize(); ++i) {
    // An unreadable row still gives a line, so the count in the status text equals the table's
    // size.
    rows.push_back(FundDealCells(deals.RowAt<trade::FundDealRow>(i).value_or(trade::FundDealRow{})));
  }
  FillList(*list_, kFundDealTitles, rows);
  SetStatus(QString::fromStdString(FundDealResultText(rows.size())), Qt::black);
}

}  // namespace funds
