// The fund shares page: the customer's open-end fund holdings, and above
// them the cash of each currency with the fund market value added. A
// double click on a holding opens the redemption with that fund.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "common/trade/AnswerRows.h"

class QPushButton;

namespace funds {

// The fund share list's titles and one holding's cells, shown by this
// page and by the redemption, conversion and dividend pages.
inline constexpr const char* kFundShareTitles[] = {"基金公司", "基金代码", "基金名称", "当前数量", "冻结数量",
                                                   "可用份额", "最新市值", "交易成本", "买入成本", "收费方式",
                                                   "分红方式", "资产账户", "基金账户", ""};
std::vector<std::string> FundShareCells(const trade::FundShareRow& share);

// The funds list's cells of a funds row, with the fund market value of its
// currency; an unknown currency shows its code.
std::vector<std::string> FundsCells(const trade::FundsRow& row, double fundMarketValue);

class CFoundList : public CRequestPage {
 public:
  static constexpr int kFundsListId = 1003;
  static constexpr int kShareListId = 1217;
  static constexpr int kPrintId = 1061;

  CFoundList(CPageServices& owner, QWidget* parent);

  // Asks the funds for this page; the frame asks the shares.
  void SendQuery() override;
  void ShowResult() override;
  void Show(shell::PageShow what) override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;
  void ShowFunds();
  void OnShareDblClk();
  void OnPrint();

  const CSortReportListCtrl& Shares() const { return *shares_; }
  const CSortReportListCtrl& Funds() const { return *funds_; }

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  CColorLabel* fundsCaption_;
  CSortReportListCtrl* funds_;
  QPushButton* print_;
  CSortReportListCtrl* shares_;
  double rmbFundValue_ = 0;  // the US-dollar and HK-dollar fund values stay 0
};

}  // namespace funds
