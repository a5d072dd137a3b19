/*
 * Builds a document for each case, reads the facts back and compares them with the table. Rows are
 * added just where a case asks for them, which keeps an absent row apart from one full of zeros.
 */
#include "client/shell/CustomerFacts.h"

#include <gtest/gtest.h>

#include "client/shell/ClientDoc.h"
#include "common/trade/FundRows.h"

namespace shell {
namespace {

TEST(CustomerFacts, ReadFromTheFirstCustomerAndRiskRows) {
  // Differs from the kind '0', which is a character and not the number 0.
  constexpr char kNoRow = 0;
  const struct {
    const char* why;
    char kind;          // kNoRow: no customer information row
    bool riskRow;
    int32_t grade, score;
    bool known, individual, institution, assessed;
  } cases[] = {
      {"nothing held yet", kNoRow, false, 0, 0, false, false, false, false},
      {"a person with a grade", '0', true, 2, 40, true, true, false, true},
      {"a person tested without a grade", '0', true, 0, 40, true, true, false, false},
      {"an institution without a risk row", '1', false, 0, 0, true, false, true, false},
      {"a kind the counter does not know", 'N', true, 3, 0, true, false, false, true},
  };
  // The document is made inside the loop, so no case sees the rows of the one before.
  for (const auto& c : cases) {
    CClientDoc document;
    if (c.kind != kNoRow) {
      trade::CustomerInfoRow info{};
      info.kind = c.kind;
      document.m_CustomerInfo.Add(trade::RowBytes(info));
      // For a person this second row holds the opposite kind, so reading the wrong row would turn
      // the result into an institution.
      info.kind = '1';  // a later row is never read
      document.m_CustomerInfo.Add(trade::RowBytes(info));
    }
    if (c.riskRow) {
      trade::CustomerRiskRow risk{};
      risk.grade = c.grade;
      risk.score = c.score;
      document.m_CustomerRisk.Add(trade::RowBytes(risk));
    }
    const CustomerFacts facts = ReadCustomerFacts(document);
    EXPECT_EQ(facts.known, c.known) << c.why;
    EXPECT_EQ(facts.Individual(), c.individual) << c.why;
    EXPECT_EQ(facts.Institution(), c.institution) << c.why;
    EXPECT_EQ(facts.Assessed(), c.assessed) << c.why;
    EXPECT_EQ(facts.riskKnown, c.riskRow) << c.why;
    EXPECT_EQ(facts.score, c.score) << c.why;
  }
}

}  // namespace
}  // namespace shell
