/*
 * Lets the user pick stocks, kinds of data and a date range, and runs the download of them through
 * the CDataDownload member. That object holds the stock rows and the state of the run; the widgets
 * only mirror them. Start, stop, pause, replies, timer ticks and a lost connection are each passed
 * to it and followed by Sync, which copies its state back to the controls, drives the timer and
 * notices the end of a run. Changes to the stock rows are followed by FillStockList instead.
 */
#include "quillon/shell/DataDownDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "quillon/monitor/StockSelectDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "platform/qt/WidgetKit.h"

namespace shell {

namespace {

// Seven days of 86400 seconds; the range first offered begins that far before today.
constexpr int kWeekSeconds = 604800;
// The buttons' captions while no download runs, before the first and
// after each, with their access keys in brackets.
constexpr const char* kStartCaption = "开始下载(&D)";
constexpr const char* kPauseCaption = "暂停下载(&P)";
// Stocks named in the message about bars that could not be stored; a
// longer list ends with the count.
constexpr size_t kUnstoredRowsShown = 20;

// Packs a date into one decimal number, so 5 March 2024 becomes 20240000 + 300 + 5 = 20240305.
// Numbers made this way sort in date order.
int32_t DateNumber(const QDate& date) { return date.year() * 10000 + date.month() * 100 + date.day(); }

// The result has one flag for each row, unchecked ones included, so its index is the row number.
// It therefore has a meaning only while the list keeps the order in which FillCheckList filled it.
std::vector<bool> CheckedRows(const QListWidget* list) {
  std::vector<bool> rows;
  for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->checkState() == Qt::Checked);
  return rows;
}

void FillCheckList(QListWidget* list, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    auto* item = new QListWidgetItem(QString::fromStdString(name), list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // An item shows a check box only once it has a check state, so the state is set even though it
    // is the unchecked one.
    item->setCheckState(Qt::Unchecked);
  }
}

}  // namespace

