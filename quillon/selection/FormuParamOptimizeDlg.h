// "智能买卖系统参数优化": the parameter search of a trading-system formula
// over each of a list of stocks, showing per stock the trades and profit
// ratio of the best parameters and their values. The search of one stock
// spreads its parameter combinations over every core; a timer on the
// window shows the progress and takes the stocks one after the other.
// Modeless; the main frame makes it once.
#pragma once

#include "quillon/formula/FormuEngine.h"
#include "quillon/formula/FormuOptimise.h"
#include "quillon/selection/BarRequest.h"
#include "quillon/selection/ParallelRun.h"
#include "quillon/selection/ToolParts.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class CButtonEx;
class CTextProgressCtrl;
class MainFrameServices;
class QComboBox;
class QDateEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace selection {

class CFormuParamOptimizeDlg : public QDialog {
  Q_OBJECT

 public:
  enum {
    IDD = 225,
    IDC_LIST = 1001,
    IDC_ADD_STOCKS = 1002,
    IDC_FORMULA = 1003,
    IDC_CLEAR_STOCKS = 1006,
    IDC_MAKE_USER_STOCKS = 1007,
    IDC_HELP = 1008,
    IDC_START = 1106,
    IDC_END = 1108,
  };
  static constexpr int kFixedColumns = 3;
  static constexpr int kPollMs = 20;

  CFormuParamOptimizeDlg(CFormuEngine& engine, MainFrameServices& frame, QWidget* parent = nullptr);
  ~CFormuParamOptimizeDlg() override;

  // Drops the parameter columns and the results, keeps the stock rows, and
  // adds a column for each parameter of the chosen formula.
  void OnFormulaChosen();
  void OnFormulaHelp();
  void OnAddStocks();
  // The chosen lines of a stock picker, each new one a row.
  void AddStocks(const std::vector<std::string>& lines);
  void OnClearStocks();
  void OnMakeUserStocks();
  void OnRunOrStop();
  void OnDateChanged(QDateEdit* changed);

  bool IsRunning() const { return running_; }
  void SetRunDialog(RunDialog run) { runDialog_ = std::move(run); }
  QTableWidget* GetList() const { return list_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Esc: as the close box, the run stops first.
  void reject() override;

 private:
  void Run();
  void Stop();
  // Starts the search of the next row; finishes after the last.
  void NextRow();
  // Shows the progress; when the row's search ended, fills its columns
  // and goes on.
  void Poll();
  void ShowResult(int row);
  void Finish();
  void LockInputs(bool locked);
  void SetCell(int row, int column, const QString& text);

  CFormuEngine& engine_;
  MainFrameServices& frame_;
  RunDialog runDialog_ = ExecDialog;
  QComboBox* formula_;
  QComboBox* period_;
  QDateEdit* start_;
  QDateEdit* end_;
  QTableWidget* list_;
  CTextProgressCtrl* progress_;
  CButtonEx* runButton_;
  QPushButton* exitButton_;
  QPushButton* addStocks_;
  QPushButton* clearStocks_;
  QPushButton* makeUserStocks_;
  QPushButton* help_;
  QTimer* poll_;

  CParallelRun run_;
  bool running_ = false;
  std::shared_ptr<formu::COptimise> optimise_;  // the run's search, shared with its workers
  bool prepared_ = false;
  BarRequest request_;
  int row_ = -1;  // the row being searched
  int32_t rowBars_ = 0;  // its local bars in the range
  int64_t lacking_ = 0;  // rows of the run without the bars the search needs
};

}  // namespace selection
