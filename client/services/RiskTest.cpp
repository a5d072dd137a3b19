/*
 * Runs the risk questionnaire as a strict one-at-a-time exchange with the server. Questions come
 * from the document's stored rows or are requested first, and are shown as a form. A posted form
 * is parsed into choices_ and the first answer sent. From then on each acceptance reaching
 * OnAnswer advances next_ and posts WM_RISK_SEND_NEXT, whose handler in WindowProc sends the next
 * request. A closing request and a grade request end the round. A modal wait dialog covers the
 * answers and the closing request, and wait_ being non-null is the mark of a running round.
 */
#include "client/services/RiskTest.h"

#include <QLabel>
#include <QResizeEvent>

#include "client/shell/LoginResult.h"
#include "client/queries/QueryAnswer.h"
#include "client/services/RiskFormCtrl.h"
#include "client/services/RiskResultDlg.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/RiskTables.h"
#include "client/widgets/RequestWaitDlg.h"
#include "platform/CodePage.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace services {
namespace {

constexpr const char* kAnswerCaption = "业务处理结果";

}  // namespace

CRiskTest::CRiskTest(CPageServices& owner, QWidget* parent, int waitTimeoutMs)
    : CRequestPage(owner, parent), waitTimeoutMs_(waitTimeoutMs) {
  // The label only carries the id and rectangle by which CreateFromControl places the web control;
  // resizeEvent later stretches the control over the whole page.
  auto* placeholder = new QLabel(QStringLiteral("题目"), this);
  platform::SetControlId(placeholder, kHtmlId);
  placeholder->setGeometry(0, 0, 400, 300);
  html_ = new CRiskFormCtrl;
  html_->CreateFromControl(kHtmlId, this);
  // The form is the program's own page: it needs no network, and its only
  // script turns closing the window into a step back.
  html_->SetRemoteLoadsEnabled(false);
  connect(html_, &CRiskFormCtrl::FormText, this, &CRiskTest::OnFormText);
  // Questions already complete in the document are shown at once; otherwise the page stays without
  // a form until OnAnswer has received the last part of the requested list.
  if (BuildQuestionList()) {
    ShowQuestionPage();
  } else {
    Submit(NewRequest(kTradeRiskQuestions));
  }
}

CRiskTest::~CRiskTest() = default;

bool CRiskTest::BuildQuestionList() {
  const CResultTable& rows = owner_.Document().m_RiskQuestions;
  if (!rows.IsComplete() || rows.GetSize() == 0) return false;
  // The namespace must be spelled out: inside the member function the plain name would find the
  // member itself, which takes no arguments.
  questions_ = services::BuildQuestionList(rows.Bytes());
  return true;
}

void CRiskTest::ShowQuestionPage() {
  shell::CRiskTables names;
  owner_.LoginResult().CopyRiskTables(names);
  const CClientDoc& document = owner_.Document();
  std::string date;
  // Without a stored row, or with a score of 0 or below, date stays empty and the page is built
  // without an assessment date.
  if (const auto row = document.m_CustomerRisk.RowAt<trade::CustomerRiskRow>(0); row && row->score > 0)
    date = "测评日期：" + platform::AnsiToUtf8(std::string(trade::FieldView(row->time))) + ".\r\n";
  pageHtml_ = QuestionPageHtml(shell::FormatRiskLevelText(document, names), date, questions_);
  html_->ShowProgramPage(pageHtml_);
}

