// "报警设置": the picker's category tree and stock list choose a stock, five
// checks with their values set its price, change and volume alarms, and
// the list below shows every alarm of the alarm file. Double-clicking an
// alarm (or Delete on it) deletes it; "全部删除" deletes the file.
#pragma once

#include "quillon/monitor/AlarmFile.h"
#include "quillon/monitor/StockSelectDlg.h"

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QTreeWidget;

namespace monitor {

class CAlarmWatchList;
class CShowAlarmWnd;

class CAlarmSetDialog : public CStockSelectDlg {
  Q_OBJECT

 public:
  enum {
    IDD = 245,
    IDC_CODE = 1157,
    IDC_NAME = 1051,
    IDC_ADD_OR_MODIFY = 1002,
    IDC_ALARMS = 1163,
    IDC_DELETE_ALL = 1165,
    IDC_EXIT = 1031,
  };
  // The check and the value edit of each alarm type, in type order.
  static constexpr int kCheckIds[kAlarmTypeCount] = {10923, 1045, 10420, 1043, 1044};
  static constexpr int kValueIds[kAlarmTypeCount] = {1159, 1160, 1161, 1162, 1164};
  // Said when the alarm file cannot be written.
  static constexpr const char* kWriteFailedText = "报警信息保存失败!";

  // After every change the dialog loads the watch list again, closes the
  // pop-up when alarms went, and calls resubscribe.
  CAlarmSetDialog(const MarketDirectory& directory, std::string programFolder, CAlarmWatchList& watch,
                  CShowAlarmWnd* popup, std::function<void()> resubscribe, QWidget* parent = nullptr);

  // Enter or a double click in the stock list: the row's stock goes into
  // the code and name boxes.
  int AddStockByText(const std::string& key, const std::string& name, int market) override;
  void OnAddOrModify();
  void DeleteAlarmRow(int row);
  void OnDeleteAll();
  // Shows the alarm of the row in the editor.
  void OnAlarmSelected(int row);
  // A condition's check: its value edit is writable while checked, and
  // read-only and empty while not.
  void OnCheck(int type);

  QTreeWidget* GetAlarmList() const { return alarms_; }
  const CAlarmFile& GetFile() const { return file_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowRows();
  void ClearEditor();
  // The watch list read again and the quotes subscribed again.
  void ReloadWatch();

  CAlarmFile file_;
  CAlarmWatchList& watch_;
  CShowAlarmWnd* popup_;
  std::function<void()> resubscribe_;
  QLineEdit* code_;
  QLineEdit* name_;
  std::array<QCheckBox*, kAlarmTypeCount> checks_{};
  std::array<QLineEdit*, kAlarmTypeCount> values_{};
  QTreeWidget* alarms_;
};

}  // namespace monitor
