/*
 * Searches the parameter combinations of a trading-system formula for each stock in a table and
 * writes the outcome into the stock's row. Run reads the inputs and prepares one search for all
 * rows; NextRow loads a stock's bars and starts the workers on its combinations; Poll, driven by a
 * timer, notices their end, shows the row and calls NextRow again. Stocks thus go one after
 * another, while the combinations of one stock are shared among workers. The row state belongs to
 * the window's thread, and both a completed and a stopped run go through Finish.
 */
#include "quillon/selection/FormuParamOptimizeDlg.h"

#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/model/KLineBarSeries.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/objects/MainFrameServices.h"
#include "quillon/selection/BarRequest.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/TextProgressCtrl.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>


namespace selection {

namespace {

constexpr int kDefaultSeconds = 31536000;  // 365 days
// Combinations a worker takes at a time.
constexpr int64_t kChunk = 16;

QString Printf(const char* format, double value) { return QString::fromStdString(platform::Printf(format, value)); }

}  // namespace

// Closing deletes the window, so it must not be used after close. As the signals are connected
// last, filling the combo does not rebuild the parameter columns; the direct call to
// OnFormulaChosen does so once.
CFormuParamOptimizeDlg::CFormuParamOptimizeDlg(CFormuEngine& engine, MainFrameServices& frame, QWidget* parent)
    : QDialog(parent), engine_(engine), frame_(frame) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("智能买卖系统参数优化");
  formula_ = WithId(new QComboBox, IDC_FORMULA);
  help_ = WithId(new QPushButton("公式解释(&F)"), IDC_HELP);
  period_ = MakePeriodCombo();
  start_ = MakeDatePicker(IDC_START, kDefaultSeconds);
  end_ = MakeDatePicker(IDC_END, 0);
  progress_ = MakeProgress(QPalette::Mid);
  runButton_ = WithId(new CButtonEx, 1);
  runButton_->setText("执行(&R)");
  exitButton_ = WithId(new QPushButton("退出(&X)"), 2);
  addStocks_ = WithId(new QPushButton("添加股票"), IDC_ADD_STOCKS);
  clearStocks_ = WithId(new QPushButton("清除股票"), IDC_CLEAR_STOCKS);
  makeUserStocks_ = WithId(new QPushButton("生成自选"), IDC_MAKE_USER_STOCKS);
  makeUserStocks_->hide();
  // Keeps Enter from clicking one of these buttons, which Qt would otherwise make auto-default in
  // a dialog.
  for (QPushButton* button : {help_, static_cast<QPushButton*>(runButton_), exitButton_, addStocks_, clearStocks_})
    button->setAutoDefault(false);
  list_ = WithId(new QTableWidget(0, kFixedColumns), IDC_LIST);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->verticalHeader()->hide();
  list_->setHorizontalHeaderLabels({"股    票", "换手次数", "收益率"});
  const QFontMetrics metrics(list_->font());
  list_->setColumnWidth(0, metrics.horizontalAdvance("012345-11223344-00"));
  list_->setColumnWidth(1, metrics.horizontalAdvance("换手次数") + 10);
  list_->setColumnWidth(2, metrics.horizontalAdvance("收益率") + 10);
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("公式："), 0, 0);
  layout->addWidget(formula_, 0, 1);
  layout->addWidget(help_, 0, 2);
  layout->addWidget(new QLabel("周期："), 1, 0);
  layout->addWidget(period_, 1, 1);
  layout->addWidget(new QLabel("起始日期："), 2, 0);
  layout->addWidget(start_, 2, 1);
  layout->addWidget(new QLabel("终止日期："), 3, 0);
  layout->addWidget(end_, 3, 1);
  layout->addWidget(addStocks_, 1, 2);
  layout->addWidget(clearStocks_, 2, 2);
  layout->addWidget(makeUserStocks_, 3, 2);
  layout->addWidget(list_, 4, 0, 1, 3);
  layout->addWidget(progress_, 5, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(runButton_);
  buttons->addWidget(exitButton_);
  layout->addLayout(buttons, 6, 0, 1, 3);

  FillFormulaCombo(formula_, engine_, kFormuTradingSystem);
  OnFormulaChosen();
  connect(formula_, &QComboBox::currentIndexChanged, this, &CFormuParamOptimizeDlg::OnFormulaChosen);
  connect(help_, &QPushButton::clicked, this, &CFormuParamOptimizeDlg::OnFormulaHelp);
  connect(addStocks_, &QPushButton::clicked, this, &CFormuParamOptimizeDlg::OnAddStocks);
  connect(clearStocks_, &QPushButton::clicked, this, &CFormuParamOptimizeDlg::OnClearStocks);
  connect(makeUserStocks_, &QPushButton::clicked, this, &CFormuParamOptimizeDlg::OnMakeUserStocks);
  connect(runButton_, &QPushButton::clicked, this, &CFormuParamOptimizeDlg::OnRunOrStop);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::close);
  connect(start_, &QDateEdit::dateChanged, this, [this] { OnDateChanged(start_); });
  connect(end_, &QDateEdit::dateChanged, this, [this] { OnDateChanged(end_); });
  connect(poll_, &QTimer::timeout, this, &CFormuParamOptimizeDlg::Poll);
}