// A second post while the wait dialog is up is dropped, so choices_ and next_ cannot change under
// a round in progress. An incomplete form sends nothing and names the first obstacle through the
// number ReadChoices leaves in missing.
void CRiskTest::OnFormText(const std::string& text) {
  // A form without questions has no answer to send.
  if (questions_.empty() || wait_) return;
  int32_t missing = 0;
  const std::optional<std::vector<int>> choices = ReadChoices(text, questions_, missing);
  if (!choices) {
    platform::MessageBox(this, "请选择题目 " + std::to_string(missing) + " 的答案!", "提示",
                         platform::MB_OK | platform::MB_ICONWARNING);
    return;
  }
  choices_ = *choices;
  next_ = 0;
  SendAnswers(0, false);
  // The dialog lives on the stack, so wait_ may point to it only while Wait runs and is cleared
  // before the dialog is destroyed.
  CRequestWaitDlg wait(this, waitTimeoutMs_, owner_.Skinned());
  wait.SetText(QString::fromUtf8(session::kAnswerWaitText));
  wait_ = &wait;
  wait.Wait(waitTimeoutMs_);
  wait_ = nullptr;
}

void CRiskTest::SendAnswers(size_t k, bool closing) {
  const std::vector<uint8_t> request = RiskAnswerRequest(owner_.FundAccount(), questions_, choices_, k, closing);
  if (!request.empty()) owner_.SendFieldListRequest(request, GetHandle());
}

platform::LRESULT CRiskTest::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_RISK_SEND_NEXT) return CRequestPage::WindowProc(message, wParam, lParam);
  SendAnswers(next_, wParam == 1);
  return 0;
}

void CRiskTest::EndWait() {
  if (wait_) wait_->End();
}

void CRiskTest::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  if (code < kTradeRiskFirst || code > kTradeRiskLast) return;
  if (head.Status() != 0) {
    // Refusals count only while the answers are out.
    if (!wait_) return;
    EndWait();
    platform::MessageBox(this, queries::RefusalText(answer), kAnswerCaption, platform::MB_OK);
    next_ = 0;
    return;
  }
  CClientDoc& document = owner_.Document();
  if (code == kTradeRiskQuestions) {
    document.m_RiskQuestions.FillFromAnswer(answer);
    if (!head.HasMoreParts() && BuildQuestionList()) ShowQuestionPage();
    return;
  }
  if (code == kTradeCustomerRisk) {
    document.m_CustomerRisk.FillFromAnswer(answer);
    if (!head.HasMoreParts()) ShowGrade();
    return;
  }
  // Only answers to submitted choices or to the closing request get this far. One that arrives
  // after the wait has ended is ignored, so an abandoned round sends nothing more.
  if (!wait_) return;
  // With 3 questions, acceptances 1 and 2 send the answers at index 1 and 2, the third makes next_
  // 3 and sends the closing request, and the fourth makes it 4, which ends the wait and asks for
  // the grade.
  ++next_;
  // Sent from the posted message, after this answer's request left the
  // pending list: the next answer's head equals this one's.
  if (next_ <= questions_.size()) {
    platform::PostMessage(GetHandle(), WM_RISK_SEND_NEXT, next_ == questions_.size() ? 1 : 0, 0);
    return;
  }
  EndWait();
  Submit(NewRequest(kTradeCustomerRisk));
}

// The result dialog blocks until it is closed; only then are the frame and the completion callback
// told. The form is rebuilt last, so its grade and date come from the row just received.
void CRiskTest::ShowGrade() {
  const std::optional<trade::CustomerRiskRow> row =
      owner_.Document().m_CustomerRisk.RowAt<trade::CustomerRiskRow>(0);
  if (!row) return;
  shell::CRiskTables names;
  owner_.LoginResult().CopyRiskTables(names);
  ShowRiskResult(MakeRiskResultTexts(owner_.FundAccount(), *row, names.GetUserRiskName(row->grade)));
  platform::PostMessage(owner_.FrameWindow(), WM_RISK_GRADE_READY, 0, 0);
  if (completed_) completed_(row->grade);
  ShowQuestionPage();
}

void CRiskTest::ShowRiskResult(const RiskResultTexts& texts) {
  CRiskResultDlg dialog(this, texts, owner_.Skinned());
  dialog.exec();
}

void CRiskTest::resizeEvent(QResizeEvent* event) {
  CRequestPage::resizeEvent(event);
  if (html_) html_->setGeometry(rect());
}

}  // namespace services