CDataDownDlg::CDataDownDlg(const StoreContext& context, DataDownloadOwner& owner, QWidget* parent)
    : QDialog(parent), download_(context, owner) {
  // Closing destroys the dialog and with it the download it holds by value. It must therefore be
  // created with new, and a pointer to it must not be used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("数据下载");
  addButton_ = platform::WithControlId(new QPushButton("添加股票"), 1002);
  clearButton_ = platform::WithControlId(new QPushButton("清除股票"), 1003);
  stockList_ = platform::WithControlId(new QListWidget, 1104);
  stockList_->setSelectionMode(QAbstractItemView::MultiSelection);
  countText_ = platform::WithControlId(new QLabel("股票总数: 0"), 1109);

  auto* today = new QGroupBox("当日");
  minutes_ = platform::WithControlId(new QCheckBox("分时明细"), 1042);
  trades_ = platform::WithControlId(new QCheckBox("成交明细"), 1043);
  todayInfo_ = platform::WithControlId(new QCheckBox("信息地雷"), 1050);
  auto* todayLayout = new QVBoxLayout(today);
  for (QWidget* box : {minutes_, trades_, todayInfo_}) todayLayout->addWidget(box);

  auto* range = new QGroupBox("历史");
  const QDateTime now = QDateTime::currentDateTime();
  fromDate_ = platform::WithControlId(new QDateEdit(now.addSecs(-kWeekSeconds).date()), 1106);
  toDate_ = platform::WithControlId(new QDateEdit(now.date()), 1107);
  fiveMinute_ = platform::WithControlId(new QCheckBox("5分钟线"), 1044);
  day_ = platform::WithControlId(new QCheckBox("日线"), 1045);
  rangeInfo_ = platform::WithControlId(new QCheckBox("信息地雷"), 1048);
  companyData_ = platform::WithControlId(new QCheckBox("个股资料"), 1046);
  exRights_ = platform::WithControlId(new QCheckBox("除权数据"), 1049);
  auto* rangeLayout = new QVBoxLayout(range);
  for (QWidget* box : std::initializer_list<QWidget*>{fromDate_, toDate_, fiveMinute_, day_, rangeInfo_, companyData_, exRights_})
    rangeLayout->addWidget(box);

  auto* custom = new QGroupBox("自定义信息");
  categories_ = platform::WithControlId(new QListWidget, 1110);
  (new QVBoxLayout(custom))->addWidget(categories_);
  // This group shares its grid cell with the exchange group below, and nothing here shows it
  // again. Its list is still filled and read by ReadChoice, so its rows go into the choice
  // unchecked.
  custom->hide();
  auto* exchange = new QGroupBox("交易所公告");
  markets_ = platform::WithControlId(new QListWidget, 1111);
  (new QVBoxLayout(exchange))->addWidget(markets_);
  tips_ = platform::WithControlId(new QCheckBox("今日提示"), 1051);
  urgent_ = platform::WithControlId(new QCheckBox("紧急通知"), 1052);

  progress_ = platform::WithControlId(new CTextProgressCtrl, 1105);
  progress_->setMinimumHeight(20);
  progress_->SetRange(0, 100);
  // The window colour behind the bar; the bar keeps the control's own
  // highlight colour, on which its text (in the window colour) reads. A
  // bar in the light 3D colour would hide that text and itself.
  const QColor window = palette().color(QPalette::Window);
  progress_->SetBkColor(RGB(window.red(), window.green(), window.blue()));
  startButton_ = platform::WithControlId(new QPushButton(kStartCaption), 1103);
  startButton_->setCheckable(true);
  startButton_->setDefault(true);
  pauseButton_ = platform::WithControlId(new QPushButton(kPauseCaption), 1108);
  pauseButton_->setCheckable(true);
  pauseButton_->setEnabled(false);
  pauseButton_->hide();
  auto* exit = platform::WithControlId(new QPushButton("退出(&X)"), 2);

  auto* layout = new QGridLayout(this);
  layout->addWidget(addButton_, 0, 0);
  layout->addWidget(clearButton_, 0, 1);
  layout->addWidget(stockList_, 1, 0, 3, 2);
  layout->addWidget(countText_, 4, 0, 1, 2);
  layout->addWidget(today, 0, 2, 2, 1);
  layout->addWidget(range, 2, 2, 3, 1);
  layout->addWidget(custom, 0, 3, 2, 1);
  layout->addWidget(exchange, 0, 3, 2, 1);
  layout->addWidget(tips_, 2, 3);
  layout->addWidget(urgent_, 3, 3);
  layout->addWidget(progress_, 5, 0, 1, 4);
  layout->addWidget(startButton_, 6, 1);
  layout->addWidget(pauseButton_, 6, 2);
  layout->addWidget(exit, 6, 3);

  FillCheckList(categories_, download_.CategoryNames());
  FillCheckList(markets_, download_.MarketRowNames());

  // Only the interval is set here; Sync starts and stops the timer as the download asks for it.
  // Each tick hands the download its own timer number back and then syncs, since a tick can end
  // the run.
  timer_ = new QTimer(this);
  timer_->setInterval(CDataDownload::kTimerMs);
  connect(timer_, &QTimer::timeout, this, [this] {
    download_.OnTimer(download_.GetTimer());
    Sync();
  });
  connect(addButton_, &QPushButton::clicked, this, &CDataDownDlg::OnAddStocks);
  connect(clearButton_, &QPushButton::clicked, this, &CDataDownDlg::OnClearStocks);
  connect(stockList_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    // The list stays enabled during a run, so the state of the clear button, which EnableEditing
    // switches, tells whether rows may be removed now.
    if (!clearButton_->isEnabled()) return;
    download_.RemoveStocks({stockList_->row(item)});
    FillStockList();
  });
  // This signal comes when Enter is pressed or the field loses focus, so a date still being typed
  // is not compared with the other one.
  connect(fromDate_, &QDateEdit::editingFinished, this, [this] { OnDateChanged(fromDate_); });
  connect(toDate_, &QDateEdit::editingFinished, this, [this] { OnDateChanged(toDate_); });
  connect(startButton_, &QPushButton::clicked, this, &CDataDownDlg::OnStartStop);
  connect(pauseButton_, &QPushButton::clicked, this, &CDataDownDlg::OnPause);
  connect(exit, &QPushButton::clicked, this, &CDataDownDlg::close);
}

