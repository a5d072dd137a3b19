/*
 * Runs one list page from its ListQuery: the constructor makes the controls, SendQuery sends the
 * request, and the answer ends as a shown result or a text on the status line. The query's table
 * decides the path. With a table the request goes out through Submit and OnAnswer files the parts;
 * without one it goes through SubmitToFrame and a refusal comes back through OnFrameRefusal.
 * LayOut places the buttons and pickers that exist when it is called, so every AddButton call has
 * to come before it.
 */
#include "client/queries/ListPage.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/queries/QueryAnswer.h"
#include "client/queries/QueryRequest.h"
#include "client/queries/StatementRows.h"
#include "client/session/RequestRound.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/widgets/SkinKit.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/LocalDate.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/WidgetKit.h"

// The description is copied, but its texts are plain pointers and textColumns is a span, so what
// they point to must outlive the page.
CListPage::CListPage(CPageServices& owner, QWidget* parent, const ListQuery& query)
    : CRequestPage(owner, parent),
      query_(query),
      list_(platform::MakeControl<CSortReportListCtrl>(this, query.listId)),
      statusLabel_(MakeStatusLabel(QString::fromUtf8(query.templateText))) {
  StyleList(*list_);
  // Without a date range the page gets neither pickers nor a query button, and first_ and last_
  // stay null, which LayOut and SendQuery test.
  if (!query_.dateRange) return;
  first_ = MakeDatePicker(kFirstDayId);
  last_ = MakeDatePicker(kLastDayId);
  AddButton("查询", kQueryButtonId, [this] { SendQuery(); })->setDefault(true);
}

QPushButton* CListPage::AddButton(const char* text, int id, std::function<void()> clicked) {
  QPushButton* button = widgets::MakeButton(this, QString::fromUtf8(text), id, owner_.Skinned());
  connect(button, &QPushButton::clicked, this, std::move(clicked));
  buttons_.push_back(button);
  return button;
}

void CListPage::LayOut(QWidget* body) {
  auto* controls = new QHBoxLayout;
  // The constructor makes both pickers or neither, so first_ answers for last_ too.
  if (first_) {
    controls->addWidget(new QLabel(QStringLiteral("从"), this));
    controls->addWidget(first_);
    controls->addWidget(new QLabel(QStringLiteral("到"), this));
    controls->addWidget(last_);
  }
  for (QPushButton* button : buttons_) controls->addWidget(button);
  controls->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(statusLabel_);
  layout->addLayout(controls);
  layout->addWidget(body ? body : list_, 1);
}

void CListPage::SendQuery() {
  // Without pickers both days are today, so the request still carries a range, one day long.
  const int firstDay = first_ ? PickedDay(*first_) : platform::TodayDateNumber();
  const int lastDay = last_ ? PickedDay(*last_) : firstDay;
  const TradeRequest request = BuildQuery(firstDay, lastDay);
  const int sent = query_.table ? Submit(request) : SubmitToFrame(request);
  // Without a session nothing went out and no answer will come.
  if (!session::AnswerDue(sent)) {
    SetStatus(QString::fromUtf8(kQueryNotSentText));
    return;
  }
  SetStatus(QString::fromStdString(WaitingText(firstDay, lastDay)));
}

TradeRequest CListPage::BuildQuery(int firstDay, int lastDay) const {
  TradeRequest request = NewRequest(query_.functionCode);
  queries::PutDateRange(request, firstDay, lastDay);
  return request;
}

std::string CListPage::WaitingText(int firstDay, int lastDay) const {
  return queries::RangeWaitingText(query_.waitingFormat, firstDay, lastDay);
}

void CListPage::OnAnswer(std::span<const uint8_t> answer) {
  const TradeAnswer head(answer);
  // The table is tested first because the filing below goes through that member pointer. Answers
  // to other functions are left alone.
  if (!query_.table || !head.IsValid() || head.FunctionCode() != query_.functionCode) return;
  // An empty answer is a result as well and goes to ShowResult. A kind that is neither a result
  // nor a failure changes nothing, and the waiting text stays.
  const queries::ListAnswer filed = queries::FileListAnswer(owner_.Document().*query_.table, answer);
  if (filed.kind == queries::ListAnswerKind::kComplete || filed.kind == queries::ListAnswerKind::kEmpty)
    ShowResult();
  else if (filed.kind == queries::ListAnswerKind::kFailed)
    Refused(filed.message);
}

void CListPage::Refused(const std::string& message) {
  // The status line no longer says the page waits.
  SetStatus(QString::fromStdString(message));
  platform::MessageBox(this, message, queries::kRefusalCaption, platform::MB_OK);
}

bool CListPage::OnNoAnswer(uint8_t functionCode, bool askedByPage) {
  // Only a query of this function that the frame asked for is handled here; the base class deals
  // with the page's own requests and with other functions.
  if (askedByPage || functionCode != query_.functionCode) return CRequestPage::OnNoAnswer(functionCode, askedByPage);
  SetStatus(QString::fromUtf8(kNoAnswerText));
  return true;
}

bool CListPage::OnFrameRefusal(uint8_t functionCode, const std::string& text) {
  // A page with its own table hears of refusals in OnAnswer, so it declines here.
  if (query_.table || functionCode != query_.functionCode) return false;
  SetStatus(QString::fromStdString(text));
  return true;
}

void CListPage::Print() { PrintList(*list_, PrintTitle(query_.printFormat)); }

void CListPage::Export() { ExportList(*list_, query_.exportTitle, query_.textColumns); }

void CListPage::ShowStatistics() {
  const std::vector<queries::StatisticsRow> rows = StatisticsRows();
  if (rows.empty() || !query_.statistics) return;
  const std::vector<std::string> entries = queries::StatisticsEntries(rows);
  const int chosen = AskStatisticsEntry(entries);
  // A negative index means no entry was chosen. It has to be caught before the cast below, which
  // would turn it into a huge index.
  if (chosen < 0) return;
  const queries::StatisticsBox box = query_.statistics(rows, entries[static_cast<size_t>(chosen)]);
  platform::MessageBox(this, box.text, box.caption, platform::MB_OK);
}
