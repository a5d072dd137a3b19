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
#include "common/TradeRequest.h"
#include "platform/qt/MessageWindow.h"

class QLabel;
class QLineEdit;

// What the dialog needs of the main frame.
class CModifyCostOwner {
 public:
  // Submits the request with the window as the one that waits.
  virtual int SendTradeRequest(const TradeRequest& request, platform::HWND window) = 0;
  // The answer the frame is forwarding.
  virtual std::span<const uint8_t> LastTradeAnswer() const = 0;
  // Asks the positions again, answered to the frame.
  virtual void RequestPositions() = 0;

 protected:
  ~CModifyCostOwner() = default;
};

class CModifyCostDlg : public QDialog, public platform::MessageWindow {
 public:
  static constexpr int kAccountControl = 1070;
  static constexpr int kCodeControl = 1071;
  static constexpr int kPresentCostControl = 1072;
  static constexpr int kNewCostControl = 1073;
  static constexpr int kNameControl = 1074;

  CModifyCostDlg(CModifyCostOwner& owner, const queries::CostChangeTarget& target, QWidget* parent = nullptr);

  // The OK button: checks the typed price, asks, sends and waits.
  void OnOK();
  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  QLineEdit& NewCostEdit() const { return *newCost_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnAnswer();

  CModifyCostOwner& owner_;
  queries::CostChangeTarget target_;
  QLineEdit* newCost_;
  session::CRequestRound round_;
};
