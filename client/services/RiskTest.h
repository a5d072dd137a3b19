// The risk questionnaire as a page ("风险级别评估") and as the body of the
// risk grade dialog: the questions from the server as a form in a web
// control; the posted choices go to the server one answer at a time, each
// after the last was accepted, then the closing request and the grade
// request; the grade the server returns is shown and the form offered
// afresh.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "client/queries/RequestPage.h"
#include "client/services/RiskQuestionnaire.h"

class CRequestWaitDlg;

namespace services {

class CRiskFormCtrl;

// Sent by the page to itself: the next answer (wParam 0) or the closing
// request (wParam 1).
inline constexpr uint32_t WM_RISK_SEND_NEXT = WM_USER + 22;

class CRiskTest : public CRequestPage {
 public:
  static constexpr int kHtmlId = 1183;

  // waitTimeoutMs: how long the answers may take.
  CRiskTest(CPageServices& owner, QWidget* parent, int waitTimeoutMs);
  ~CRiskTest() override;

  // Called with the grade after a completed assessment.
  void SetCompletion(std::function<void(int32_t grade)> completed) { completed_ = std::move(completed); }

  // A form the customer posted ("item1=2&item2=1").
  void OnFormText(const std::string& text);

  CRiskFormCtrl* Html() const { return html_; }
  const std::string& PageHtml() const { return pageHtml_; }
  const std::vector<RiskQuestion>& Questions() const { return questions_; }

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

 protected:
  void OnAnswer(std::span<const uint8_t> answer) override;
  void resizeEvent(QResizeEvent* event) override;
  // Runs the result dialog.
  virtual void ShowRiskResult(const RiskResultTexts& texts);

 private:
  bool BuildQuestionList();
  void ShowQuestionPage();
  void SendAnswers(size_t k, bool closing);
  void EndWait();
  void ShowGrade();

  CRiskFormCtrl* html_ = nullptr;
  int waitTimeoutMs_;
  std::vector<RiskQuestion> questions_;
  std::vector<int> choices_;
  size_t next_ = 0;
  CRequestWaitDlg* wait_ = nullptr;
  std::string pageHtml_;
  std::function<void(int32_t)> completed_;
};

}  // namespace services
