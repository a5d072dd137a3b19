// "岚曜行情": the analysis program's own login to the firm's trade gateway.
// It learns the customer's branch and class letters and obtains the
// messaging client's ticket; the sixth account type signs the messaging
// client on directly. The window collects and checks the inputs; the race,
// the key exchange and the answer are CJYLoginDriver's.
#pragma once

#include <QDialog>

#include "quillon/tradegw/JYLoginDriver.h"
#include "quillon/tradegw/TradeLoginStore.h"

class CYZM;
class QComboBox;
class QLineEdit;
class QPushButton;
namespace UI {
class CQmvStatic;
}

namespace UI {
class CQmvStatic;
}  // namespace UI

namespace tradegw {

class CTradeSettingsSheet;

class CJYLogin : public QDialog, public CJYLoginOwner {
 public:
  explicit CJYLogin(JYLoginContext& context, QWidget* parent = nullptr);
  ~CJYLogin() override;

  void OnOK();
  void OnAccountTypeChanged();
  void OnAccountSelected();
  void OnKeyPad();
  void OnSettings();
  void reject() override;
  bool CryptoReady() const { return cryptoReady_; }

  void SetStatus(const std::string& text) override;
  void EnableInputs() override;
  void ResetDialog() override;
  void LoginDone() override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void OnInitDialog();
  void FillAccountCombo();
  void DisableInputs();
  void SetInputsEnabled(bool enabled);
  void Refuse(const std::string& text, int focus);
  // Stores the sheet's lists for its OK; false, with the user told, when
  // they were not stored.
  [[nodiscard]] bool SaveSettings(CTradeSettingsSheet& sheet, bool sitesRead);

  JYLoginContext& context_;
  CJYLoginDriver driver_;
  PresetAccounts accounts_;
  bool cryptoReady_ = false;
  QPoint dragOffset_;
  QComboBox* branches_;
  QComboBox* types_;
  QComboBox* account_;
  UI::CQmvStatic* accountLabel_;
  QLineEdit* password_;
  QLineEdit* code_;
  CYZM* picture_;
  UI::CQmvStatic* status_;
  QPushButton* login_;
  QPushButton* settings_;
  QPushButton* keyPad_;
};

}  // namespace tradegw
