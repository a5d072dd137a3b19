/*
 * Shows the customer's funds above the fund shares. The shares come from the document's table and
 * are redrawn on WM_FUNDSHARES_READY; the funds are requested by SendQuery and stored in the
 * document by OnAnswer. ShowResult sums the shares' market value into rmbFundValue_ and then calls
 * ShowFunds, which needs that sum for its totals. A double click leads from a list line back to
 * its table row and starts a redemption.
 */
#include "client/funds/FoundList.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

#include "client/queries/QueryAnswer.h"
#include "client/queries/RecordText.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/CodeTables.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

// Seven titles in the order of the cells FundsCells returns, including the empty last one.
constexpr const char* kFundsTitles[] = {"币  种", "资金余额", "可用金额", "冻结金额", "基金市值", "资产总值", ""};
constexpr const char* kPrintTitle =
    "特别提示：以下资料仅供参考，如有出入，以营业部提供的为准。\r\n\r\n    ****** 您的基金股份查询结果为 ******\r\n"
    "岚曜证券%s,资金账号:%s";
constexpr const char* kAnswerCaption = "业务处理结果";
constexpr int kShareListTop = 150;

std::string Fixed2(double value) { return platform::Printf("%.2f", value); }

}  // namespace

// The cell order is also used by OnShareDblClk, which reads the fund code from cell 1 and the
// asset account from cell 11. Moving either cell means changing those indexes too.
std::vector<std::string> FundShareCells(const trade::FundShareRow& share) {
  return {queries::FieldText(share.company),   queries::FieldText(share.fundCode),
          queries::FieldText(share.fundName),  Fixed2(share.quantity),
          Fixed2(share.frozen),                Fixed2(share.available),
          Fixed2(share.marketValue),           Fixed2(share.tradingCost),
          Fixed2(share.buyingCost),            queries::FieldText(share.chargeMode),
          shell::GetDividendModeName(share.dividendMode), queries::FieldText(share.assetAccount),
          queries::FieldText(share.fundAccount), ""};
}

// The total adds securities, fund value, available and frozen money; the balance is shown but not
// added. Securities of 1000, funds of 500, 200 available and 50 frozen give 1750.
std::vector<std::string> FundsCells(const trade::FundsRow& row, double fundMarketValue) {
  std::string currency;
  shell::GetCurrencyName(row.currency, currency);
  // A currency without a name is shown by its code character, so the cell does not stay blank.
  if (currency.empty()) currency = platform::AnsiToUtf8(std::string(1, row.currency));
  const char c = row.currency;
  return {currency,
          shell::FormatAmount(c, row.balance),
          shell::FormatAmount(c, row.available),
          shell::FormatAmount(c, row.frozen),
          shell::FormatAmount(c, fundMarketValue),
          shell::FormatAmount(c, row.securitiesValue + fundMarketValue + row.available + row.frozen),
          ""};
}

CFoundList::CFoundList(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent),
      fundsCaption_(platform::MakeControl<CColorLabel>(this, 1000, owner.Skinned())),
      funds_(platform::MakeControl<CSortReportListCtrl>(this, kFundsListId)),
      print_(widgets::MakeButton(this, QString::fromUtf8("打印"), kPrintId, owner.Skinned())),
      shares_(platform::MakeControl<CSortReportListCtrl>(this, kShareListId)) {
  MakeStatusLabel(QString());
  fundsCaption_->setText(QString::fromUtf8("资金查询"));
  StyleList(*funds_);
  StyleList(*shares_);
  connect(shares_, &QTreeWidget::itemDoubleClicked, this, [this] { OnShareDblClk(); });
  connect(print_, &QPushButton::clicked, this, [this] { OnPrint(); });
}

// Asks for the funds alone; the shares are taken from the document as they stand.
void CFoundList::SendQuery() { Submit(NewRequest(kTradeFunds)); }

void CFoundList::Show(shell::PageShow what) {
  if (what == shell::PageShow::Result) ShowResult();
}