CDataDownDlg::~CDataDownDlg() = default;

void CDataDownDlg::AddStocks(const std::vector<std::string>& rows) {
  download_.AddStocks(rows);
  FillStockList();
}

void CDataDownDlg::OnAddStocks() {
  monitor::CStockSelectDlg select(download_.GetDirectory(), download_.GetProgramFolder(), this);
  if (select.exec() != QDialog::Accepted) return;
  AddStocks(select.GetChosenLines());
}

void CDataDownDlg::OnClearStocks() {
  // All row numbers are gathered before the one call to RemoveStocks. Removing rows one by one
  // would shift those behind them and make the remaining numbers point at other stocks.
  std::vector<int> rows;
  for (const QListWidgetItem* item : stockList_->selectedItems()) rows.push_back(stockList_->row(item));
  download_.RemoveStocks(rows);
  FillStockList();
}

// Rebuilds the whole box from the download's rows, which keeps row i of the box equal to row i of
// the download. Removal and the current-row mark in Sync both depend on that match. Clearing the
// box also drops the user's selection.
void CDataDownDlg::FillStockList() {
  stockList_->clear();
  for (const std::string& row : download_.GetRows()) stockList_->addItem(QString::fromStdString(row));
  countText_->setText(QString("股票总数: %1").arg(stockList_->count()));
  progress_->SetText(download_.GetProgressText());
}

void CDataDownDlg::OnDateChanged(QDateEdit* changed) {
  if (fromDate_->date() <= toDate_->date()) return;
  // The field just edited gives way: with an end of 5 March, a start set to 10 March goes back to
  // 5 March. The date is corrected before the message appears, so if the message box takes the
  // focus and the signal comes again, the range is already in order and the check above returns.
  changed->setDate(changed == fromDate_ ? toDate_->date() : fromDate_->date());
  platform::MessageBox("起始时间大于终止时间！", "时间出错", platform::MB_ICONERROR);
}

// Called once for each start. The check boxes stay usable during a run, but a tick changed then
// counts only from the next start.
DataDownloadChoice CDataDownDlg::ReadChoice() const {
  DataDownloadChoice choice;
  choice.minutes = minutes_->isChecked();
  choice.trades = trades_->isChecked();
  choice.todayInfo = todayInfo_->isChecked();
  choice.fiveMinute = fiveMinute_->isChecked();
  choice.day = day_->isChecked();
  choice.rangeInfo = rangeInfo_->isChecked();
  choice.companyData = companyData_->isChecked();
  choice.exRights = exRights_->isChecked();
  choice.categories = CheckedRows(categories_);
  choice.markets = CheckedRows(markets_);
  choice.tips = tips_->isChecked();
  choice.urgent = urgent_->isChecked();
  choice.fromDate = DateNumber(fromDate_->date());
  choice.toDate = DateNumber(toDate_->date());
  return choice;
}

void CDataDownDlg::EnableEditing(bool enable) {
  for (QWidget* control : std::initializer_list<QWidget*>{addButton_, clearButton_, fromDate_, toDate_})
    control->setEnabled(enable);
}

// Serves both the button and the Enter key, and decides by the download's state, not by whether
// the button is pressed in. A click has already toggled the button; the Sync at the end sets it
// right, so after a refused start it comes up again and the editing controls are unlocked.
void CDataDownDlg::OnStartStop() {
  if (download_.IsRunning()) {
    download_.Stop();
    Sync();
    return;
  }
  EnableEditing(false);
  const char* refusal = nullptr;
  switch (download_.Start(ReadChoice())) {
    case CDataDownload::StartResult::kStarted: break;
    case CDataDownload::StartResult::kNotConnected: refusal = CDataDownload::kNotConnectedText; break;
    case CDataDownload::StartResult::kEmptyList: refusal = CDataDownload::kEmptyListText; break;
    case CDataDownload::StartResult::kNothingChosen: refusal = CDataDownload::kNothingChosenText; break;
  }
  if (refusal) platform::MessageBox(refusal, windowTitle().toStdString(), platform::MB_ICONINFORMATION);
  Sync();
}

