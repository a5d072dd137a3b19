/*
 * Leads a customer through two pages, the risk disclosure and then the contract, with one set of
 * controls. The constructor sends for the first page, unless the document holds it, and for the
 * risk match; the answers come back through WindowProc in either order. riskArrived_ and
 * pageLoaded_ record which of the two is there, and the later one enables OK. The window title
 * tells OnOK which stage is showing. A page that is refused or cannot be assembled ends the
 * dialog.
 */
#include "client/funds/PlanDisclosureDlg.h"

#include <QLabel>
#include <QPushButton>

#include <cstring>

#include "client/queries/QueryAnswer.h"
#include "client/services/HtmlCtrl.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/PageServices.h"
#include "client/widgets/SkinKit.h"
#include "common/trade/FundRequests.h"
#include "common/trade/FundRows.h"
#include "common/trade/PlanPages.h"
#include "common/trade/TradeCodes.h"
#include "platform/CodePage.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

namespace funds {
namespace {

QString U(const char* text) { return QString::fromUtf8(text); }

constexpr char kAnswerCaption[] = "业务处理结果";

}  // namespace

void CoverPage(QDialog& dialog, QWidget* page) {
  if (page != nullptr) {
    // The geometry of a window is in screen coordinates, so the page's corner is mapped to them
    // first.
    dialog.setGeometry(QRect(page->mapToGlobal(QPoint(0, 0)), page->size()));
  } else {
    dialog.resize(800, 600);
  }
}

// In an 800 by 600 dialog the page gets 800 by 520 and the buttons start at x 150 and 550, y 570,
// each centred on a quarter line. The max calls keep a very small dialog from giving negative
// sizes.
void LayOutReading(const QDialog& dialog, QWidget& html, QWidget& statement, QWidget& ok, QWidget& cancel,
                   int statementTop, int statementHeight) {
  const int w = dialog.width(), h = dialog.height();
  html.setGeometry(0, 0, w, std::max(0, h - 80));
  statement.setGeometry(10, h - statementTop, std::max(0, w - 20), statementHeight);
  ok.setGeometry(w / 4 - 50, h - 30, 100, 25);
  cancel.setGeometry(3 * w / 4 - 50, h - 30, 100, 25);
}

CPlanDisclosureDlg::CPlanDisclosureDlg(CPageServices& owner, std::string planCode, QWidget* page)
    : QDialog(page),
      owner_(owner),
      planCode_(std::move(planCode)),
      html_(new services::CHtmlCtrl),
      statement_(platform::MakeLabel(this, "您是否已阅读上述风险揭示书所有条款？", kStatementId)),
      ok_(widgets::MakeButton(this, U("确认"), 1, owner.Skinned())),
      cancel_(widgets::MakeButton(this, U("取消"), 2, owner.Skinned())) {
  setWindowTitle(U(kDisclosureCaption));
  platform::MakeLabel(this, "岚曜证券理财产品计划风险揭示书", kHtmlId);
  html_->CreateFromControl(kHtmlId, this);
  // The server's pages run no scripts and load nothing from the network.
  html_->SetScriptsEnabled(false);
  html_->SetRemoteLoadsEnabled(false);
  ok_->setEnabled(false);
  connect(ok_, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
  CoverPage(*this, page);
  html_->ShowProgramPage("<html><body></body></html>");
  if (ShowCachedPage(trade::kPlanDisclosurePage)) {
    pageLoaded_ = true;
  } else {
    RequestPage(trade::kPlanDisclosurePage);
  }
  // Asked even when the page came from the cache: the risk match is not looked up there, and OK
  // waits for it.
  RequestRiskMatch();
}

CPlanDisclosureDlg::~CPlanDisclosureDlg() = default;

void CPlanDisclosureDlg::RequestRiskMatch() {
  if (const auto request = trade::PlanTextRequest(kTradeRiskMatch, owner_.FundAccount(), planCode_)) {
    owner_.SendTradeRequest(*request, GetHandle());
  }
}

void CPlanDisclosureDlg::RequestPage(int page) {
  // Pieces left from an earlier page must not run into the new one.
  pieces_.clear();
  const auto request =
      trade::PlanTextRequest(kTradePlanPages, owner_.FundAccount(), trade::PlanPageName(planCode_, page));
  if (request) owner_.SendTradeRequest(*request, GetHandle());
}

bool CPlanDisclosureDlg::ShowCachedPage(int page) {
  // The cache key is the plan code joined with the page, such as JH0001_2.htm for the disclosure
  // of plan JH0001.
  const ContractPage* cached = owner_.Document().FindDisclosurePage(trade::PlanPageName(planCode_, page));
  if (cached == nullptr) return false;
  ShowPageBytes(cached->text);
  return true;
}

void CPlanDisclosureDlg::ShowPageBytes(const std::string& page) {
  shownPage_ = page;
  html_->ShowProgramPage(platform::AnsiToUtf8(page));
}

// On the contract stage OK accepts the dialog. On the disclosure stage it turns the same controls
// over to the contract and starts the wait for that page.
void CPlanDisclosureDlg::OnOK() {
  if (windowTitle() != U(kDisclosureCaption)) {
    accept();
    return;
  }
  // Cleared so that a risk match arriving now cannot enable OK for a contract not yet on the
  // screen.
  pageLoaded_ = false;
  ok_->setEnabled(false);
  setWindowTitle(U(kContractCaption));
  statement_->setText(U("您是否已阅读并同意签署集合理财管理计划电子合同？"));
  if (ShowCachedPage(trade::kPlanContractPage)) {
    pageLoaded_ = true;
    // With the page at hand OK depends on the risk match alone; if that is still out, OnRiskPart
    // enables the button later.
    ok_->setEnabled(riskArrived_);
  } else {
    RequestPage(trade::kPlanContractPage);
  }
}

platform::LRESULT CPlanDisclosureDlg::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message == WM_TRADE_ANSWER) {
    // The message just announces an answer; its bytes are fetched from the owner.
    OnAnswer(owner_.LastTradeAnswer());
    return 0;
  }
  return MessageWindow::WindowProc(message, wParam, lParam);
}

