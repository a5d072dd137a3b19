// The electronic contract page: the managed plans the customer may sign a
// contract for and the contracts already signed. A customer who has not
// signed the electronic-signature agreement at the counter sees only the
// banner. Signing needs a risk grade and the plan's risk disclosure and
// contract read in the disclosure dialog; a right click on a signed
// contract opens the plan's report page on the firm's web site.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "common/trade/FieldList.h"
#include "common/trade/FundRows.h"

class QPushButton;
class CResultTable;

namespace shell {
class CRiskTables;
}

namespace funds {

// The plan list's and the contract list's cells (UTF-8); registrar names
// from the fund information ("读取中..." until it is held).
std::vector<std::string> ContractProductCells(const trade::ContractProductRow& plan, const CResultTable& fundInfo);
std::vector<std::string> SignedContractCells(const trade::SignedContractRow& contract, const CResultTable& fundInfo,
                                             const shell::CRiskTables& risks);
// The plans without those a contract is signed for, in their order.
std::vector<trade::ContractProductRow> RemoveSignedPlans(std::vector<trade::ContractProductRow> plans,
                                                         std::span<const trade::SignedContractRow> contracts);
// The signing request's values (ContractSigningFields) for the plan, ANSI:
// RISKMATCHING from the risk-match text's second character. Refused when
// the plan's validity date is no date.
std::optional<std::vector<std::string>> ContractSigningValues(const trade::ContractProductRow& plan,
                                                              const std::string& fundAccount,
                                                              const std::string& riskMatchText, int customerGrade);

// What the page makes of a refused answer of the function: an empty list
// or a missing signature agreement is no failure and shows in the page;
// any other refusal shows its text (UTF-8) in a box, with a hint for the
// refusals the customer can act on.
enum class ContractRefusal { kNothing, kNoContracts, kNoPlans, kNoAgreement, kBox };
struct ContractRefusalShown {
  ContractRefusal kind = ContractRefusal::kNothing;
  std::string text;  // for kBox
};
ContractRefusalShown ReadContractRefusal(uint8_t function, const std::string& refusal);

class CFoundEContract : public CRequestPage {
 public:
  static constexpr int kBannerId = 1231;
  static constexpr int kPlanCountId = 1230;
  static constexpr int kSignId = 1227;
  static constexpr int kPlanListId = 1218;
  static constexpr int kContractCountId = 1229;
  static constexpr int kPrintId = 1232;
  static constexpr int kContractListId = 1217;
  static constexpr int kPrintListId = 1219;

  CFoundEContract(CPageServices& owner, QWidget* parent);

  // The agreement, the plans and the signed contracts.
  void SendQuery() override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  void QuerySignAgreement();
  void QueryProducts();
  void QueryContracts();
  void OnSignButton();
  void SignProduct(int planRow);
  void OnContractMenu(int contractRow, int item);
  void OnPrint();
  void OnFundInfoReady();
  void OnIdTypesReady();

  CSortReportListCtrl& Plans() const { return *plans_; }
  CSortReportListCtrl& Contracts() const { return *contracts_; }

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  void resizeEvent(QResizeEvent* event) override;
  // Opens the address in the desktop's browser; tests keep it.
  virtual void OpenAddress(const std::string& address);
  // The disclosure dialog for the plan; true with the risk-match text when
  // the customer read both pages and confirmed.
  virtual bool ReadDisclosure(const std::string& planCode, std::string& riskMatchText);

 private:
  void SendFieldList(uint8_t code, std::span<const trade::RequestFieldDef> fields,
                     const std::vector<std::string>& values);
  void SignContract(const trade::ContractProductRow& plan, const std::string& riskMatchText);
  void ShowBanner(const char* text, const QColor& colour);
  void ShowAll();
  void FillPlanList();
  void FillContractList();
  void RemoveSigned();
  void OnRefusal(uint8_t code, const std::string& text);
  void Layout();

  CColorLabel* banner_;
  CColorLabel* planCount_;
  QPushButton* sign_;
  CSortReportListCtrl* plans_;
  CColorLabel* contractCount_;
  QPushButton* print_;
  CSortReportListCtrl* contracts_;
  CSortReportListCtrl* printList_;
  std::vector<trade::ContractProductRow> planRows_;
  std::vector<trade::SignedContractRow> contractRows_;
  bool planListComplete_ = false;
  bool contractListComplete_ = false;
  std::string idType_;    // of the last contract row
  std::string idName_;    // UTF-8
  std::string idNumber_;  // ANSI
};

}  // namespace funds
