// What the trading client knows of its customer, read in one place from
// the first rows of the document's customer information (answer 0x01) and
// customer risk (answer 0x07) tables: whether the customer is a person or
// an institution, whether a risk grade was given and which, and the texts
// that send a customer without a grade on. Every page and the frame ask
// here rather than reading the rows themselves.
#pragma once

#include <cstdint>

class CClientDoc;

namespace shell {

enum class CustomerKind { kUnknown, kIndividual, kInstitution };

struct CustomerFacts {
  bool known = false;  // a customer information row is held
  CustomerKind kind = CustomerKind::kUnknown;
  bool riskKnown = false;  // a customer risk row is held
  int32_t grade = 0;       // 0: not assessed
  int32_t score = 0;       // of the last test; 0 or below: no test taken

  bool Individual() const { return kind == CustomerKind::kIndividual; }
  bool Institution() const { return kind == CustomerKind::kInstitution; }
  // A risk row with a grade.
  bool Assessed() const { return riskKnown && grade != 0; }
};

CustomerFacts ReadCustomerFacts(const CClientDoc& document);

// The texts shown to a customer without a risk grade (UTF-8).
enum class AssessmentPrompt {
  kInstitution,     // a fund order or the tree's risk test: the branch assesses
  kBeforeTrading,   // a person's fund order: the questionnaire comes next
  kAskNow,          // a person signing a contract: OK takes the questionnaire
  kRequired,        // an institution signing a contract
  kReminder,        // the frame's reminder after the login
};
const char* AssessmentText(AssessmentPrompt prompt);

}  // namespace shell
