/*
 * Turns the first customer information and risk rows of the document into one value, and supplies
 * the prompts for a customer without a grade. The two tables are read independently, so either may
 * be empty and its facts keep their defaults. Nothing is kept between calls: a caller reads again
 * once the tables have changed.
 */
#include "client/shell/CustomerFacts.h"

#include "client/shell/ClientDoc.h"
#include "common/trade/FundRows.h"

namespace shell {

CustomerFacts ReadCustomerFacts(const CClientDoc& document) {
  CustomerFacts facts;
  if (const auto info = document.m_CustomerInfo.RowAt<trade::CustomerInfoRow>(0)) {
    facts.known = true;
    // A kind other than '0' or '1' still sets known, but then neither Individual() nor
    // Institution() holds.
    facts.kind = info->kind == '0'   ? CustomerKind::kIndividual
                 : info->kind == '1' ? CustomerKind::kInstitution
                                     : CustomerKind::kUnknown;
  }
  if (const auto risk = document.m_CustomerRisk.RowAt<trade::CustomerRiskRow>(0)) {
    facts.riskKnown = true;
    facts.grade = risk->grade;
    facts.score = risk->score;
  }
  return facts;
}

const char* AssessmentText(AssessmentPrompt prompt) {
  switch (prompt) {
    case AssessmentPrompt::kInstitution: return "机构户请到营业部进行风险承受能力评估。";
    case AssessmentPrompt::kBeforeTrading: return "您尚未做投资人风险承受能力评估，请先进行评测然后才能正常交易";
    case AssessmentPrompt::kAskNow:
      return "您尚未进行投资人风险承受能力评估，请先进行评测然后才能正常交易\n\r现在是否进行投资人风险承受能力评估？";
    case AssessmentPrompt::kRequired:
      return "您尚未进行投资人风险承受能力评估，如果您计划投资的证券品种包括开放式基金、创业板证券，"
             "您必须先进行风险承受能力评估。\r\n机构户请到营业部进行风险承受能力评估。";
    case AssessmentPrompt::kReminder:
      return "您尚未进行投资人风险承受能力评估，如果您计划投资的证券品种包括开放式基金、创业板证券，"
             "您必须先进行风险承受能力评估。现在就进行风险承受能力评估吗？";
  }
  return "";
}

}  // namespace shell