platform::LRESULT CFoundList::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_FUNDSHARES_READY) {
    ShowResult();
    return 0;
  }
  return CRequestPage::WindowProc(message, wParam, lParam);
}

void CFoundList::ShowResult() {
  const CResultTable& table = owner_.Document().m_FundShares;
  std::vector<std::vector<std::string>> rows;
  // Reset before summing, because this method runs again on each refresh and the sum would
  // otherwise grow every time.
  rmbFundValue_ = 0;
  for (size_t i = 0; i < table.GetSize(); ++i) {
    const auto share = *table.RowAt<trade::FundShareRow>(i);
    rmbFundValue_ += share.marketValue;
    rows.push_back(FundShareCells(share));
  }
  SetStatus(QString::fromStdString(rows.empty() ? std::string("基金份额查询，共 0 条。")
                                                : platform::Printf("基金份额查询，共 %ld 条记录。", static_cast<long>(rows.size()))),
            Qt::black);
  FillList(*shares_, kFundShareTitles, rows);
  // Must come after the loop, as ShowFunds reads the finished sum.
  ShowFunds();
}

void CFoundList::ShowFunds() {
  const CResultTable& table = owner_.Document().m_Funds;
  std::vector<std::vector<std::string>> rows;
  for (size_t i = 0; i < table.GetSize(); ++i) {
    const auto funds = *table.RowAt<trade::FundsRow>(i);
    // The fund value goes to the row with currency '1' alone. Other currencies get 0, so the same
    // fund value is not counted in several totals.
    rows.push_back(FundsCells(funds, funds.currency == '1' ? rmbFundValue_ : 0.0));
  }
  FillList(*funds_, kFundsTitles, rows);
  FocusInView(*shares_);
}

void CFoundList::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid() || head.FunctionCode() != kTradeFunds) return;
  if (head.Status() != 0) {
    platform::MessageBox(this, queries::RefusalText(answer), kAnswerCaption, platform::MB_OK);
    return;
  }
  // The answer replaces the document's funds table, and only the funds list is redrawn. The shares
  // and their sum stay as ShowResult left them.
  owner_.Document().m_Funds.FillFromAnswer(answer);
  ShowFunds();
}

// The line stands for the row it shows, also after a sort: its fund and
// asset account find the row in the document's table.
void CFoundList::OnShareDblClk() {
  QTreeWidgetItem* item = shares_->currentItem();
  // An item can be current without being selected, so both are checked before a redemption starts.
  if (item == nullptr || !item->isSelected()) return;
  const int line = shares_->indexOfTopLevelItem(item);
  const std::string code = shares_->CellText(line, 1), account = shares_->CellText(line, 11);
  const CResultTable& table = owner_.Document().m_FundShares;
  for (size_t i = 0; i < table.GetSize(); ++i) {
    const auto share = *table.RowAt<trade::FundShareRow>(i);
    // Compares text made by the same FieldText calls that filled the cells, so equal fields give
    // equal strings.
    if (queries::FieldText(share.fundCode) == code && queries::FieldText(share.assetAccount) == account) {
      owner_.RedeemFundShare(static_cast<int>(i));
      return;
    }
  }
}

void CFoundList::OnPrint() { PrintList(*shares_, PrintTitle(kPrintTitle)); }

void CFoundList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int cx = width(), cy = height();
  fundsCaption_->setGeometry(10, 10, 50, 20);
  funds_->setGeometry(0, 32, cx, 88);
  // The status label is looked up by its id, and the move is skipped if it is not found.
  if (auto* status = platform::FindControl(this, kStatusLabelId)) status->setGeometry(10, 130, 190, 20);
  print_->setGeometry(220, 125, 60, 20);
  // The shares take the height left below the fixed upper part: a page 400 high leaves 250. One
  // 120 high would give -30, which is raised to 0.
  shares_->setGeometry(0, kShareListTop, cx, std::max(0, cy - kShareListTop));
}

}  // namespace funds
