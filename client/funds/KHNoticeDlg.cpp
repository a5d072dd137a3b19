/*
 * Shows an HTML page read from the program folder above an acceptance statement, and ends as
 * accepted or rejected by the button pressed. Page, statement and buttons share the placement code
 * of PlanDisclosureDlg, which the constructor and each resize call.
 */
#include "client/funds/KHNoticeDlg.h"

#include <QLabel>
#include <QPushButton>

#include <vector>

#include "client/funds/PlanDisclosureDlg.h"
#include "client/services/HtmlCtrl.h"
#include "client/shell/ProgramFiles.h"
#include "client/widgets/SkinKit.h"
#include "platform/CodePage.h"
#include "platform/WholeFile.h"
#include "platform/qt/WidgetKit.h"

namespace funds {

CKHNoticeDlg::CKHNoticeDlg(QWidget* page, const std::string& programFolder, bool skinned)
    : QDialog(page),
      html_(new services::CHtmlCtrl),
      statement_(platform::MakeLabel(this,
                                     "我接受以示 上述《证券投资基金投资人权益须知》及《证券投资基金交易风险揭示书》的各项"
                                     "内容，本人已阅读并完全理解。",
                                     kStatementId)),
      accept_(widgets::MakeButton(this, QString::fromUtf8("我接受"), 1, skinned)),
      decline_(widgets::MakeButton(this, QString::fromUtf8("不接受"), 2, skinned)) {
  setWindowTitle(QString::fromUtf8("开户须知及风险揭示书"));
  statement_->setWordWrap(true);
  // CreateFromControl is given this label's id, so the label has to be made first.
  platform::MakeLabel(this, "", kHtmlId);
  html_->CreateFromControl(kHtmlId, this);
  html_->SetScriptsEnabled(false);
  html_->SetRemoteLoadsEnabled(false);
  std::vector<uint8_t> bytes;
  platform::ReadWholeFile(shell::GetModuleDir(programFolder) + kPageFile, bytes);
  // The file holds ANSI text, while the HTML control is handed UTF-8.
  html_->ShowProgramPage(platform::AnsiToUtf8(std::string(bytes.begin(), bytes.end())));
  connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
  connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
  CoverPage(*this, page);
}

void CKHNoticeDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The statement runs from 72 to 35 above the bottom (72 - 37), which leaves 5 pixels over the
  // buttons at 30.
  LayOutReading(*this, *html_, *statement_, *accept_, *decline_, 72, 37);
}

}  // namespace funds
