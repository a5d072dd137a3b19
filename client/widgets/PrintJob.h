// A print job run page by page: the print dialog, a modeless progress
// dialog whose "取消" stops the job between pages, and the main window
// disabled while the pages go out. Subclasses lay out the pages.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QRect>

class QPainter;
class QPrinter;
class QWidget;

namespace widgets {

// What a job knows while it prints.
struct PrintInfo {
  int minPage = 1;
  int maxPage = 0xFFFF;
  int fromPage = 1;
  int toPage = 0xFFFF;
  int currentPage = 1;
  QRect drawRect;  // the printable area in device units
  QPrinter* printer = nullptr;
};

}  // namespace widgets

class CPrintJob {
 public:
  // Shows the print dialog on the printer and the page range of `info`;
  // false when the user cancelled. Tests put a PDF printer in its place.
  using PrintDialog = std::function<bool(QPrinter& printer, widgets::PrintInfo& info)>;

  CPrintJob();
  virtual ~CPrintJob();

  // Runs the job; false when nothing was printed or the job was stopped.
  virtual bool DoPrint();
  virtual void OnPrint(QPainter& painter, widgets::PrintInfo& info);
  virtual void OnEndPrinting(QPainter& painter, widgets::PrintInfo& info);
  virtual void OnBeginPrinting(QPainter& painter, widgets::PrintInfo& info);
  virtual bool OnPreparePrinting(widgets::PrintInfo& info, bool setupOnly = false);

  void SetPrintDialog(PrintDialog dialog) { dialog_ = std::move(dialog); }
  // The parent of the progress dialog (the list pages give none).
  void SetParent(QWidget* parent) { parent_ = parent; }
  // The spooler's name of the document.
  void SetDocumentName(const std::string& name) { documentName_ = name; }
  // Cancels the job before its next page, as the progress dialog's button does.
  void Cancel() { cancelled_ = true; }

 private:
  class ProgressDlg;
  // Keeps the event loop running between pages; false when the job is to stop.
  bool KeepPrinting();
  bool PrintPages(QPainter& painter, widgets::PrintInfo& info, ProgressDlg& progress);

  QWidget* parent_ = nullptr;
  std::string documentName_ = "senza nome";
  std::unique_ptr<QPrinter> printer_;
  PrintDialog dialog_;
  bool cancelled_ = false;
};
