// The fund account opening page: an individual customer opens an account
// at a fund registrar over the network. The notice and risk disclosure
// must be accepted and a risk grade held first; the personal data come
// from the counter's record and are shown read-only; the customer chooses
// the registrar, the dividend method, the statement delivery and whether
// an account exists elsewhere, and proves identity by typing the
// identity-document number on record.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "client/session/RequestRound.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace funds {

// What the opening request carries, ANSI. The codes are empty (and the
// registrar -1) when their box has no choice.
struct AccountOpeningInput {
  std::string assetAccount;
  std::string accountFlag;  // "01" new, "08" opened elsewhere
  int32_t registrarNo = -1;
  std::string fundAccount;
  std::string dividend;
  std::string delivery;
  std::string userName;
  char userKind = 'N';
  char idType = 'N';
  std::string id;
  std::string address;
  std::string zip;
  std::string tel;
  std::string mobile;
  std::string email;
  char sex = '1';
};
// The values of FundAccountOpeningFields; nullopt while the company, the
// dividend method or the delivery is not chosen.
std::optional<std::vector<std::string>> AccountOpeningValues(const AccountOpeningInput& input);
// The message for a field the request needs (UTF-8 label): empty text, or
// a length other than `length` (0: any); nullopt when it is fine.
std::optional<std::string> OpeningFieldProblem(const char* label, const std::string& text, int length);

class CFoundKH : public CRequestPage {
 public:
  static constexpr int kAssetAccountId = 1148;
  static constexpr int kCompanyId = 1149;
  static constexpr int kDividendId = 1133;
  static constexpr int kDeliveryId = 1134;
  static constexpr int kAccountFlagId = 1168;
  static constexpr int kFundAccountId = 1169;
  static constexpr int kIdTypeId = 1136;
  static constexpr int kIdNumberId = 1150;
  static constexpr int kNameId = 1066;
  static constexpr int kAddressId = 1060;
  static constexpr int kZipId = 1137;
  static constexpr int kSubmitId = 1153;
  static constexpr int kClearId = 1154;
  // From this wrong identity-document number on, the program ends.
  static constexpr int kMostWrongIds = 5;

  CFoundKH(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  // The notice, then the risk grade; false sends the customer to the
  // start page and leaves the page inert.
  bool ConfirmNotices() override;
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  void OnCustInfoReady();
  void OnIdTypesReady();
  void OnCompaniesReady();
  void OnAccountFlagChange();
  void OnSubmit();
  void OnClear();

  QPushButton& SubmitButton() const { return *submit_; }
  int WrongIdCount() const { return wrongIds_; }

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;

 private:
  void UpdateButtons();
  bool CheckField(const char* label, QLineEdit& edit, int length);
  void SendOpenAccount();

  QLineEdit* assetAccount_;
  QComboBox* company_;
  QComboBox* dividend_;
  QComboBox* delivery_;
  QComboBox* accountFlag_;
  QLineEdit* fundAccount_;
  QLabel* fundAccountCaption_;
  QLabel* fundAccountStar_;
  QComboBox* kind_;
  QComboBox* idType_;
  QLineEdit* idNumber_;
  QLineEdit* name_;
  QLineEdit* address_;
  QLineEdit* zip_;
  QLineEdit* tel_;
  QLineEdit* mobile_;
  QLineEdit* email_;
  QRadioButton* male_;
  QRadioButton* female_;
  QPushButton* submit_;
  QPushButton* clear_;
  char sex_ = '1';
  char customerKind_ = 'N';
  char documentType_ = 'N';
  std::vector<char> idTypeCodes_;  // the type character of each box entry
  std::vector<int32_t> registrars_;
  int wrongIds_ = 0;
  bool customerLoaded_ = false;
  bool idTypesLoaded_ = false;
  bool companiesLoaded_ = false;
  bool kindValid_ = false;
  bool institution_ = false;
  bool noticesAccepted_ = false;
  bool sexValid_ = false;
  session::CRequestRound round_;
};

}  // namespace funds
