/*
 * Builds and reads the controls shared by the selection tools: combos, date pickers, the progress
 * bar and lists of stock lines. The texts shown are also the data: a formula is found again by the
 * part of its entry before the comma, a stock by looking its whole line up in the directory. The
 * help, picker and user-stock dialogs are run through the caller's RunDialog.
 */
#include "quillon/selection/ToolParts.h"

#include "platform/GdiTypes.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/formula/FormuEngine.h"
#include "quillon/market/settings/ui/Add2SelStksDlg.h"
#include "quillon/monitor/StockSelectDlg.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/selection/BarRequest.h"
#include "quillon/formutools/FormuHelp.h"
#include "quillon/uikit/TextProgressCtrl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>

namespace selection {

namespace {

// Ends the filling of the combo even when the engine has more formulas to give.
constexpr int kMaxFormulas = 1000;
constexpr int kSelectCategory = 131;  // the quote list's user-stock category

COLORREF ColorOf(const QColor& colour) { return RGB(colour.red(), colour.green(), colour.blue()); }

}  // namespace

void FillFormulaCombo(QComboBox* combo, CFormuEngine& engine, int type) {
  combo->clear();
  FormuPosition position = engine.GetHeadPosition(type);
  while (position && combo->count() < kMaxFormulas) {
    const FormuSummary* summary = engine.GetNextFormu(position);
    if (!summary) break;
    combo->addItem(QString::fromUtf8(summary->name) + "," + QString::fromUtf8(summary->description));
  }
  combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Relies on the "name,description" form made by FillFormulaCombo: "MA,average" gives "MA". Text
// without a comma is returned whole, and an empty combo gives an empty name.
std::string ChosenFormulaName(const QComboBox* combo) {
  const std::string text = combo->currentText().toStdString();
  return text.substr(0, text.find(','));
}

void ShowFormulaHelp(CFormuEngine& engine, int type, const QComboBox* combo, QWidget* parent, const RunDialog& run) {
  const char* text = engine.GetFormuHelpText(type, ChosenFormulaName(combo));
  if (!text || !*text) return;
  ::CFormuHelp help(text, parent);
  run(help);
}

QComboBox* MakePeriodCombo() {
  auto* combo = new QComboBox;
  platform::SetControlId(combo, 1025);
  // The entries keep the order of kPeriods, because ChosenPeriodCode goes by the index alone.
  for (const PeriodChoice& period : kPeriods) combo->addItem(QString::fromUtf8(period.text));
  combo->setCurrentIndex(kDayPeriodIndex);
  return combo;
}

int ChosenPeriodCode(const QComboBox* combo) { return PeriodCodeAt(combo->currentIndex()); }

// The offset is taken from the present moment and the time of day then dropped: 3600 seconds gives
// yesterday at 00:30, but today at 10:00.
QDateEdit* MakeDatePicker(int id, int secondsAgo) {
  auto* picker = platform::WithControlId(new QDateEdit(QDateTime::currentDateTime().addSecs(-secondsAgo).date()), id);
  picker->setCalendarPopup(true);
  picker->setDisplayFormat("yyyy-MM-dd");
  return picker;
}

// Noon local time stands for the day, so a clock change of an hour cannot move it to a
// neighbouring date.
std::time_t PickerTime(const QDateEdit* picker) {
  return static_cast<std::time_t>(QDateTime(picker->date(), QTime(12, 0)).toSecsSinceEpoch());
}

// Equal dates are a valid range. Otherwise the picker just changed takes the other's date: a start
// moved to the 10th with the end on the 8th goes back to the 8th. This happens before the message,
// so the range is already valid while the box is open.
bool CheckDateRange(QDateEdit* start, QDateEdit* end, QDateEdit* changed) {
  if (start->date() <= end->date()) return true;
  const bool isStart = changed == start;
  changed->setDate(isStart ? end->date() : start->date());
  platform::MessageBox(isStart ? "起始日期不能大于终止日期！" : "终止日期不能小于起始日期！", "", platform::MB_ICONERROR);
  return false;
}

CTextProgressCtrl* MakeProgress(QPalette::ColorRole background) {
  auto* progress = new CTextProgressCtrl;
  platform::SetControlId(progress, 1054);
  progress->setMinimumHeight(20);
  const QPalette colours = progress->palette();
  progress->SetBkColor(ColorOf(colours.color(background)));
  progress->SetTextColor(ColorOf(colours.color(QPalette::Light)));
  progress->SetRange(0, 100);
  progress->SetStep(1);
  progress->SetPos(0);
  return progress;
}

std::vector<std::string> ListLines(const QListWidget* list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

// Each line is added before the next is looked up, so repeats within the new lines are dropped as
// well.
void AppendNewLines(QListWidget* list, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const QString text = QString::fromStdString(line);
    if (list->findItems(text, Qt::MatchExactly).isEmpty()) list->addItem(text);
  }
}

void RemoveSelectedOrAll(QListWidget* list) {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  if (selected.isEmpty()) {
    list->clear();
    return;
  }
  // Deleting an item also takes it out of its list widget; the loop goes over a separate list of
  // pointers, which this leaves intact.
  for (QListWidgetItem* item : selected) delete item;
}

QString StockCountText(int count) { return QString("股票总数: %1").arg(count); }

// With LackingBarsText as the reason, the message gives the count, the date range and period that
// lack bars, the run they missed, then the remedy on a line of its own.
void SayStocksLackedData(int64_t count, const std::string& why, const std::string& run, const std::string& remedy) {
  if (count <= 0) return;
  platform::MessageBox(
      platform::Printf("%lld只股票%s，没有参加%s。\n", static_cast<long long>(count), why.c_str(), run.c_str()) + remedy,
      "", platform::MB_ICONWARNING);
}

std::string LackingBarsText(const QDateEdit* start, const QDateEdit* end, const QComboBox* period) {
  return "在" + start->date().toString("yyyy-MM-dd").toStdString() + "至" +
         end->date().toString("yyyy-MM-dd").toStdString() + "的本地" + period->currentText().toStdString() +
         "数据不足";
}

std::string DownloadBarsText(const std::string& run) { return "请先用“数据下载”下载这段时间的数据，再执行" + run + "。"; }

// A cancelled picker gives no lines, so the caller adds nothing.
std::vector<std::string> PickStocks(MainFrameServices& frame, QWidget* parent, const RunDialog& run) {
  monitor::CStockSelectDlg picker(frame.GetDirectory(), frame.GetProgramFolder(), parent);
  if (run(picker) != QDialog::Accepted) return {};
  return picker.GetChosenLines();
}

// Lines the directory does not know are left out, and when none is known no dialog opens. The
// market is switched after the dialog whatever its outcome.
void MakeUserStocks(const std::vector<std::string>& lines, MainFrameServices& frame, QWidget* parent,
                    const RunDialog& run) {
  std::vector<StockEntry31> stocks;
  for (const std::string& line : lines) {
    StockEntry31 stock;
    if (FindStockOfLine(frame.GetDirectory(), line, stock)) stocks.push_back(stock);
  }
  if (stocks.empty()) return;
  CAdd2SelStksDlg dialog(stocks.data(), static_cast<int>(stocks.size()), frame.GetProgramFolder(),
                         frame.GetDirectory(), parent);
  run(dialog);
  frame.SelectHomeMarket(kSelectCategory);
}

}  // namespace selection
