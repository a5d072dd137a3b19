// A page that sends trade requests and shows their answers: the query,
// fund, bank, password, risk and web pages of the trading client. On top
// of the frame's page it holds the page services, the status line, the
// look of its result lists, and the printing and export of a list. A page
// sends its request when it is selected or refreshed and shows its result
// when the answer is complete.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <QColor>

#include "client/shell/FrameMessages.h"
#include "client/queries/ListExport.h"
#include "client/shell/PageServices.h"
#include "client/widgets/FramePage.h"

class QDateEdit;
class QPrinter;
class CColorLabel;
class CSortReportListCtrl;

class CRequestPage : public CFramePage {
 public:
  // The status line's colour; the lists take the kit's.
  static inline const QColor kStatusColour{168, 4, 77};
  static constexpr int kStatusLabelId = 1322;
  static constexpr int kFirstDayId = 1006;
  static constexpr int kLastDayId = 1007;
  static constexpr int kQueryButtonId = 1008;
  static constexpr int kPrintButtonId = 1385;
  static constexpr int kExportButtonId = 1064;
  static constexpr int kStatisticsButtonId = 1063;

  CRequestPage(CPageServices& owner, QWidget* parent);

  // Builds and sends the page's query; selecting and refreshing the page
  // run it. Pages that send nothing keep the default.
  virtual void SendQuery() {}
  void Refresh() override { SendQuery(); }
  // Fills the list from the page's result table.
  virtual void ShowResult() {}
  // The frame filed rows that the page shows.
  void Show(shell::PageShow what) override;

  platform::LRESULT WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) override;

  const CColorLabel* StatusLabel() const { return status_; }

 protected:
  // An answer to a request the page sent with itself as the receiver.
  virtual void OnAnswer(std::span<const uint8_t> /*answer*/) {}
  // A request of the function had no answer in time: the page's own
  // request (`askedByPage`) or one the frame sent while the page is in
  // view. True when the page told the user; by default the status line
  // does so for the page's own requests.
  virtual bool OnNoAnswer(uint8_t functionCode, bool askedByPage);
  // The server refused a request of the function that the frame sent while
  // the page is in view (text UTF-8). True when the page told the user; by
  // default it does not.
  virtual bool OnFrameRefusal(uint8_t /*functionCode*/, const std::string& /*text*/) { return false; }

  // Where an exported workbook goes; false when the user cancels or gives
  // a name that is only the extension (after a box that says so).
  virtual bool AskSaveFileName(const std::string& proposed, std::string& chosen);
  // Prepares the printer for a print; false when the user cancels.
  virtual bool AskPrinter(QPrinter& printer);
  // The statistics menu at the mouse under its heading: the chosen entry,
  // -1 for none.
  virtual int AskStatisticsEntry(const std::vector<std::string>& entries);

  // The status line (control 1322) with the page's own font, showing
  // `text` in the status colour; an empty text keeps the template's.
  CColorLabel* MakeStatusLabel(const QString& text);
  void SetStatus(const QString& text, const QColor& colour = kStatusColour);
  // Long status texts wrap at the page's width rather than run out of it.
  void WrapStatus();
  // A date picker showing today.
  QDateEdit* MakeDatePicker(int id);
  // The list colours, full-row selection.
  void StyleList(CSortReportListCtrl& list) const;

  // Refills the list: columns of the titles (right-aligned) the first
  // time, later the sort arrow back on the filler column; one row of texts
  // each, row 0 selected and focused, columns sized to their contents,
  // and the list takes the focus unless the page keeps it (ListTakesFocus).
  void FillList(CSortReportListCtrl& list, std::span<const char* const> titles,
                const std::vector<std::vector<std::string>>& rows);
  // Whether a list filled now may take the focus; a page whose boxes the
  // customer types into says no while the keys go there.
  virtual bool ListTakesFocus() const { return true; }

  // Sends the request with the page as the window that waits.
  int Submit(const TradeRequest& request);
  // Sends the request with the main frame as the window that waits.
  int SubmitToFrame(const TradeRequest& request);
  // A zeroed request of the function with the fund account.
  TradeRequest NewRequest(uint8_t functionCode) const;

  // Prints the list under the title (UTF-8), as the page's print button does.
  void PrintList(const CSortReportListCtrl& list, const std::string& title);
  // Exports the list to a workbook named after the title.
  void ExportList(const CSortReportListCtrl& list, const std::string& title, std::span<const int> textColumns);
  // The print title: the format filled with the branch name and the fund account.
  std::string PrintTitle(const char* format) const;

  CPageServices& owner_;

 private:
  CColorLabel* status_ = nullptr;
};

// The texts a list shows: titles and every row's cells.
queries::ListContents ListContentsOf(const CSortReportListCtrl& list);
// yyyymmdd of the date a picker shows.
int PickedDay(const QDateEdit& picker);
