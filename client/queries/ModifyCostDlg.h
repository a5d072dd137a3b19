// The dialog that corrects the reference cost price the server keeps for
// one position. It sends request 'a' with its own window as the one that
// waits, shows the wait dialog until the answer (none when the request did
// not go out), and after a success has
// the positions asked again and closes itself; a refusal leaves it open
// for another try.
#pragma once

#include <cstdint>
#include <span>

#include <QDialog>

#include "client/queries/ModifyCostRequest.h"
#include "client/session/RequestRound.h"
#include "client/shell/PageServices.h"
#include "common/TradeRequest.h"
#include "platform/qt/MessageWindow.h"

class QLabel;
class QLineEdit;

class CModifyCostDlg : public QDialog, public platform::MessageWindow {
 public:
  static constexpr int kAccountControl = 1070;
  static constexpr int kCodeControl = 1071;
  static constexpr int kPresentCostControl = 1072;
  static constexpr int kNewCostControl = 1073;
  static constexpr int kNameControl = 1074;

  CModifyCostDlg(CPageServices& owner, const queries::CostChangeTarget& target, QWidget* parent = nullptr);

  // The OK button: checks the typed price, asks, sends and waits.
  void OnOK();
  void accept() override { OnOK(); }
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  QLineEdit& NewCostEdit() const { return *newCost_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnAnswer();

  CPageServices& owner_;
  queries::CostChangeTarget target_;
  QLineEdit* newCost_;
  session::CRequestRound round_;
};
