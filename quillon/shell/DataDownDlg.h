// The modeless batch-download dialog ("数据下载"): the stock list, what to
// fetch for each stock and which general information to fetch afterwards,
// the progress bar and the start, pause and exit buttons. The download
// itself is CDataDownload; the dialog shows what it holds after each call
// and runs the timer it asks for. It deletes itself when closed; the frame
// keeps a guarded pointer, which then becomes null.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

#include "quillon/shell/DataDownload.h"

class CTextProgressCtrl;
class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace shell {

class CDataDownDlg : public QDialog {
  Q_OBJECT

 public:
  CDataDownDlg(const StoreContext& context, DataDownloadOwner& owner, QWidget* parent = nullptr);
  ~CDataDownDlg() override;

  // Rows (code, name, market short name) added as the stock-select dialog
  // adds them.
  void AddStocks(const std::vector<std::string>& rows);
  // The start and stop button, and the pause button.
  void OnStartStop();
  void OnPause();
  // Called by the frame: every live reply (`stored` false when the
  // frame's store could not write it), and the broken quote link.
  void OnReply(const uint8_t* reply, size_t length, bool stored = true);
  void OnDisconnected();

  CDataDownload& GetDownload() { return download_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnAddStocks();
  void OnClearStocks();
  void OnDateChanged(QDateEdit* changed);
  void FillStockList();
  DataDownloadChoice ReadChoice() const;
  void EnableEditing(bool enable);
  // Shows the download's state: texts, progress, buttons and its timer.
  void Sync();
  // Names the stocks, and what of each, that the ended run could not store.
  void TellUnstored();

  CDataDownload download_;
  QListWidget* stockList_;
  QLabel* countText_;
  QCheckBox* minutes_;
  QCheckBox* trades_;
  QCheckBox* todayInfo_;
  QDateEdit* fromDate_;
  QDateEdit* toDate_;
  QCheckBox* fiveMinute_;
  QCheckBox* day_;
  QCheckBox* rangeInfo_;
  QCheckBox* companyData_;
  QCheckBox* exRights_;
  QListWidget* categories_;
  QListWidget* markets_;
  QCheckBox* tips_;
  QCheckBox* urgent_;
  CTextProgressCtrl* progress_;
  QPushButton* startButton_;
  QPushButton* pauseButton_;
  QPushButton* addButton_;
  QPushButton* clearButton_;
  QTimer* timer_;
  int timerGeneration_ = 0;
  bool wasRunning_ = false;
};

}  // namespace shell
