/*
 * Takes a print job from the dialog to the last page on the printer. DoPrint lets
 * OnPreparePrinting settle the range, opens the painter and leaves the loop to PrintPages, which
 * calls OnPrint for one page at a time. One PrintInfo passes through the hooks, so what an earlier
 * hook writes steers the later steps. Between pages KeepPrinting runs the event loop, through
 * which a click on the cancel button sets cancelled_.
 */
#include "client/widgets/PrintJob.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/widgets/PrintLayout.h"
#include "platform/MessageBox.h"
#include "platform/Printf.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/MessageBox.h"

namespace {

constexpr char kStartFailed[] = "Could not start print job.";

bool ShowPrintDialog(QPrinter& printer, widgets::PrintInfo& info) {
  QPrintDialog dialog(&printer, QApplication::activeWindow());
  dialog.setMinMax(info.minPage, info.maxPage);
  printer.setFromTo(info.fromPage, info.toPage);
  if (dialog.exec() != QDialog::Accepted) return false;
  // QPrinter reports page 0 when no range is set; info then keeps the range it came with.
  if (printer.fromPage() > 0) {
    info.fromPage = printer.fromPage();
    info.toPage = printer.toPage();
  }
  return true;
}

}  // namespace

// "正在打印,请稍后......": the progress of the job and its cancel button.
class CPrintJob::ProgressDlg : public QDialog {
 public:
  ProgressDlg(CPrintJob& job, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("正在打印,请稍后......"));
    platform::SetControlId(this, 1394);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("正在打印......"), this));
    layout->addWidget(bar_);
    layout->addWidget(percent_);
    layout->addWidget(pageLine_);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [&job] { job.Cancel(); });
  }

  void SetPageCount(int count) { bar_->setRange(0, count); }
  void ShowPage(int k, int count, const std::string& left) {
    bar_->setValue(k);
    percent_->setText(QString::fromStdString(platform::Printf("%d %%", count > 0 ? k * 100 / count : 0)));
    pageLine_->setText(QString::fromStdString(
        platform::Printf("Page %d of %d, %s left to end ..", k, count, left.c_str())));
  }

 private:
  QProgressBar* bar_ = new QProgressBar(this);
  QLabel* percent_ = new QLabel(this);
  QLabel* pageLine_ = new QLabel(this);
};

CPrintJob::CPrintJob() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

CPrintJob::~CPrintJob() = default;

void CPrintJob::OnPrint(QPainter&, widgets::PrintInfo&) {}
void CPrintJob::OnEndPrinting(QPainter&, widgets::PrintInfo&) {}
void CPrintJob::OnBeginPrinting(QPainter&, widgets::PrintInfo&) {}

bool CPrintJob::OnPreparePrinting(widgets::PrintInfo& info, bool setupOnly) {
  if (setupOnly) return true;
  if (info.maxPage < info.minPage) info.maxPage = info.minPage;
  info.fromPage = info.minPage;
  info.toPage = info.maxPage;
  // The conditional makes a temporary, a copy of dialog_ or a wrapper of ShowPrintDialog, which
  // the const reference keeps alive until the return.
  const PrintDialog& dialog = dialog_ ? dialog_ : PrintDialog(ShowPrintDialog);
  return dialog(*printer_, info) && printer_->isValid();
}

bool CPrintJob::KeepPrinting() {
  // The progress dialog's button works while the pages go out.
  if (!cancelled_) QCoreApplication::processEvents();
  return !cancelled_ && !QCoreApplication::closingDown();
}

bool CPrintJob::DoPrint() {
  widgets::PrintInfo info;
  info.printer = printer_.get();
  if (!OnPreparePrinting(info)) return false;
  printer_->setDocName(QString::fromStdString(documentName_));
  // Measured after the dialog, which may have changed the paper or its orientation.
  info.drawRect = QRect(0, 0, printer_->width(), printer_->height());

  QWidget* mainWindow = QApplication::activeWindow();
  // KeepPrinting dispatches events during the job, so an enabled window could be operated in the
  // middle of it.
  if (mainWindow) mainWindow->setEnabled(false);
  cancelled_ = false;
  ProgressDlg progress(*this, parent_);
  progress.show();
  QPainter painter;
  if (!painter.begin(printer_.get())) {
    if (mainWindow) mainWindow->setEnabled(true);
    // OnEndPrinting runs here without OnBeginPrinting before it and with an inactive painter, so
    // an override must rely on neither.
    OnEndPrinting(painter, info);
    progress.hide();
    platform::MessageBox(mainWindow, kStartFailed, {}, platform::MB_OK | platform::MB_ICONEXCLAMATION);
    return false;
  }
  // Comes before PrintPages reads the range, so an override can still set the page count: maxPage
  // lowered to 3 turns 1..65535 into pages 1 to 3.
  OnBeginPrinting(painter, info);
  const bool printed = PrintPages(painter, info, progress);
  // A page that failed or a cancel drops the document.
  if (!printed) printer_->abort();
  painter.end();
  if (mainWindow) mainWindow->setEnabled(true);
  OnEndPrinting(painter, info);
  return printed;
}

bool CPrintJob::PrintPages(QPainter& painter, widgets::PrintInfo& info, ProgressDlg& progress) {
  const std::vector<int> pages = widgets::PagesInRange(info.fromPage, info.toPage, info.minPage, info.maxPage);
  const int count = widgets::PageCountOfRange(info.fromPage, info.toPage, info.minPage, info.maxPage);
  progress.SetPageCount(count);
  QElapsedTimer clock;
  clock.start();
  int averageMs = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    const int k = static_cast<int>(i) + 1;
    progress.ShowPage(k, count, widgets::RemainingTimeText(averageMs, count, k - 1));
    info.currentPage = pages[i];
    // Every page after the first starts a new sheet.
    if (i > 0 && !printer_->newPage()) return false;
    painter.save();
    OnPrint(painter, info);
    painter.restore();
    // Asked after the last page too, so a cancel during it still makes DoPrint abort the document.
    if (!KeepPrinting()) return false;
    // The mean over the whole job: 7500 ms after 3 pages gives 2500, and with 5 pages the next
    // text is "5 seconds".
    averageMs = static_cast<int>(clock.elapsed() / k);
  }
  return true;
}
