// "测评结果": the customer's fund account, score and grade, with a warning
// for the low grades.
#pragma once

#include <QDialog>

#include "client/services/RiskQuestionnaire.h"

namespace services {

class CRiskResultDlg : public QDialog {
 public:
  static constexpr int kResultId = 1208;
  static constexpr int kWarningId = 1212;

  CRiskResultDlg(QWidget* parent, const RiskResultTexts& texts, bool skinned);
};

}  // namespace services