// Covers a window destroyed without being closed, for example along with its parent.
CFormuParamOptimizeDlg::~CFormuParamOptimizeDlg() { run_.Stop(); }

// The table owns its items and deletes the one replaced here, so a pointer from item() must not be
// kept across this call.
void CFormuParamOptimizeDlg::SetCell(int row, int column, const QString& text) {
  list_->setItem(row, column, new QTableWidgetItem(text));
}

// Results belong to the formula that gave them, so they are blanked while the stock lines in
// column 0 stay. Then one column per parameter is appended: two parameters take columns 3 and 4,
// where ShowResult writes their best values.
void CFormuParamOptimizeDlg::OnFormulaChosen() {
  list_->setColumnCount(kFixedColumns);
  for (int row = 0; row < list_->rowCount(); ++row)
    for (int column = 1; column < kFixedColumns; ++column) SetCell(row, column, "");
  const FormuSummary* summary = engine_.FindFormuInfo(kFormuTradingSystem, ChosenFormulaName(formula_));
  if (!summary) return;
  const QFontMetrics metrics(list_->font());
  for (int k = 0; k < summary->paramCount; ++k) {
    const QString name = QString::fromUtf8(summary->params[k].name);
    const int column = list_->columnCount();
    list_->insertColumn(column);
    list_->setHorizontalHeaderItem(column, new QTableWidgetItem(name));
    list_->setColumnWidth(column, metrics.horizontalAdvance(name) + 30);
  }
}

void CFormuParamOptimizeDlg::OnFormulaHelp() {
  ShowFormulaHelp(engine_, kFormuTradingSystem, formula_, this, runDialog_);
}

void CFormuParamOptimizeDlg::OnAddStocks() { AddStocks(PickStocks(frame_, this, runDialog_)); }

void CFormuParamOptimizeDlg::AddStocks(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const QString text = QString::fromStdString(line);
    // A line is inserted before the next one is looked up, so duplicates within one call are
    // skipped as well.
    if (!list_->findItems(text, Qt::MatchExactly).isEmpty()) continue;
    const int row = list_->rowCount();
    list_->insertRow(row);
    SetCell(row, 0, text);
  }
  progress_->SetText("");
}

void CFormuParamOptimizeDlg::OnClearStocks() { list_->setRowCount(0); }

void CFormuParamOptimizeDlg::OnMakeUserStocks() {
  std::vector<std::string> lines;
  for (int row = 0; row < list_->rowCount(); ++row) {
    const QTableWidgetItem* ratio = list_->item(row, 2);
    // A row added since the last run may have no item in this column at all, hence the null check;
    // an empty cell means the run gave no result.
    if (ratio && !ratio->text().isEmpty()) lines.push_back(list_->item(row, 0)->text().toStdString());
  }
  MakeUserStocks(lines, frame_, this, runDialog_);
}

void CFormuParamOptimizeDlg::OnDateChanged(QDateEdit* changed) {
  runButton_->setEnabled(CheckDateRange(start_, end_, changed));
}

void CFormuParamOptimizeDlg::OnRunOrStop() {
  if (running_)
    Stop();
  else
    Run();
}

void CFormuParamOptimizeDlg::Run() {
  if (list_->rowCount() == 0) {
    platform::MessageBox("请加股入股票！", "", platform::MB_ICONERROR);
    return;
  }
  // Blanks every row first, because a skipped row is never written to and would go on showing its
  // old result.
  for (int row = 0; row < list_->rowCount(); ++row)
    for (int column = 1; column < list_->columnCount(); ++column) SetCell(row, column, "");
  running_ = true;
  runButton_->SetPushed(true);
  runButton_->setText("中止执行&B");
  progress_->SetStep(1);
  progress_->SetRange(0, list_->rowCount());
  progress_->SetPos(0);
  // NextRow reads the stock lines as it goes and the closing message reads the pickers again, so
  // none of them may change during the run.
  LockInputs(true);

  request_ = BarRequest();
  request_.period = static_cast<uint8_t>(ChosenPeriodCode(period_));
  request_.start = DateToBarTime(PickerTime(start_), request_.period, true, frame_.GetDirectory());
  request_.end = DateToBarTime(PickerTime(end_), request_.period, false, frame_.GetDirectory());
  const std::string name = ChosenFormulaName(formula_);
  // Without a formula the run ends here, before the poll timer is started.
  if (name.empty()) {
    Finish();
    progress_->SetText("执行完成.");
    return;
  }
  // A formula that cannot be searched (no parameters, no buy and sell
  // statements) leaves every row empty.
  optimise_ = std::make_shared<formu::COptimise>();
  prepared_ = optimise_->Prepare(engine_, name, CParallelRun::CoreCount());
  // NextRow steps before it reads, so -1 makes row 0 the first.
  row_ = -1;
  lacking_ = 0;
  // Started before NextRow, which may find no usable row and finish at once; Finish must then have
  // a running timer to stop.
  poll_->start();
  NextRow();
}