void CDataDownDlg::OnPause() {
  download_.TogglePause();
  Sync();
}

void CDataDownDlg::OnReply(const uint8_t* reply, size_t length, bool stored) {
  download_.OnReply(reply, length, stored);
  Sync();
}

void CDataDownDlg::OnDisconnected() {
  download_.OnDisconnected();
  Sync();
}

void CDataDownDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    OnStartStop();
    // Without this return QDialog would also handle Enter by clicking the default button, and that
    // second call could stop the run just started.
    return;
  }
  QDialog::keyPressEvent(event);
}

// May be called at any time and as often as needed, because it derives the controls from the
// download's present state. Setting the buttons' checked state from code does not emit clicked, so
// it cannot lead back into OnStartStop or OnPause.
void CDataDownDlg::Sync() {
  const bool running = download_.IsRunning();
  EnableEditing(!running);
  startButton_->setChecked(running);
  startButton_->setText(running ? "停止下载&S" : kStartCaption);
  pauseButton_->setEnabled(running);
  pauseButton_->setChecked(download_.IsPaused());
  pauseButton_->setText(download_.IsPaused() ? "继续下载&C" : kPauseCaption);
  progress_->SetRange(0, download_.GetProgressUpper());
  progress_->SetPos(download_.GetProgressPos());
  progress_->SetText(download_.GetProgressText());
  setWindowTitle(QString::fromStdString(download_.GetTitle()));
  const int row = download_.GetCurrentRow();
  // Moves the current row along with the download but leaves the rows the user has selected as
  // they are.
  if (running && row >= 0 && row < stockList_->count()) stockList_->setCurrentRow(row, QItemSelectionModel::NoUpdate);
  // Timer number 0 means the download wants no ticks. Otherwise the timer is restarted only when
  // the download has armed it anew or it is not active: if the count was 3 and is still 3, the
  // running interval goes on, and at 4 it begins again. Restarting at each Sync would let frequent
  // replies push the tick back again and again.
  if (download_.GetTimer() == 0) {
    timer_->stop();
  } else if (download_.GetTimerArms() != timerGeneration_ || !timer_->isActive()) {
    timerGeneration_ = download_.GetTimerArms();
    timer_->start();
  }
  // The run ends inside a reply or a timer tick; the message waits until
  // that call has returned.
  if (wasRunning_ && !running && !download_.GetUnstored().empty()) {
    QTimer::singleShot(0, this, &CDataDownDlg::TellUnstored);
  }
  // Must come after the test above, which needs the state left by the previous Sync.
  wasRunning_ = running;
}

void CDataDownDlg::TellUnstored() {
  const std::vector<CDataDownload::Unstored>& rows = download_.GetUnstored();
  // A new run may have started between the posting and this call; the message is then dropped.
  if (rows.empty() || download_.IsRunning()) return;
  // Equal counts mean that each row is a stock. With three rows but only two stocks, one row is
  // general information and the wider heading is used.
  const int stocks = download_.GetUnstoredStockCount();
  // General information not kept is named as its step; the heading then
  // speaks of data, not only of stocks.
  std::string text = stocks == static_cast<int>(rows.size()) ? "以下股票的数据无法保存到磁盘(磁盘已满或不能写入):"
                                                              : "以下数据无法保存到磁盘(磁盘已满或不能写入):";
  for (size_t i = 0; i < rows.size() && i < kUnstoredRowsShown; ++i) {
    // Each stock with what of it was not kept: "600000,浦发银行,沪: 日线、除权数据".
    text += "\n" + rows[i].row;
    for (size_t k = 0; k < rows[i].kinds.size(); ++k) text += (k == 0 ? ": " : "、") + rows[i].kinds[k];
  }
  // The number counts stocks, not rows: 25 rows of which 24 are stocks list the first 20 and end
  // with 24.
  if (rows.size() > kUnstoredRowsShown) text += platform::Printf("\n...共%d只股票", stocks);
  platform::MessageBox(text, "数据下载", platform::MB_ICONWARNING);
}

}  // namespace shell
