// What the two selection dialogs (by formula conditions and by finance
// figures) share: the condition list with its AND/OR choice and its add
// and remove buttons, the stocks to scan, the results, the progress bar,
// the run button that turns into the abort button while a run goes, and
// the modeless life: the window deletes itself when closed, and a run
// still going is stopped before.
//
// A run spreads the stocks over every core (CParallelRun); a timer on the
// window shows its progress and lists the hits in list order as they are
// settled, so the window answers the user throughout.
#pragma once

#include "quillon/selection/ParallelRun.h"
#include "quillon/selection/ToolParts.h"

#include <QDialog>

#include <string>
#include <vector>

class CButtonEx;
class CTextProgressCtrl;
class MainFrameServices;
class QGridLayout;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTimer;

namespace selection {

class CSelStkDlgBase : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDC_ADD_CONDITION = 1002,
    IDC_REMOVE_CONDITION = 1004,
    IDC_ADD_STOCKS = 1005,
    IDC_CLEAR_STOCKS = 1006,
    IDC_MAKE_USER_STOCKS = 1007,
    IDC_STOCKS = 1104,
    IDC_RESULTS = 1107,
    IDC_STOCK_COUNT = 1109,
    IDC_RESULT_COUNT = 1110,
    IDC_CONDITIONS = 1133,
    IDC_AND = 1142,
    IDC_OR = 1143,
  };
  // How often a run's progress is shown.
  static constexpr int kPollMs = 20;

  ~CSelStkDlgBase() override;

  // The buttons.
  void OnAddStocks();
  void OnClearStocks();
  void OnMakeUserStocks();
  // Runs when idle, stops the run while one goes (the dialog's OK).
  void OnRunOrStop();
  // The chosen lines of a stock picker, as "添加股票" adds them.
  void AddStocks(const std::vector<std::string>& lines);

  bool IsRunning() const { return running_; }
  void SetRunDialog(RunDialog run) { runDialog_ = std::move(run); }
  CParallelRun& GetRun() { return run_; }

 protected:
  CSelStkDlgBase(MainFrameServices& frame, QWidget* parent);

  // Lays out the common controls around the subclass's condition editor
  // and connects them; call at the end of the subclass's constructor.
  void Build(QWidget* editor);
  // The join chosen for the next condition: 0 and, 1 or.
  int ChosenJoin() const;
  void ShowConditionLines(const std::vector<std::string>& lines);
  int SelectedConditionLine() const;

  // A run of the job over the stock lines; false when nothing can run
  // (the subclass said why). The job is called on worker threads.
  virtual bool PrepareRun(const std::vector<std::string>& lines, CParallelRun::Job& job) = 0;
  virtual bool HasConditions() const = 0;
  virtual void OnAddCondition() = 0;
  virtual void OnRemoveCondition() = 0;
  // Controls of the subclass that a run disables.
  virtual std::vector<QWidget*> RunLockedControls() const { return {}; }
  // Called when a run has gone through every stock (not when stopped).
  virtual void OnRunDone() {}

  void closeEvent(QCloseEvent* event) override;
  // Esc: as the close box, the run stops first.
  void reject() override;

  MainFrameServices& frame_;
  RunDialog runDialog_ = ExecDialog;
  CButtonEx* runButton_ = nullptr;
  QPushButton* exitButton_ = nullptr;
  CTextProgressCtrl* progress_ = nullptr;
  QListWidget* conditions_ = nullptr;
  QListWidget* stocks_ = nullptr;
  QListWidget* results_ = nullptr;

 private:
  void Run();
  void Stop();
  // Shows the progress and lists the hits settled since the last look;
  // at the end of the run, finishes it.
  void Poll();
  // Lists the hits among the stocks from shown_ up to `end` in order.
  void ShowHits(int64_t end);
  void Finish();
  void LockInputs(bool locked);
  void ShowStockCount();

  QRadioButton* and_ = nullptr;
  QRadioButton* or_ = nullptr;
  QPushButton* addCondition_ = nullptr;
  QPushButton* removeCondition_ = nullptr;
  QPushButton* addStocks_ = nullptr;
  QPushButton* clearStocks_ = nullptr;
  QPushButton* makeUserStocks_ = nullptr;
  QLabel* stockCount_ = nullptr;
  QLabel* resultCount_ = nullptr;
  QTimer* poll_ = nullptr;

  CParallelRun run_;
  bool running_ = false;
  std::vector<std::string> scanned_;  // the stock lines of the run
  int64_t shown_ = 0;                 // stocks whose outcome is listed
};

}  // namespace selection
