/*
 * Fills the risk grade list from the document's customer risk rows. The constructor and both
 * accepted PageShow values end in ShowResult, which rebuilds the columns and passes each row
 * through RiskGradeCells. That function needs no widget, and its six cells must keep the order of
 * kTitles.
 */
#include "client/funds/FundRiskGrade.h"

#include <QResizeEvent>

#include <algorithm>
#include <cstring>

#include "client/shell/LoginResult.h"
#include "client/queries/RecordText.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/RiskTables.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/Printf.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

constexpr const char* kTitles[] = {"资金帐号", "测试得分", "风险等级", "测试时间", "备注", ""};
constexpr int kTitleHeight = 30;

}  // namespace

std::vector<std::string> RiskGradeCells(const trade::CustomerRiskRow& row, const shell::CRiskTables& names) {
  std::string grade = "未评估";
  // The score decides before the grade is looked at: score 0 with grade 2 stays "未评估", while score
  // 35 with an unnamed grade 9 shows "9".
  if (row.score >= 1) {
    const std::string* name = names.GetUserRiskName(row.grade);
    grade = name ? *name : platform::Printf("%d", row.grade);
  }
  return {queries::FieldText(row.fundAccount), platform::Printf("%d", row.score), grade,
          queries::FieldText(row.time), row.score != 0 ? queries::FieldText(row.remark) : std::string(), ""};
}

CFundRiskGrade::CFundRiskGrade(CPageServices& owner, QWidget* parent)
    : CRequestPage(owner, parent), list_(platform::MakeControl<CSortReportListCtrl>(this, kListId)) {
  // The label ends at 25 pixels, within the 30 that resizeEvent keeps free above the list.
  MakeStatusLabel(QString::fromUtf8("风险等级"))->setGeometry(10, 5, 200, 20);
  StyleList(*list_);
  ShowResult();
}

void CFundRiskGrade::Show(shell::PageShow what) {
  if (what == shell::PageShow::RiskGrade || what == shell::PageShow::Result) ShowResult();
}

void CFundRiskGrade::ShowResult() {
  shell::CRiskTables names;
  // The names are copied afresh on every call, so a later refresh uses the tables the login result
  // holds by then.
  owner_.LoginResult().CopyRiskTables(names);
  const CResultTable& risk = owner_.Document().m_CustomerRisk;
  list_->ResetColumns(kTitles, Qt::AlignLeft);
  for (const trade::CustomerRiskRow& row : risk.Rows<trade::CustomerRiskRow>()) list_->AddRow(RiskGradeCells(row, names));
  list_->AutoSizeColumns();
}

void CFundRiskGrade::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Clamped because a page lower than the title strip would give a negative height: 20 - 30
  // becomes 0.
  list_->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
}

}  // namespace funds
