/*
 * Carries a page's trade request out and its answer back, and gives derived pages a shared status
 * line, list styling, printing and export. A request sent through Submit names the page's own
 * window, so its answer arrives in WindowProc and goes on to OnAnswer. One sent through
 * SubmitToFrame names the frame instead, and the page then refills from Show, which calls
 * ShowResult. Printing and export work from the filled list widget, not from the answer's bytes.
 * The status line exists once MakeStatusLabel has run; until then status changes are dropped.
 */
#include "client/queries/RequestPage.h"

#include <QCursor>
#include <QDateEdit>
#include <QFileDialog>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidgetItem>

#include "client/shell/LoginResult.h"
#include "client/widgets/ListPrintJob.h"
#include "client/queries/QueryRequest.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/SkinColours.h"
#include "client/widgets/SortReportListCtrl.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/SaveFileDialog.h"
#include "platform/qt/WidgetKit.h"

namespace {
// The status line's font: 11 points, light.
constexpr int kStatusFontTenths = 110;
constexpr int kStatusFontWeight = 300;
}  // namespace

CRequestPage::CRequestPage(CPageServices& owner, QWidget* parent) : CFramePage(parent), owner_(owner) {
  // Outside skin mode the palette stays untouched. The skin colours are set here, before a derived
  // constructor makes its controls, because MakeStatusLabel reads the Button colour from this
  // palette.
  if (!owner_.Skinned()) return;
  // In skin mode the page, its buttons and its texts stand on the chrome's
  // colour.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, shell::kChromeBackColour);
  colours.setColor(QPalette::Button, shell::kChromeBackColour);
  setPalette(colours);
  // Qt does not paint a plain child widget's Window colour unless this is on.
  setAutoFillBackground(true);
}

void CRequestPage::Show(shell::PageShow what) {
  if (what == shell::PageShow::Result) ShowResult();
}

platform::LRESULT CRequestPage::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  // wParam holds the function code in its low byte, and a nonzero lParam means the page itself
  // asked. The result 1 tells the sender that the user has been informed.
  if (message == WM_TRADE_NO_ANSWER) return OnNoAnswer(uint8_t(wParam), lParam != 0) ? 1 : 0;
  if (message == WM_TRADE_REFUSED) {
    // lParam is the address of a std::string that is read in place, so the sender must keep that
    // string alive until this call returns.
    return OnFrameRefusal(uint8_t(wParam), *reinterpret_cast<const std::string*>(lParam)) ? 1 : 0;
  }
  if (message != WM_TRADE_ANSWER) return MessageWindow::WindowProc(message, wParam, lParam);
  // The message carries no bytes, so they are fetched from the owner. OnAnswer gets a span, which
  // owns nothing: an override that needs the bytes later must copy them.
  OnAnswer(owner_.LastTradeAnswer());
  return 0;
}

bool CRequestPage::OnNoAnswer(uint8_t /*functionCode*/, bool askedByPage) {
  // A page without a status line also returns false, since it has nowhere to show the text.
  if (!askedByPage || !status_) return false;
  SetStatus(QString::fromUtf8(kNoAnswerText));
  return true;
}

CColorLabel* CRequestPage::MakeStatusLabel(const QString& text) {
  status_ = platform::MakeControl<CColorLabel>(this, kStatusLabelId, owner_.Skinned());
  status_->setText(text);
  status_->SetLabelFont(kStatusFontTenths, kStatusFontWeight, false, false, "");
  status_->SetLabel(kStatusColour, palette().color(QPalette::Button), QString(), 0);
  return status_;
}

void CRequestPage::SetStatus(const QString& text, const QColor& colour) {
  if (!status_) return;
  status_->setText(text);
  // The background is read from the palette again at each change, so the label keeps matching the
  // page.
  status_->SetLabel(colour, palette().color(QPalette::Button), text, 0);
}

void CRequestPage::WrapStatus() {
  if (status_) status_->setWordWrap(true);
}

QDateEdit* CRequestPage::MakeDatePicker(int id) {
  auto* picker = platform::MakeControl<QDateEdit>(this, id, QDate::currentDate());
  picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  return picker;
}

void CRequestPage::StyleList(CSortReportListCtrl& list) const {
  list.setSelectionBehavior(QAbstractItemView::SelectRows);
  list.setAllColumnsShowFocus(true);
  const bool skinned = owner_.Skinned();
  const QColor& back = skinned ? platform::kSkinListBackColour : platform::kListBackColour;
  list.SetTextColor(platform::kListTextColour);
  list.SetBkColor(back);
  list.SetTextBkColor(back);
}

