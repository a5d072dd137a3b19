/*
 * Scans a list of stocks from a window without blocking it. Run copies the stock lines, has the
 * subclass turn them into a job and hands that to the worker pool; the timer then calls Poll until
 * the pool is idle. A result's place in the pool is the stock's place in the copied list, which is
 * how hits find their text again. A complete run ends in Poll and an aborted one in Stop, and both
 * pass through Finish, which unlocks the controls.
 */
#include "quillon/selection/SelStkDlgBase.h"

#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/TextProgressCtrl.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace selection {

namespace {

// Stocks a worker takes at a time: small enough that the cores finish
// together, large enough that taking them costs nothing.
constexpr int64_t kChunk = 8;
// The run button's caption while idle, before the first run and after each.
constexpr const char* kRunCaption = "执行选股(&R)";

}  // namespace

CSelStkDlgBase::CSelStkDlgBase(MainFrameServices& frame, QWidget* parent) : QDialog(parent), frame_(frame) {
  // Closing frees the window, so it has to be made with new, and a pointer kept to it must notice
  // the deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  and_ = WithId(new QRadioButton("与(&AND)"), IDC_AND);
  or_ = WithId(new QRadioButton("或(&OR)"), IDC_OR);
  and_->setChecked(true);
  addCondition_ = WithId(new QPushButton("(&I)加入>"), IDC_ADD_CONDITION);
  removeCondition_ = WithId(new QPushButton("(&D)删除<"), IDC_REMOVE_CONDITION);
  conditions_ = WithId(new QListWidget, IDC_CONDITIONS);
  addStocks_ = WithId(new QPushButton("添加股票"), IDC_ADD_STOCKS);
  clearStocks_ = WithId(new QPushButton("清除股票"), IDC_CLEAR_STOCKS);
  stocks_ = WithId(new QListWidget, IDC_STOCKS);
  stocks_->setSelectionMode(QAbstractItemView::MultiSelection);
  stockCount_ = WithId(new QLabel("股票总数:0"), IDC_STOCK_COUNT);
  results_ = WithId(new QListWidget, IDC_RESULTS);
  resultCount_ = WithId(new QLabel("股票总数:0"), IDC_RESULT_COUNT);
  makeUserStocks_ = WithId(new QPushButton("生成自选"), IDC_MAKE_USER_STOCKS);
  progress_ = MakeProgress(QPalette::Window);
  runButton_ = WithId(new CButtonEx, 1);
  runButton_->setText(kRunCaption);
  // Otherwise Enter pressed in another control could press this button and start or stop a run.
  runButton_->setAutoDefault(false);
  exitButton_ = WithId(new QPushButton("退出(&X)"), 2);
  exitButton_->setAutoDefault(false);
  poll_ = new QTimer(this);
  poll_->setInterval(kPollMs);
}

// Members of a subclass are destroyed before this runs. A job that reads them must therefore have
// been stopped earlier, by closing the window or in the subclass's own destructor.
CSelStkDlgBase::~CSelStkDlgBase() { run_.Stop(); }