void CPlanDisclosureDlg::RefusePage() {
  platform::MessageBox(this, "无法获取该理财产品的电子合同，请联系营业部进行处理", kAnswerCaption, platform::MB_OK);
  reject();
}

void CPlanDisclosureDlg::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  if (!head.IsValid()) return;
  const uint8_t code = head.FunctionCode();
  // Answers to other requests may reach this window too and are passed over.
  if (code != kTradePlanPages && code != kTradeRiskMatch) return;
  // A refused page closes the dialog. A refused risk match is reported and leaves riskArrived_
  // false, so OK stays disabled.
  if (head.Status() != 0) {
    if (code == kTradePlanPages) {
      RefusePage();
    } else {
      platform::MessageBox(this, queries::RefusalText(answer), kAnswerCaption, platform::MB_OK);
    }
    return;
  }
  if (code == kTradePlanPages) {
    OnPagePart(answer);
  } else {
    OnRiskPart(answer);
  }
}

void CPlanDisclosureDlg::OnPagePart(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  for (uint32_t i = 0; i < head.RowCount(sizeof(trade::PlanPagePiece)); ++i) {
    const auto row = head.Row(i, sizeof(trade::PlanPagePiece));
    pieces_.insert(pieces_.end(), row.begin(), row.end());
  }
  // No page is larger than the assembly takes; more pieces are refused
  // before they pile up.
  constexpr size_t kMostPieces = trade::kPlanPageMaxSize / trade::kPlanPieceBytes + 1;
  if (pieces_.size() > kMostPieces * sizeof(trade::PlanPagePiece)) {
    pieces_.clear();
    RefusePage();
    return;
  }
  // Earlier parts just add to pieces_; name and page are worked out when the last part is in.
  if (head.HasMoreParts()) return;
  // A page whose name or pieces do not hold together is not shown: the
  // customer cannot sign what could not be read whole.
  const std::optional<std::string> name = trade::PlanPageNameOf(head);
  const std::optional<std::string> page = trade::AssemblePlanPage(pieces_);
  pieces_.clear();
  if (!name || !page) {
    RefusePage();
    return;
  }
  CClientDoc& document = owner_.Document();
  // A page already cached under this name is kept, so the list gets no second entry for it.
  if (document.FindDisclosurePage(*name) == nullptr) document.m_DisclosurePages.push_back({*name, *page});
  ShowPageBytes(*page);
  // If the risk match came first, this page completes the pair and enables OK; otherwise the flag
  // leaves that to OnRiskPart.
  if (riskArrived_) {
    ok_->setEnabled(true);
  } else {
    pageLoaded_ = true;
  }
}

void CPlanDisclosureDlg::OnRiskPart(std::span<const uint8_t> answer) {
  CResultTable& rows = owner_.Document().m_PlanDisclosures;
  rows.FillFromAnswer(answer);
  // The answer may come in several parts that gather in the document's table; nothing is read from
  // it before the last.
  if (!rows.IsComplete()) return;
  if (const auto row = rows.RowAt<trade::RiskMatchRow>(0)) resultText_ = std::string(trade::FieldView(row->text));
  if (pageLoaded_) ok_->setEnabled(true);
  riskArrived_ = true;
}

void CPlanDisclosureDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayOutReading(*this, *html_, *statement_, *ok_, *cancel_, 68, 33);
}

}  // namespace funds
