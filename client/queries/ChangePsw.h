// The password change page: the customer types the present trading
// password, the new one and its confirmation (by keyboard or key pad);
// the page checks them, sends the change with itself as the window that
// waits and shows the server's answer while its wait dialog is open.
// The page sends nothing when it is selected or refreshed.
#pragma once

#include <cstdint>
#include <span>

#include "client/queries/PasswordChange.h"
#include "client/queries/RequestPage.h"
#include "client/session/RequestRound.h"

class QPushButton;
class QRadioButton;
class CColorLabel;
class CPasswordEdit;

class CChangePsw : public CRequestPage {
 public:
  static constexpr int kTitleId = 1375;
  static constexpr int kTradingRadioId = 1054;
  static constexpr int kPresentId = 1013;
  static constexpr int kNewId = 1011;
  static constexpr int kConfirmId = 1012;
  static constexpr int kConfirmButtonId = 1009;
  static constexpr int kClearButtonId = 1010;
  static constexpr int kStatusId = 1321;

  // waitTimeoutMs: how long the change waits for its answer.
  CChangePsw(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  // "确认": checks the fields and sends the change.
  void Confirm();
  // "清除": empties the fields and the status line.
  void Clear();

  QString PageStatus() const;

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  // The key pad for a field: true and the text after OK.
  virtual bool AskKeyPad(const QString& title, std::string& text);

 private:
  CPasswordEdit* MakeEdit(int id);
  CPasswordEdit& Edit(queries::PasswordField field) const;
  void SetPageStatus(const QString& text);
  void UseKeyPad(CPasswordEdit& edit, const char* title);
  void SetUpTradingPassword();

  CColorLabel* title_;
  CColorLabel* pageStatus_;
  CPasswordEdit* present_;
  CPasswordEdit* new_;
  CPasswordEdit* confirm_;
  session::CRequestRound round_;  // of the change
};