// The controls are made without a parent and get one only when the layout takes them here; until
// then nothing would delete them.
void CSelStkDlgBase::Build(QWidget* editor) {
  auto* joins = new QVBoxLayout;
  joins->addWidget(and_);
  joins->addWidget(or_);
  joins->addWidget(addCondition_);
  joins->addWidget(removeCondition_);
  joins->addStretch();

  auto* layout = new QGridLayout(this);
  layout->addWidget(editor, 0, 0, 3, 1);
  layout->addLayout(joins, 0, 1, 3, 1);
  layout->addWidget(new QLabel("组合条件："), 0, 2);
  layout->addWidget(conditions_, 1, 2, 2, 1);
  layout->addWidget(addStocks_, 3, 0);
  layout->addWidget(clearStocks_, 3, 1);
  layout->addWidget(new QLabel("选股结果："), 3, 2);
  layout->addWidget(stocks_, 4, 0, 1, 2);
  layout->addWidget(results_, 4, 2);
  layout->addWidget(stockCount_, 5, 0, 1, 2);
  layout->addWidget(resultCount_, 5, 2);
  layout->addWidget(makeUserStocks_, 6, 2);
  layout->addWidget(progress_, 7, 0, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(runButton_);
  buttons->addWidget(exitButton_);
  layout->addLayout(buttons, 8, 0, 1, 3);

  connect(addCondition_, &QPushButton::clicked, this, [this] { OnAddCondition(); });
  connect(removeCondition_, &QPushButton::clicked, this, [this] { OnRemoveCondition(); });
  connect(conditions_, &QListWidget::itemDoubleClicked, this, [this] { OnRemoveCondition(); });
  connect(addStocks_, &QPushButton::clicked, this, &CSelStkDlgBase::OnAddStocks);
  connect(clearStocks_, &QPushButton::clicked, this, &CSelStkDlgBase::OnClearStocks);
  connect(makeUserStocks_, &QPushButton::clicked, this, &CSelStkDlgBase::OnMakeUserStocks);
  connect(runButton_, &QPushButton::clicked, this, &CSelStkDlgBase::OnRunOrStop);
  connect(exitButton_, &QPushButton::clicked, this, &QDialog::close);
  connect(poll_, &QTimer::timeout, this, &CSelStkDlgBase::Poll);
}

int CSelStkDlgBase::ChosenJoin() const { return and_->isChecked() ? 0 : 1; }

void CSelStkDlgBase::ShowConditionLines(const std::vector<std::string>& lines) {
  conditions_->clear();
  for (const std::string& line : lines) conditions_->addItem(QString::fromStdString(line));
}

int CSelStkDlgBase::SelectedConditionLine() const { return conditions_->currentRow(); }

// The bar's text is cleared too, because it spoke of a run over the former list.
void CSelStkDlgBase::ShowStockCount() {
  stockCount_->setText(StockCountText(stocks_->count()));
  progress_->SetText("");
}

void CSelStkDlgBase::AddStocks(const std::vector<std::string>& lines) {
  AppendNewLines(stocks_, lines);
  ShowStockCount();
}

void CSelStkDlgBase::OnAddStocks() { AddStocks(PickStocks(frame_, this, runDialog_)); }

void CSelStkDlgBase::OnClearStocks() {
  RemoveSelectedOrAll(stocks_);
  ShowStockCount();
}

void CSelStkDlgBase::OnMakeUserStocks() { MakeUserStocks(ListLines(results_), frame_, this, runDialog_); }

void CSelStkDlgBase::OnRunOrStop() {
  if (running_)
    Stop();
  else
    Run();
}

void CSelStkDlgBase::Run() {
  results_->clear();
  if (!HasConditions()) {
    platform::MessageBox("请选择选股条件！", "", platform::MB_ICONERROR);
    return;
  }
  if (stocks_->count() == 0) {
    platform::MessageBox("请选择股票！", "", platform::MB_ICONERROR);
    return;
  }
  // Item i of the job is line i of this copy, so it must stay unchanged until the run's hits are
  // listed.
  scanned_ = ListLines(stocks_);
  CParallelRun::Job job;
  if (!PrepareRun(scanned_, job)) {
    // The results were emptied: what the bar and the count said of the
    // last run no longer stands.
    progress_->SetText("");
    resultCount_->clear();
    return;
  }
  running_ = true;
  shown_ = 0;
  runButton_->SetPushed(true);
  runButton_->setText("中止选股&B");
  resultCount_->clear();
  progress_->SetStep(1);
  progress_->SetRange(0, static_cast<int>(scanned_.size()));
  progress_->SetPos(0);
  progress_->SetText(QString("正在选股...1/%1").arg(scanned_.size()).toStdString());
  LockInputs(true);
  run_.Start(static_cast<int64_t>(scanned_.size()), CParallelRun::CoreCount(), kChunk, std::move(job));
  poll_->start();
}

void CSelStkDlgBase::Poll() {
  if (!running_) return;
  const int64_t done = run_.GetDoneCount();
  const auto total = static_cast<int64_t>(scanned_.size());
  progress_->SetPos(static_cast<int>(done));
  // Names the stock in hand rather than the number done: of 10 stocks, none done shows 1/10 and 9
  // done shows 10/10, where the cap holds it once all are done.
  progress_->SetText(QString("正在选股...%1/%2").arg(std::min(done + 1, total)).arg(total).toStdString());
  // Whether the run has ended is read before the states: the workers may
  // settle the last stocks between the two, and those hits must be listed
  // before the run is called finished.
  if (!run_.IsRunning()) {
    run_.Wait();
    ShowHits(total);
    Finish();
    progress_->SetText("选股完成.");
    // Comes last, so that the subclass finds the controls unlocked and IsRunning false, and may
    // show a message.
    OnRunDone();
    return;
  }
  // Stops at the first pending stock to keep list order. With the states hit, miss, pending, hit,
  // it reaches 2: the first hit is listed now, the fourth stock waits until the third is settled.
  int64_t settled = shown_;
  while (settled < total && run_.GetState(settled) != CParallelRun::kPending) ++settled;
  ShowHits(settled);
}

// Moves shown_ along, so no stock is listed twice. A stock passed while still pending is not
// looked at again; only the closing call of a run may therefore go beyond the settled ones.
void CSelStkDlgBase::ShowHits(int64_t end) {
  for (; shown_ < end; ++shown_)
    if (run_.GetState(shown_) == CParallelRun::kHit)
      results_->addItem(QString::fromStdString(scanned_[static_cast<size_t>(shown_)]));
}

// Does nothing when idle, so the button, Esc and the close box can all call it. The workers are
// waited for before the states are read, otherwise a hit settled late would be missed.
void CSelStkDlgBase::Stop() {
  if (!running_) return;
  run_.Stop();
  // The stocks still pending keep their place: every hit found so far is
  // listed, in list order.
  ShowHits(static_cast<int64_t>(scanned_.size()));
  Finish();
  progress_->SetText("选股执行被中止！");
}

// Call after the last ShowHits: the count shown is that of the lines in the result list.
void CSelStkDlgBase::Finish() {
  poll_->stop();
  running_ = false;
  runButton_->SetPushed(false);
  runButton_->setText(kRunCaption);
  resultCount_->setText(QString("选中个股数：%1").arg(results_->count()));
  LockInputs(false);
}

// The run button stays enabled because it is the way to abort. The stock list stays enabled as
// well, since the run works on its own copy of the lines.
void CSelStkDlgBase::LockInputs(bool locked) {
  std::vector<QWidget*> controls{addCondition_, removeCondition_, addStocks_, clearStocks_,
                                 makeUserStocks_, exitButton_, conditions_};
  for (QWidget* control : RunLockedControls()) controls.push_back(control);
  for (QWidget* control : controls) control->setEnabled(!locked);
}

// Esc hides the dialog without passing through closeEvent, so the run has to be stopped here too.
void CSelStkDlgBase::reject() {
  Stop();
  QDialog::reject();
}

void CSelStkDlgBase::closeEvent(QCloseEvent* event) {
  // The workers read what this window holds: they end before it goes.
  Stop();
  QDialog::closeEvent(event);
}

}  // namespace selection
