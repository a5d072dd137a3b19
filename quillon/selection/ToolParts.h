// The controls and steps the selection tool dialogs share: the formula and
// period lists, the date checks, the list of stocks to scan with its
// count, the stock picker, and making a user-stock class of stocks found.
#pragma once

#include "platform/qt/FindControl.h"

#include <QDialog>
#include <QPalette>

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

class CFormuEngine;
class CTextProgressCtrl;
class MainFrameServices;
class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;

namespace selection {

// Runs a modal dialog and gives its result; a test answers in place of
// the user through it.
using RunDialog = std::function<int(QDialog&)>;
inline int ExecDialog(QDialog& dialog) { return dialog.exec(); }

// The control with its control id.
template <typename T>
T* WithId(T* control, int id) {
  platform::SetControlId(control, id);
  return control;
}

// Formulas of a type, "name,description", at most 1000, the first chosen.
void FillFormulaCombo(QComboBox* combo, CFormuEngine& engine, int type);
// The chosen formula's name: the item text up to its first ",".
std::string ChosenFormulaName(const QComboBox* combo);
// The chosen formula's help in the help dialog, when it has one.
void ShowFormulaHelp(CFormuEngine& engine, int type, const QComboBox* combo, QWidget* parent, const RunDialog& run);

// The period list (id 1025) on "日线".
QComboBox* MakePeriodCombo();
int ChosenPeriodCode(const QComboBox* combo);
// A date picker (id) showing the date `secondsAgo` before now.
QDateEdit* MakeDatePicker(int id, int secondsAgo);
// The picker's date at noon, local time.
std::time_t PickerTime(const QDateEdit* picker);
// After `changed` was set: a start later than the end moves the changed
// picker back to the other's date and says so; false then.
bool CheckDateRange(QDateEdit* start, QDateEdit* end, QDateEdit* changed);

// The progress bar (id 1054): background of the role, light text, 0-100.
CTextProgressCtrl* MakeProgress(QPalette::ColorRole background);

// The lines of a list widget, top to bottom.
std::vector<std::string> ListLines(const QListWidget* list);
// Appends each line not yet in the list (exact text).
void AppendNewLines(QListWidget* list, const std::vector<std::string>& lines);
// The selected lines leave the list, or every line when none is selected.
void RemoveSelectedOrAll(QListWidget* list);
// "股票总数: N"
QString StockCountText(int count);

// After a run: a warning that `count` stocks took no part for want of
// local data, "N只股票" + why + "，没有参加" + what the run does + "。",
// then the remedy on a line of its own. Nothing when no stock lacked data:
// without it, stocks never downloaded end a run with no result and no
// reason.
void SayStocksLackedData(int64_t count, const std::string& why, const std::string& run, const std::string& remedy);
// The reason of stocks whose local bars of the period do not cover what
// the run needs between the two pickers' dates.
std::string LackingBarsText(const QDateEdit* start, const QDateEdit* end, const QComboBox* period);
// The remedy for lacking bars: download the range, then run again.
std::string DownloadBarsText(const std::string& run);

// The stock picker, modal; its chosen lines after OK, else none.
std::vector<std::string> PickStocks(MainFrameServices& frame, QWidget* parent, const RunDialog& run);
// The stocks of the lines (by market and code) handed to the add-to-user-
// stocks dialog, modal; afterwards the home quote list shows the user
// stocks again. Nothing when no line names a stock.
void MakeUserStocks(const std::vector<std::string>& lines, MainFrameServices& frame, QWidget* parent,
                    const RunDialog& run);

}  // namespace selection
