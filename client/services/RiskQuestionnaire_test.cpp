/*
 * Tests the questionnaire's functions without a window or a server: grouping of rows, reading of
 * posted forms, answer requests, the page's escaping and the result texts. Row and Questions
 * supply the server's data by laying rows out as raw bytes, and Values takes a request's text
 * apart again so that a test can check a field by its name instead of its place.
 */
#include "client/services/RiskQuestionnaire.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/trade/FieldList.h"

namespace services {
namespace {

// The row starts zeroed, and its remark is made from the choice code, so "r74" shows which row a
// request was built from.
trade::RiskQuestionRow Row(int32_t question, int32_t code, int32_t score, const char* text = "q") {
  trade::RiskQuestionRow row{};
  row.question = question;
  std::strcpy(row.questionText, text);
  row.choiceCode = code;
  std::strcpy(row.choiceText, "c");
  row.score = score;
  std::snprintf(row.remark, sizeof row.remark, "r%d", code);
  return row;
}

std::vector<RiskQuestion> Questions(const std::vector<trade::RiskQuestionRow>& rows) {
  return BuildQuestionList({reinterpret_cast<const uint8_t*>(rows.data()), rows.size() * sizeof rows[0]});
}

// The named values of a field-list request's text.
std::map<std::string, std::string> Values(const std::vector<uint8_t>& request) {
  const std::string text(reinterpret_cast<const char*>(request.data() + trade::kFieldListTextOffset));
  std::vector<std::string> parts;
  for (size_t start = 0, bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(text.substr(start, bar - start));
  std::map<std::string, std::string> values;
  // The text lists the names first and then as many values: "A|B|1|2|" gives four parts, and A is
  // paired with 1, B with 2.
  for (size_t i = 0; i < parts.size() / 2; ++i) values[parts[i]] = parts[i + parts.size() / 2];
  return values;
}

TEST(RiskQuestionnaire, RowsOfAQuestionJoinWhereverTheyArrive) {
  const auto questions = Questions({Row(7, 71, 5), Row(2, 21, 1), Row(7, 79, 9), Row(2, 22, 2)});
  ASSERT_EQ(questions.size(), 2u);
  EXPECT_EQ(questions[0].number, 7);
  ASSERT_EQ(questions[0].choices.size(), 2u);
  EXPECT_EQ(questions[0].choices[1].choiceCode, 79);
  EXPECT_EQ(questions[1].number, 2);
}

// The second case posts item2 before item1 and adds the button's field; neither may matter, since
// fields are looked up by name.
TEST(RiskQuestionnaire, PostedChoicesMustLieWithinEachQuestion) {
  const auto questions = Questions({Row(1, 11, 1), Row(1, 12, 2), Row(2, 21, 1), Row(2, 22, 2), Row(2, 23, 3)});
  struct Case {
    const char* form;
    std::vector<int> choices;  // empty: refused
    int32_t missing;
  } cases[] = {
      {"item1=2&item2=3", {2, 3}, 0},
      {"item2=1&item1=1&b1=x", {1, 1}, 0},
      {"item1=2", {}, 2},
      {"item1=3&item2=1", {}, 1},  // beyond the question's choices
      {"item1=0&item2=1", {}, 1},
      {"item1=-1&item2=1", {}, 1},
      {"item1=1x&item2=1", {}, 1},
      {"item11=1&item2=1", {}, 1},  // another question's field
      {"", {}, 1},
  };
  for (const Case& c : cases) {
    int32_t missing = 0;
    const auto choices = ReadChoices(c.form, questions, missing);
    // A refusal becomes an empty list here, which is how the cases above write it.
    EXPECT_EQ(choices.value_or(std::vector<int>{}), c.choices) << c.form;
    EXPECT_EQ(missing, c.missing) << c.form;
  }
}

// Question 7 has two choices and the second is picked, so position 2 must lead to code 74. The
// closing step passes k = 3, one past the last answer, and must repeat that answer with operation
// type 2.
TEST(RiskQuestionnaire, AnswersGoOneAQuestionThenTheLastAgainToClose) {
  const auto three = Questions({Row(1, 11, 1), Row(2, 21, 1), Row(7, 71, 5), Row(7, 74, 9)});
  const std::vector<int> choices = {1, 1, 2};
  struct Step {
    size_t k;
    bool closing;
    const char* operation;
    const char* status;
    const char* question;
    const char* choice;
  } steps[] = {{0, false, "1", "1", "1", "11"},
               {1, false, "1", "0", "2", "21"},
               {2, false, "1", "0", "7", "74"},
               {3, true, "2", "0", "7", "74"}};
  for (const Step& s : steps) {
    const std::vector<uint8_t> request = RiskAnswerRequest("800100000001", three, choices, s.k, s.closing);
    ASSERT_FALSE(request.empty());
    EXPECT_EQ(request[0], kTradeRiskLast);
    auto values = Values(request);
    EXPECT_EQ(values["OPERATION_TYPE"], s.operation) << s.k;
    EXPECT_EQ(values["STATUS"], s.status) << s.k;
    EXPECT_EQ(values["QU_CODE"], s.question) << s.k;
    EXPECT_EQ(values["QU_CHOICE"], s.choice) << s.k;
    EXPECT_EQ(values["ACCOUNT"], "800100000001");
  }
  // The second choice of question 7 sends that row's code, score and remark.
  auto last = Values(RiskAnswerRequest("8", three, choices, 2, false));
  EXPECT_EQ(last["CHOICE_SCORE"], "9");
  EXPECT_EQ(last["REMARK"], "r74");
  // One question: its answer twice, both as the first.
  const auto one = Questions({Row(1, 11, 1)});
  // Closing passes k = 1, which steps back to 0, so the closing request also counts as the first
  // and has STATUS 1.
  for (bool closing : {false, true}) {
    auto values = Values(RiskAnswerRequest("8", one, {1}, closing ? 1 : 0, closing));
    EXPECT_EQ(values["STATUS"], "1");
    EXPECT_EQ(values["OPERATION_TYPE"], closing ? "2" : "1");
  }
}

// The raw tag must be gone and its escaped form present, so dropping the text altogether would
// fail too.
TEST(RiskQuestionnaire, ServerTextsCannotAddMarkupToTheForm) {
  const auto questions = Questions({Row(1, 11, 1, "<script>x</script>")});
  const std::string page = QuestionPageHtml("a&b", "", questions);
  EXPECT_EQ(page.find("<script>"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("a&amp;b"), std::string::npos);
  EXPECT_NE(page.find("<input name=\"item1\" type=\"radio\" value=\"1\">c<br>"), std::string::npos);
  EXPECT_NE(page.find("（共有1道题目"), std::string::npos);
}

// Grades 3 and 2 lie on either side of the limit. The second call passes no name, so the grade
// appears as its number and the warning uses its fixed wording.
TEST(RiskQuestionnaire, LowGradesCarryAWarning) {
  trade::CustomerRiskRow row{};
  row.score = 35;
  row.grade = 3;
  const std::string name = "积极型";
  RiskResultTexts texts = MakeRiskResultTexts("8001", row, &name);
  EXPECT_EQ(texts.result, "资金帐号：8001\r\n测试分数：35\r\n风险等级：积极型\r\n");
  EXPECT_EQ(texts.warning, "");
  row.grade = 2;
  texts = MakeRiskResultTexts("8001", row, nullptr);
  EXPECT_EQ(texts.result, "资金帐号：8001\r\n测试分数：35\r\n风险等级：2\r\n");
  EXPECT_NE(texts.warning.find("低风险"), std::string::npos);
}

}  // namespace
}  // namespace services
