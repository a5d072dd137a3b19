// The dialog that adds or changes a regular-investment agreement: the
// fund, the amount of each debit, the charging mode, the period kind and
// the end date; it checks them, sends the agreement as a field-list
// request and ends with OK once the server took it.
#pragma once

#include <cstdint>
#include <span>

#include <QDialog>

#include "common/trade/FundRows.h"
#include "common/trade/InvestPlans.h"
#include "platform/qt/MessageWindow.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class CColorLabel;
class CPageServices;

namespace funds {

class CFundCodeCombo;

// The company minimum of the settings (key Software\Tavrin\Hollis\Fund,
// values PlanCompany, PlanCompanyMinimum and PlanMinimum), its defaults
// when they are missing.
trade::CompanyMinimum ReadCompanyMinimum();

class CInvestPlanDlg : public QDialog, public platform::MessageWindow {
 public:
  static constexpr int kAccountId = 1218;
  static constexpr int kAgreementId = 1221;
  static constexpr int kCodeBoxId = 1217;
  static constexpr int kAmountId = 1067;
  static constexpr int kFeeTypeId = 1046;
  static constexpr int kEndDateId = 1216;
  static constexpr int kPeriodKindId = 1048;
  static constexpr int kNextDateCaptionId = 1033;
  static constexpr int kNextDateId = 1222;
  static constexpr int kSubmitId = 1219;
  static constexpr int kResultId = 1220;

  // mode 0 adds (row zeroed), 1 changes the row.
  CInvestPlanDlg(CPageServices& owner, int mode, const trade::InvestPlanRow& row, QWidget* parent);

  void OnCodeSelected(int row);
  // The fund information arrived while the dialog is open.
  void OnFundInfoReady();
  void OnSubmit();
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  CFundCodeCombo& CodeBox() const { return *code_; }

 private:
  void LoadFunds();
  void OnAnswer(std::span<const uint8_t> answer);
  void Fail(const char* text, const char* caption, QWidget* focus);

  CPageServices& owner_;
  int mode_;
  trade::InvestPlanRow row_;
  QLineEdit* account_;
  QLineEdit* agreement_;
  CFundCodeCombo* code_;
  QLineEdit* amount_;
  QComboBox* feeType_;
  QDateEdit* endDate_;
  QComboBox* periodKind_;
  QLabel* nextDateCaption_;
  QDateEdit* nextDate_;
  QPushButton* submit_;
  QPushButton* cancel_;
  CColorLabel* result_;
};

}  // namespace funds
