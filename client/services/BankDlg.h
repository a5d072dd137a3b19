// The bank-securities transfer page: money from the bank into the fund
// account and back, the bank balance and the savings password change, on
// one of the banks the server lists. Which operations a bank offers and
// which passwords it asks for come from the bank list; the page sends the
// operation itself and shows the server's answer while its wait runs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/queries/RequestPage.h"
#include "client/services/BankTransfer.h"
#include "client/session/RequestRound.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CColorLabel;
class CPasswordEdit;
namespace widgets {
class CFigureValidator;
}

namespace services {

class CBankDlg : public CRequestPage {
 public:
  static constexpr int kTitleId = 1322;
  static constexpr int kBankListId = 1276;
  static constexpr int kFirstRadioId = 1226;  // 1226..1229 in operation order
  static constexpr int kSavingsLabelId = 1280;
  static constexpr int kSavingsId = 1137;
  static constexpr int kSavingsPadId = 1131;
  static constexpr int kSecondLabelId = 1278;
  static constexpr int kSecondId = 1183;
  static constexpr int kSecondPadId = 1132;
  static constexpr int kThirdLabelId = 1279;
  static constexpr int kThirdId = 1275;
  static constexpr int kYuanId = 1277;
  static constexpr int kSendId = 1009;
  static constexpr int kClearId = 1012;
  static constexpr int kPageStatusId = 1321;
  static constexpr int kEditLength = 10;
  static inline const QColor kNoteColour{15, 0, 0};

  // waitTimeoutMs: how long an operation waits for its answer.
  CBankDlg(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  // Selecting and refreshing the page empty the inputs.
  // The frame's refresh: empty inputs, and the transferable figure is
  // asked afresh before it is shown again.
  void SendQuery() override;
  void Show(shell::PageShow what) override;

  // The bank list arrived: the banks into the drop-down list, the first
  // chosen with its default operation.
  void ShowBankList();
  // "清除": empties the two passwords and the amount.
  void ClearInputs();
  void SelectBank(int index);
  void ChooseOperation(BankOperation operation);
  // "确定": checks the inputs and sends the operation.
  void Send();

  std::optional<BankOperation> Operation() const { return operation_; }
  QString PageStatus() const;

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  // The key pad for a password edit: true and the text after OK.
  virtual bool AskKeyPad(const QString& title, std::string& text);

 private:
  std::optional<trade::BankEntry> Bank() const;
  QRadioButton* Radio(BankOperation operation) const;
  void UseKeyPad(CPasswordEdit& edit, const char* title);
  void SetNote(const QString& text, int mode, const QColor& colour);
  void ShowTransferable();
  void QueryFundBalance();
  BankInputs ReadInputs() const;
  void Focus(BankField field, bool clear);

  CColorLabel* title_;
  QComboBox* banks_;
  QLabel* savingsLabel_;
  CPasswordEdit* savings_;
  QPushButton* savingsPad_;
  QLabel* secondLabel_;
  CPasswordEdit* second_;
  QPushButton* secondPad_;
  QLabel* thirdLabel_;
  QLineEdit* third_;
  QLabel* yuan_;
  QPushButton* clear_;
  CColorLabel* note_;
  std::optional<BankOperation> operation_;
  // The amount's rule, which the third box follows while it holds one.
  widgets::CFigureValidator* amountRule_;
  session::CRequestRound round_;  // of the operation
  bool fundsAsked_ = false;       // the page's own funds query is out
  bool fundsFresh_ = false;       // the funds rows came since the page came into view
};

}  // namespace services
