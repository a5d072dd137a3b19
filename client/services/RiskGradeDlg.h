// "风险等级设置": the risk questionnaire as a modal dialog, for the pages
// that need the customer's grade before they go on. exec() is Accepted
// after a completed assessment, with the grade the server gave; Rejected
// when the customer closes it.
#pragma once

#include <QDialog>

#include <cstdint>

class CPageServices;

namespace services {

class CRiskTest;

class CRiskGradeDlg : public QDialog {
 public:
  CRiskGradeDlg(CPageServices& owner, QWidget* parent, int waitTimeoutMs);

  int32_t Grade() const { return grade_; }
  CRiskTest* Form() const { return form_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CRiskTest* form_;
  int32_t grade_ = 0;
};

}  // namespace services
