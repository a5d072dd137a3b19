// The risk questionnaire without windows: the questions built from the
// server's choice rows, the form page written from them (every server
// text HTML-escaped; the page lives only in memory), the customer's
// choices read back from the posted form, the answer requests, and the
// result texts of the grade the server returns.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/trade/FundRows.h"

namespace services {

struct RiskQuestion {
  int32_t number = 0;
  std::string text;  // GB2312, as the server sent it
  std::vector<trade::RiskQuestionRow> choices;
};

// Every row joins the question of its number, or starts a new one, in the
// order of first appearance.
std::vector<RiskQuestion> BuildQuestionList(std::span<const uint8_t> rows);

// The form page (UTF-8): the customer's present level and test date above
// the questions, each choice a radio button "item<question>" whose value
// is the choice's position from 1; the form goes to "ToDialog".
std::string QuestionPageHtml(const std::string& levelText, const std::string& dateText,
                             const std::vector<RiskQuestion>& questions);

// The choices of a posted form, one a question in list order, each within
// 1..the question's choice count. Otherwise the first question without a
// valid choice is named in `missing`.
std::optional<std::vector<int>> ReadChoices(const std::string& formText, const std::vector<RiskQuestion>& questions,
                                            int32_t& missing);

// The field-list request of answer k (closing: the last answer again with
// operation type 2); empty when it cannot be built.
std::vector<uint8_t> RiskAnswerRequest(const std::string& fundAccount, const std::vector<RiskQuestion>& questions,
                                       const std::vector<int>& choices, size_t k, bool closing);

// The result dialog's texts for the customer's grade row; the grade's name
// null when the user risk table has none.
struct RiskResultTexts {
  std::string result;   // UTF-8
  std::string warning;  // empty above grade 2
};
RiskResultTexts MakeRiskResultTexts(const std::string& fundAccount, const trade::CustomerRiskRow& row,
                                    const std::string* gradeName);

}  // namespace services