// Skips rows that cannot be searched and returns as soon as one row's workers have started; Poll
// calls it again when they are done. The progress bar steps once per row, skipped rows included.
void CFormuParamOptimizeDlg::NextRow() {
  while (running_ && ++row_ < list_->rowCount()) {
    progress_->SetText(QString("正在执行...%1/%2").arg(row_ + 1).arg(list_->rowCount()).toStdString());
    progress_->StepIt();
    StockEntry31 stock;
    if (!prepared_ || !FindStockOfLine(frame_.GetDirectory(), list_->item(row_, 0)->text().toStdString(), stock))
      continue;
    BarRequest request = request_;
    request.key = stock.key;
    KLineBarSeries series;
    // The loader takes the request as raw bytes with their size, so the layout of BarRequest is
    // part of this call.
    const bool loaded = LoadDayBarsWithExRights(frame_.GetProgramFolder(), reinterpret_cast<const uint8_t*>(&request),
                                                sizeof request, series);
    // Kept for ShowResult, which weighs it against the look-back of the search.
    rowBars_ = loaded ? series.GetCount() : 0;
    // SetBars is tried only on bars that were loaded; a failure of either counts the stock as
    // lacking data, and the loop goes on to the next row.
    if (!loaded || !optimise_->SetBars(series.GetBars(), rowBars_)) {
      ++lacking_;
      continue;
    }
    // The job holds its own reference to the search, so it does not read the member from a worker
    // thread.
    const std::shared_ptr<formu::COptimise> optimise = optimise_;
    run_.Start(optimise->GetCombinationCount(), CParallelRun::CoreCount(), kChunk,
               [optimise](int64_t item, int worker) {
                 optimise->Score(item, worker);
                 return false;
               });
    return;
  }
  // A stopped run has already been through Finish and has its own progress text.
  if (!running_) return;
  // Finish comes before the message, so the timer is stopped and the inputs are unlocked by the
  // time the user is told.
  Finish();
  progress_->SetText("执行完成.");
  SayStocksLackedData(lacking_, LackingBarsText(start_, end_, period_), "优化", DownloadBarsText("优化"));
}

// The row is shown before NextRow, which moves row_ on and gives the search the bars of another
// stock.
void CFormuParamOptimizeDlg::Poll() {
  if (!running_ || run_.IsRunning()) return;
  run_.Wait();
  ShowResult(row_);
  NextRow();
}

// The result holds the return as a fraction, the number of trades and then the parameter values:
// 0.1234 and 12 show as "12.34%" and "12". Without at least the first two the row stays empty.
void CFormuParamOptimizeDlg::ShowResult(int row) {
  std::vector<double> result;
  if (!optimise_->GetResult(result) || result.size() <= 1) return;
  // No trade over bars too few for the longer windows searched says
  // nothing of the system: the row stays empty and counts as lacking bars.
  if (result[1] == 0 && rowBars_ < optimise_->GetSearchLookBack()) {
    // For example, 30 bars against a look-back of 60 count as lacking when there was no trade, but
    // are shown when there was one.
    ++lacking_;
    return;
  }
  SetCell(row, 1, Printf("%.0f", result[1]));
  SetCell(row, 2, Printf("%.2f%%", result[0] * 100));
  // The best values of the first three parameters.
  for (size_t k = 2; k < std::min<size_t>(result.size(), 5); ++k)
    if (static_cast<int>(k) + 1 < list_->columnCount()) SetCell(row, static_cast<int>(k) + 1, Printf("%.0f", result[k]));
}

// Does nothing when idle, so the closing paths can call it freely. The workers are stopped before
// Finish unlocks the inputs.
void CFormuParamOptimizeDlg::Stop() {
  if (!running_) return;
  run_.Stop();
  Finish();
  progress_->SetText("执行被中止！");
}

void CFormuParamOptimizeDlg::Finish() {
  poll_->stop();
  running_ = false;
  runButton_->SetPushed(false);
  runButton_->setText("执行(&R)");
  LockInputs(false);
}

// The run button is left out because it is what stops the run.
void CFormuParamOptimizeDlg::LockInputs(bool locked) {
  for (QWidget* control : std::initializer_list<QWidget*>{addStocks_, clearStocks_, makeUserStocks_, exitButton_,
                                                          period_, start_, end_, formula_})
    control->setEnabled(!locked);
}

// Escape arrives here without a close event, so this path has to stop the run as well.
void CFormuParamOptimizeDlg::reject() {
  Stop();
  QDialog::reject();
}

void CFormuParamOptimizeDlg::closeEvent(QCloseEvent* event) {
  // The workers read the search this window holds: they end before it goes.
  Stop();
  QDialog::closeEvent(event);
}

}  // namespace selection
