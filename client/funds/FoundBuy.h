// The fund business page: one form for the five orders a customer gives
// on an open-end fund (subscription, purchase, redemption, conversion and
// the dividend choice), its kind chosen by the page table. The customer
// picks the fund by code or pinyin initials or from the list (the funds on
// sale, or the customer's fund shares) and types the amount or the shares;
// the fund ticket checks, confirms, builds the request and reads the
// answer.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/funds/FundTicket.h"
#include "client/queries/RequestPage.h"
#include "client/widgets/OrderPasswordOption.h"
#include "common/trade/FundRows.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CColorLabel;
class CResultTable;
class CSortReportListCtrl;

namespace funds {

class CFundCodeCombo;

class CFoundBuy : public CRequestPage {
 public:
  static constexpr int kCodeBoxId = 1210;
  static constexpr int kTargetBoxId = 1211;
  static constexpr int kAmountId = 1209;
  static constexpr int kAvailableId = 1360;
  static constexpr int kNavId = 1128;
  static constexpr int kDividendId = 1045;
  static constexpr int kLargeRedeemId = 1147;
  static constexpr int kSubmitId = 1006;
  static constexpr int kClearId = 1011;
  static constexpr int kOrderPasswordId = widgets::kOrderPasswordOptionId;
  static constexpr int kCountLineId = 1127;
  static constexpr int kListId = 1217;

  CFoundBuy(CPageServices& owner, const FundPageKind& kind, QWidget* parent, int waitTimeoutMs);

  trade::FundBusiness Business() const { return Kind().business; }

  // The page's refresh: a buying page asks the funds for itself (the frame
  // asks the rest); the order-password option is read again. The code box
  // takes the focus, so the keys of every opening find it.
  void SendQuery() override;
  void Show(shell::PageShow what) override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  void OnFundInfoReady();
  void OnFundSharesReady();
  // Presets a redemption with the fund share row at that index of the
  // document's table (nothing for -1).
  void SelectShareRow(int index);
  void PresetFundShare(int documentIndex) override { SelectShareRow(documentIndex); }
  void SubmitOrder();
  void OnClear();
  void OnListDblClk();

  CFundCodeCombo& CodeBox() const { return *code_; }
  CSortReportListCtrl& List() const { return *list_; }

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  // The lists fill as their answers come, also while the customer types a
  // fund or an amount: the keys stay in the box they are typed into.
  bool ListTakesFocus() const override;
  void resizeEvent(QResizeEvent* event) override;
  // The local hour, for the after-hours note; tests pin it.
  virtual int LocalHour() const;

 private:
  const FundPageKind& Kind() const { return ticket_.Kind(); }
  void Layout();
  void OnCodeSelected(CFundCodeCombo* box, int row);
  void ShowAvailableFunds();
  void ShowShareAvailable();
  void FillFundList();
  void FillShareList();
  // What the boxes hold; the code is empty when its box gives none.
  FundEntry ReadEntry() const;
  // Shows the gate's box; true when the order goes on.
  bool PassRiskGate(const RiskGate& gate);
  void SendOrder(const FundEntry& entry);

  CColorLabel* title_;
  QLabel* codeCaption_;
  CFundCodeCombo* code_;
  QLabel* navCaption_;
  QLabel* nav_;
  CFundCodeCombo* target_;
  QLabel* availableCaption_;
  QLabel* available_;
  QLabel* amountCaption_;
  QLineEdit* amount_;
  QLabel* unit_;
  QComboBox* dividend_;
  QLabel* largeRedeemCaption_;
  QComboBox* largeRedeem_;
  QPushButton* submit_;
  QPushButton* clear_;
  QCheckBox* orderPassword_;
  CColorLabel* countLine_;
  CSortReportListCtrl* list_;
  std::vector<trade::FundInfoRow> funds_;  // the listed funds (buying pages)
  int shareRow_ = -1;                      // the chosen fund share row
  CFundTicket ticket_;
};

}  // namespace funds