void CRequestPage::FillList(CSortReportListCtrl& list, std::span<const char* const> titles,
                          const std::vector<std::vector<std::string>>& rows) {
  list.ResetColumns(titles, Qt::AlignRight);
  list.AddRows(rows);
  // topLevelItem returns null for an empty result, and then nothing is selected.
  if (QTreeWidgetItem* first = list.topLevelItem(0)) {
    list.setCurrentItem(first);
    first->setSelected(true);
  }
  // Widths come from the cell texts, so this has to follow AddRows.
  list.AutoSizeColumns();
  if (ListTakesFocus()) FocusInView(list);
}

// With the page's own handle as receiver, the answer comes back through WindowProc.
int CRequestPage::Submit(const TradeRequest& request) { return owner_.SendTradeRequest(request, GetHandle()); }

int CRequestPage::SubmitToFrame(const TradeRequest& request) {
  return owner_.SendTradeRequest(request, owner_.FrameWindow());
}

TradeRequest CRequestPage::NewRequest(uint8_t functionCode) const {
  return queries::NewQueryRequest(functionCode, owner_.FundAccount());
}

std::string CRequestPage::PrintTitle(const char* format) const {
  // The account is ANSI while titles are UTF-8, so it is converted first. The format must take
  // exactly two strings, the branch name and then the account.
  const std::string account = platform::AnsiToUtf8(owner_.FundAccount());
  return platform::Printf(format, owner_.LoginResult().BranchName().c_str(), account.c_str());
}

bool CRequestPage::AskSaveFileName(const std::string& proposed, std::string& chosen) {
  QFileDialog dialog(this, QString(), QString::fromStdString(proposed), QStringLiteral("Microsoft Excel Files(*.xlsx)"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  platform::UseDefaultLocaleDates(dialog);
  return platform::ExecSaveDialog(dialog, chosen);
}

bool CRequestPage::AskPrinter(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  return dialog.exec() == QDialog::Accepted;
}

int CRequestPage::AskStatisticsEntry(const std::vector<std::string>& entries) {
  QMenu menu(this);
  QAction* heading = menu.addAction(QStringLiteral("选择要统计的证券"));
  // A disabled entry cannot be chosen, so the heading never comes back from exec.
  heading->setEnabled(false);
  menu.setDefaultAction(heading);
  menu.addSeparator();
  std::vector<QAction*> actions;
  for (const std::string& entry : entries) actions.push_back(menu.addAction(QString::fromStdString(entry)));
  // exec returns null when the menu is dismissed. Null is not among the actions, so it ends as -1;
  // choosing the third entry gives 2.
  const QAction* chosen = menu.exec(QCursor::pos());
  const auto found = std::find(actions.begin(), actions.end(), chosen);
  return found == actions.end() ? -1 : static_cast<int>(found - actions.begin());
}

void CRequestPage::PrintList(const CSortReportListCtrl& list, const std::string& title) {
  CListPrintJob job;
  job.SetTitle(QString::fromStdString(title));
  job.SetFooter(QStringLiteral(" "));
  job.SetPageFormat("Page %d of %d");
  job.SetList(&list);
  // The dialog goes through the virtual AskPrinter, so a derived page can replace it. The job
  // borrows the list and this page, which is fine as it lives only for this call.
  job.SetPrintDialog([this](QPrinter& printer, widgets::PrintInfo&) { return AskPrinter(printer); });
  job.DoPrint();
}

void CRequestPage::ExportList(const CSortReportListCtrl& list, const std::string& title,
                            std::span<const int> textColumns) {
  std::string path;
  // A cancelled dialog ends the export before any workbook is built.
  if (!AskSaveFileName(queries::ProposedWorkbookName(title), path)) return;
  const CXlsxWorkbook book = queries::BuildListWorkbook(title, ListContentsOf(list), textColumns);
  CXlsxWorkbook::Error error;
  if (!book.SaveAs(path, error)) {
    // A failed save shows its code and description and returns, so the completion box appears only
    // after SaveAs succeeded.
    platform::MessageBox(this,
                         platform::Printf("COleDispatchException. SCODE: %08lx, Description: \"%s\".",
                                          static_cast<unsigned long>(error.code), error.description.c_str()),
                         "COleDispatchException", platform::MB_OK);
    return;
  }
  platform::MessageBox(this, queries::kExportDoneText, queries::kExportDoneCaption, platform::MB_OK);
}

// Each row gets one text per title, so a column index means the same in both. An empty list still
// yields its titles.
queries::ListContents ListContentsOf(const CSortReportListCtrl& list) {
  queries::ListContents contents;
  const int columns = list.GetColumnCount();
  for (int c = 0; c < columns; ++c) contents.titles.push_back(list.headerItem()->text(c).toStdString());
  for (int r = 0; r < list.RowCount(); ++r) {
    std::vector<std::string>& row = contents.rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(list.CellText(r, c));
  }
  return contents;
}

// 2026-12-18 becomes 20260000 + 1200 + 18 = 20261218, the form PutDateRange takes.
int PickedDay(const QDateEdit& picker) {
  const QDate day = picker.date();
  return day.year() * 10000 + day.month() * 100 + day.day();
}
