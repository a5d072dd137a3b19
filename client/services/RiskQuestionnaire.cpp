/*
 * Turns the server's choice rows into questions, writes them as an HTML form, reads the posted
 * form back and builds the answer requests and result texts. The functions share no state, so each
 * step needs to be given the same question list. What ties them together is a choice's position in
 * its question, counted from 1: the page writes it as the radio value, ReadChoices checks it and
 * RiskAnswerRequest finds the row by it. Reordering the list between page and answers would send
 * the wrong rows.
 */
#include "client/services/RiskQuestionnaire.h"

#include <cstring>

#include "client/queries/QueryRequest.h"
#include "client/shell/FirmPages.h"
#include "common/trade/FieldList.h"
#include "platform/CodePage.h"

namespace services {
namespace {

std::string Text(std::string_view gb2312) { return platform::AnsiToUtf8(std::string(gb2312)); }

}  // namespace

// Searches the questions found so far for each row, so rows of one question need not be adjacent:
// numbers 7, 2, 7, 2 give two questions with two choices each. The question text is that of its
// first row.
std::vector<RiskQuestion> BuildQuestionList(std::span<const uint8_t> rows) {
  std::vector<RiskQuestion> questions;
  for (size_t i = 0;; ++i) {
    const std::optional<trade::RiskQuestionRow> row = trade::RowAt<trade::RiskQuestionRow>(rows, i);
    if (!row) break;
    // Used only within this pass: push_back may move the vector's elements, so the pointer is set
    // anew after one.
    RiskQuestion* question = nullptr;
    for (RiskQuestion& known : questions) {
      if (known.number == row->question) question = &known;
    }
    if (!question) {
      questions.push_back({row->question, std::string(trade::FieldView(row->questionText).substr(0, 255)), {}});
      question = &questions.back();
    }
    question->choices.push_back(*row);
  }
  return questions;
}

std::string QuestionPageHtml(const std::string& levelText, const std::string& dateText,
                             const std::vector<RiskQuestion>& questions) {
  // The form is sent with its fields in the address, so that the program
  // reads them where it catches the form.
  std::string page =
      "<html>\t<head>\t\t<title>岚曜证券 LUMINA SECURITIES</title>\t\t<meta http-equiv=\"Content-Type\" "
      "content=\"text/html; charset=utf-8\">\t</head><body><form name=\"frm\" method=\"get\" action=\"ToDialog\">  "
      "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"0\" bordercolorlight=\"#CCCCCC\" "
      "bordercolordark=\"#CCCCCC\" bordercolor=\"#CCCCCC\" align=\"center\">  <tr> <td colspan=\"3\" "
      "bgcolor=\"#abe1e4\"><font >";
  // These two texts are taken as UTF-8 already; the question and choice texts are still GB2312 and
  // pass through Text first.
  page += shell::EscapeHtml(levelText) + " " + shell::EscapeHtml(dateText);
  page += "</font></td></tr><tr><td colspan=\"3\"  align=center bgcolor=\"0072D4\"><font color=\"#FFFFFF\">"
          "风险承受能力评估调查问卷<br>（共有" + std::to_string(questions.size()) +
          "道题目，选择答案后点击“提交”）</font></td></tr><tr bordercolor=\"#FFFFFF\"><td colspan=\"3\" ><br>";
  for (const RiskQuestion& question : questions) {
    page += "<br>" + std::to_string(question.number) + ")" + shell::EscapeHtml(Text(question.text)) + "<br>\n";
    for (size_t i = 0; i < question.choices.size(); ++i) {
      page += "<input name=\"item" + std::to_string(question.number) + "\" type=\"radio\" value=\"" +
              std::to_string(i + 1) + "\">" + shell::EscapeHtml(Text(trade::FieldView(question.choices[i].choiceText))) +
              "<br>\n";
    }
    page += "<br>";
  }
  page += "&nbsp;&nbsp;<tr><td align=center ><input type=\"submit\"  name=b1 value=\" 提  交 \"></td><td align=center >"
          "<input type=\"reset\"   name=b3 value=\" 清  除 \">&nbsp;&nbsp;</td></tr></table></form></body></html>\n";
  return page;
}

std::optional<std::vector<int>> ReadChoices(const std::string& formText, const std::vector<RiskQuestion>& questions,
                                            int32_t& missing) {
  std::vector<int> choices;
  // An "&" at both ends lets the key match a whole field name, so "item11=1" is not read as item1,
  // and gives the last field an end. "item1=2" becomes "&item1=2&": the key covers seven
  // characters and the digits are "2".
  const std::string form = "&" + formText + "&";
  for (const RiskQuestion& question : questions) {
    const std::string key = "&item" + std::to_string(question.number) + "=";
    const size_t at = form.find(key);
    // Stays 0, which no choice has, if the field is missing or not a plain number; the limit of
    // five digits keeps stoi from overflowing.
    int choice = 0;
    if (at != std::string::npos) {
      const size_t start = at + key.size();
      const std::string digits = form.substr(start, form.find('&', start) - start);
      // Only a plain number within the question's choices counts.
      if (!digits.empty() && digits.size() < 6 && digits.find_first_not_of("0123456789") == std::string::npos)
        choice = std::stoi(digits);
    }
    if (choice < 1 || static_cast<size_t>(choice) > question.choices.size()) {
      missing = question.number;
      return std::nullopt;
    }
    choices.push_back(choice);
  }
  return choices;
}

// The choices must come from ReadChoices for the same questions, because choices[k] - 1 is used as
// an index without a check here.
std::vector<uint8_t> RiskAnswerRequest(const std::string& fundAccount, const std::vector<RiskQuestion>& questions,
                                       const std::vector<int>& choices, size_t k, bool closing) {
  // With three answers, a closing call with k = 3 steps back to 2, the last answer; k = 0 stays as
  // it is.
  if (closing && k > 0) --k;
  if (k >= questions.size() || k >= choices.size()) return {};
  const trade::RiskQuestionRow& row = questions[k].choices[static_cast<size_t>(choices[k] - 1)];
  // Goes by position and must match trade::RiskAnswerFields; the "1" near the end marks the first
  // question's answer, closing or not.
  const std::vector<std::string> values = {closing ? "2" : "1",
                                           std::to_string(row.question),
                                           "0",
                                           "",
                                           std::to_string(row.choiceCode),
                                           "",
                                           std::to_string(row.score),
                                           std::string(trade::FieldView(row.remark)),
                                           k == 0 ? "1" : "0",
                                           fundAccount};
  const TradeRequest head = queries::NewQueryRequest(kTradeRiskLast, fundAccount);
  return trade::FieldListRequestBytes(head, trade::RiskAnswerFields, values).value_or(std::vector<uint8_t>{});
}

RiskResultTexts MakeRiskResultTexts(const std::string& fundAccount, const trade::CustomerRiskRow& row,
                                    const std::string* gradeName) {
  const std::string grade = gradeName ? *gradeName : std::to_string(row.grade);
  RiskResultTexts texts;
  texts.result = "资金帐号：" + fundAccount + "\r\n测试分数：" + std::to_string(row.score) + "\r\n风险等级：" + grade + "\r\n";
  // The number decides whether to warn; the name, if there is one, only changes the wording.
  if (row.grade > 2) return texts;
  texts.warning = gradeName ? "尊敬的投资者，您的风险等级为“" + *gradeName +
                                  "”，请谨慎选择“创业板”、“权证”等高风险证券投资产品。"
                            : "尊敬的投资者，您的风险等级为低风险，如果您是保守型客户，请谨慎选择“创业板”、“权证”等高风险证券投资产品。";
  return texts;
}

}  // namespace services
