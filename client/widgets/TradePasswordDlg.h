// The trading-password question: the typed password's digest must match
// the login's. Wrong entries are counted by the run's guard; up to the
// fourth the user may try again, the fifth ends the dialog with Cancel
// and the caller ends the session. Esc does nothing; "退出" cancels. The
// key pad is reached through a runner that tests replace.
#pragma once

#include <QDialog>

#include <functional>
#include <string>

#include "client/widgets/TradePasswordGuard.h"

class CPasswordEdit;
class QLabel;

class CTradePasswordDlg : public QDialog {
 public:
  // Fills `text` with what the key pad entered; false when it was left.
  using KeyPadRunner = std::function<bool(QWidget* parent, std::string& text)>;

  // skinned: its buttons and its key pad in the skinned look.
  CTradePasswordDlg(widgets::CTradePasswordGuard& guard, QWidget* parent = nullptr, bool skinned = false);
  ~CTradePasswordDlg() override;

  // Empty texts keep the dialog's own.
  void SetTitle(const std::string& title) { title_ = title; }
  void SetPrompt(const std::string& prompt) { prompt_ = prompt; }
  void SetErrorText(const std::string& text) { errorText_ = text; }
  void SetKeyPadRunner(KeyPadRunner runner) { keyPad_ = std::move(runner); }

  // Applies the texts and focuses the password; exec() calls it.
  void OnInitDialog();
  int exec() override;
  void OnOK();
  void OnKeyPad();
  CPasswordEdit& PasswordBox() { return *password_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  widgets::CTradePasswordGuard& guard_;
  CPasswordEdit* password_;
  QLabel* prompt_label_;
  std::string title_;
  std::string prompt_;
  std::string errorText_;
  KeyPadRunner keyPad_;
};

// The key pad of the trading client, titled and limited for a password.
bool RunPasswordKeyPad(QWidget* parent, std::string& text, bool skinned = false);
