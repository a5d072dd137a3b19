/*
 * Lets the user type a new cost price, confirms it, sends it and waits for the answer. OnOK stays
 * inside round_.Run while the answer arrives as WM_TRADE_ANSWER; WindowProc hands it to OnAnswer,
 * which takes the round and shows the outcome. Both methods share round_, and its state tells an
 * awaited answer from a late one.
 */
#include "client/queries/ModifyCostDlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "client/session/RequestRound.h"
#include "client/widgets/FigureValidator.h"
#include "client/widgets/RequestWaitDlg.h"
#include "platform/CodePage.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace {


// Takes ANSI text, as the target holds it, and converts it for display.
QLabel* ValueLabel(const std::string& ansiText, int id, QWidget* parent) {
  auto* label = platform::MakeControl<QLabel>(parent, id, QString::fromStdString(platform::AnsiToUtf8(ansiText)));
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFrameShape(QFrame::StyledPanel);
  return label;
}

}  // namespace

CModifyCostDlg::CModifyCostDlg(CPageServices& owner, const queries::CostChangeTarget& target, QWidget* parent)
    : QDialog(parent), owner_(owner), target_(target), newCost_(platform::MakeControl<QLineEdit>(this, kNewCostControl)) {
  setWindowTitle(QStringLiteral("修改参考成本"));
  newCost_->setAlignment(Qt::AlignRight);
  // The edit is held to the same rule ParseNewCost reads by, so typing and checking agree on what
  // a price is.
  widgets::HoldToFigureRule(*newCost_, queries::kCostRule);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("股东代码"), ValueLabel(target_.account, kAccountControl, this));
  form->addRow(QStringLiteral("证券代码"), ValueLabel(target_.code, kCodeControl, this));
  form->addRow(QStringLiteral("证券名称"), ValueLabel(target_.name, kNameControl, this));
  form->addRow(QStringLiteral("原成本价"), ValueLabel(target_.presentCost, kPresentCostControl, this));
  form->addRow(QStringLiteral("新成本价"), newCost_);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(platform::MakeOkCancelButtons(this, QStringLiteral("确定"), QStringLiteral("取消")));
}

void CModifyCostDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  newCost_->setFocus();
}

void CModifyCostDlg::OnOK() {
  double cost = 0;
  // The cost is written only for kValid, the one case that goes on to the question, so the 0 set
  // above is never sent for text that could not be read.
  switch (queries::ParseNewCost(newCost_->text().toStdString(), cost)) {
    case queries::CostInput::kEmpty: newCost_->setFocus(); return;
    case queries::CostInput::kInvalid:
      newCost_->clear();
      newCost_->setFocus();
      return;
    case queries::CostInput::kValid: break;
  }
  if (platform::MessageBox(this, queries::CostConfirmText(target_, cost), "修 改 成 本",
                           platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES) {
    newCost_->setFocus();
    return;
  }
  // A request that did not go out has no answer to wait for.
  const int sent = owner_.SendTradeRequest(queries::BuildCostRequest(target_, cost), GetHandle());
  // The wait dialog is built even after a failed send; Run gets the result of the send and then
  // does not show it.
  CRequestWaitDlg wait(this);
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  round_.Run(sent, wait);
}

platform::LRESULT CModifyCostDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  switch (message) {
    case WM_TRADE_ANSWER: OnAnswer(); return 0;
    // Closing has to go through reject, because accept is overridden to run OnOK and would start
    // another change.
    case WM_CLOSE: reject(); return 0;
    default: return platform::MessageWindow::WindowProc(message, wParam, lParam);
  }
}

void CModifyCostDlg::OnAnswer() {
  const TradeAnswer answer(owner_.LastTradeAnswer());
  // The owner's last answer may belong to another request; such an answer leaves the wait running.
  if (!answer.IsValid() || answer.FunctionCode() != kTradeReferenceCost) return;
  if (answer.Status() != 0) {
    // A refusal is shown even when nothing waits any more. A round still waiting is taken first,
    // before the box opens.
    if (round_.Waiting()) round_.Take();
    platform::MessageBox(this, platform::AnsiToUtf8(answer.Message()), "业务处理结果");
    return;
  }
  // A success that comes after the wait gave up is not shown.
  if (!round_.Waiting() || round_.Take() != session::AnswerFit::kAwaited) return;
  platform::MessageBox(this, "修改成功", "处理结果");
  owner_.RequestPositions();
  // Posted rather than called, so the dialog closes only after this handler has returned.
  platform::PostMessage(GetHandle(), WM_CLOSE, 0, 0);
}
