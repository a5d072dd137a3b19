// Printing a report list: the page split and order, the remaining-time
// text, the columns stretched to the paper, and a list written to PDF.
#include "client/widgets/ListPrintJob.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include <QPainter>
#include <QPrinter>
#include <QTreeWidget>

#include "client/widgets/PrintLayout.h"
#include "platform/WholeFile.h"
#include "testing/TestSupport.h"

namespace {

using widgets::kUnknownMaxPage;

TEST(PrintLayout, PagesOfARangeInOrder) {
  struct Case {
    const char* name;
    int from, to, minPage, maxPage;
    std::vector<int> pages;
    int count;
  };
  const Case cases[] = {
      {"forwards", 1, 3, 1, 3, {1, 2, 3}, 3},
      {"backwards prints falling", 3, 1, 1, 3, {3, 2, 1}, 3},
      {"clamped into the job's pages", 0, 9, 1, 2, {1, 2}, 2},
      {"single page", 2, 2, 1, 5, {2}, 1},
      {"unknown page count stops after page 1", 1, kUnknownMaxPage, 1, kUnknownMaxPage, {1}, kUnknownMaxPage - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widgets::PagesInRange(c.from, c.to, c.minPage, c.maxPage), c.pages) << c.name;
    EXPECT_EQ(widgets::PageCountOfRange(c.from, c.to, c.minPage, c.maxPage), c.count) << c.name;
  }
}

TEST(PrintLayout, RemainingTimeText) {
  struct Case {
    int averageMs, pageCount, printed;
    const char* text;
  };
  const Case cases[] = {
      {0, 1, 0, ""},                        // a single page shows none
      {0, 5, 0, "??"},                      // the first page of a longer job
      {2500, 5, 1, "10 seconds"},           // 4 pages left
      {30000, 5, 2, "1 minutes, 30 seconds"},
      {20000, 4, 1, "60 seconds"},          // a minute exactly is still seconds
  };
  for (const Case& c : cases) {
    EXPECT_EQ(widgets::RemainingTimeText(c.averageMs, c.pageCount, c.printed), c.text) << c.averageMs;
  }
}

TEST(PrintLayout, RowsSplitIntoPagesAndColumnsFillTheWidth) {
  // 40 rows at 20 a page: three pages, the last without rows.
  EXPECT_EQ(widgets::MaximumPage(40, 20), 3);
  EXPECT_EQ(widgets::RowsOfPage(2, 20, 40).first, 20);
  EXPECT_EQ(widgets::RowsOfPage(2, 20, 40).end, 40);
  EXPECT_EQ(widgets::RowsOfPage(3, 20, 40).first, widgets::RowsOfPage(3, 20, 40).end);
  EXPECT_EQ(widgets::RowsOfPage(2, 20, 25).end, 25);
  EXPECT_EQ(widgets::RowsPerPage(1000, 19), 49);
  EXPECT_EQ(widgets::RowsPerPage(30, 19), 1);  // never none, so no page count divides by zero

  EXPECT_EQ(widgets::ScaleColumns({50, 100, 50, 0}, 400), (std::vector<int>{0, 100, 300, 400, 400}));
  EXPECT_EQ(widgets::ScaleColumns({300, 300}, 300), (std::vector<int>{0, 150, 300}));
  EXPECT_EQ(widgets::ScaleColumns({0, 0}, 300), (std::vector<int>{0, 150, 300}));

  EXPECT_EQ(widgets::FormatPageNumber("Page %d of %d", 2, 3), "Page 2 of 3");
  EXPECT_EQ(widgets::FormatPageNumber("%s %d%% %d %d", 1, 2), "%s 1% 2 %d");  // nothing else is read
}

// A PDF printer in place of the print dialog.
CPrintJob::PrintDialog PdfTo(const std::string& path) {
  return [path](QPrinter& printer, widgets::PrintInfo&) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
    return true;
  };
}

int PdfPages(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!platform::ReadWholeFile(path, bytes)) return -1;
  const std::string text(bytes.begin(), bytes.end());
  const std::regex page(R"(/Type\s*/Page[^s])");
  return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator()));
}

void FillList(QTreeWidget& list, int rows) {
  list.clear();
  list.setColumnCount(3);
  list.setHeaderLabels({QStringLiteral("证券代码"), QStringLiteral("证券名称"), QStringLiteral("数量")});
  list.headerItem()->setTextAlignment(2, Qt::AlignRight);
  list.setColumnWidth(0, 80);
  list.setColumnWidth(1, 120);
  list.setColumnWidth(2, 60);
  for (int i = 0; i < rows; ++i) {
    new QTreeWidgetItem(&list, {QString::number(600000 + i), QStringLiteral("股票"), QString::number(i * 100)});
  }
}

// A job as a query page sets it up, printing to a PDF file.
void SetUpJob(CListPrintJob& job, const QTreeWidget& list, const std::string& path) {
  job.SetList(&list);
  job.SetTitle(QStringLiteral("资金证券 营业部 800100000001"));
  job.SetFooter(QStringLiteral(" "));
  job.SetPageFormat("Page %d of %d");
  job.SetPrintDialog(PdfTo(path));
}

TEST(ListPrintJob, AListFillsItsPagesAndTheLastOneMayHoldNoRows) {
  const std::string folder = hollis::test::MakeTempDir("print");
  QTreeWidget list;
  FillList(list, 5);
  CListPrintJob probe;
  SetUpJob(probe, list, folder + "/probe.pdf");
  ASSERT_TRUE(probe.DoPrint());
  EXPECT_EQ(PdfPages(folder + "/probe.pdf"), 1);
  const int perPage = probe.RowsPerPage();
  ASSERT_GT(perPage, 10);
  // The columns keep their proportions and end at the right margin.
  const std::vector<int>& x = probe.Columns();
  ASSERT_EQ(x.size(), 4u);
  EXPECT_EQ(x.back(), probe.UsableWidth());
  EXPECT_NEAR(double(x[1]) / x[3], 80.0 / 260.0, 0.01);

  // Exactly two pages of rows need a third page with the headings only.
  FillList(list, 2 * perPage);
  CListPrintJob job;
  SetUpJob(job, list, folder + "/list.pdf");
  ASSERT_TRUE(job.DoPrint());
  EXPECT_EQ(job.RowsPerPage(), perPage);
  EXPECT_EQ(job.MaxPage(), 3);
  EXPECT_EQ(PdfPages(folder + "/list.pdf"), 3);
}

TEST(ListPrintJob, NothingIsPrintedWithoutRowsOrWhenTheDialogIsCancelled) {
  const std::string folder = hollis::test::MakeTempDir("print");
  QTreeWidget list;
  FillList(list, 0);
  CListPrintJob empty;
  empty.SetList(&list);
  bool asked = false;
  empty.SetPrintDialog([&](QPrinter&, widgets::PrintInfo&) { return asked = true; });
  EXPECT_FALSE(empty.DoPrint());
  EXPECT_FALSE(asked);  // no dialog either

  FillList(list, 3);
  CListPrintJob cancelled;
  cancelled.SetList(&list);
  cancelled.SetPrintDialog([](QPrinter&, widgets::PrintInfo&) { return false; });
  EXPECT_FALSE(cancelled.DoPrint());
}

// Records the pages a job prints, for the order of a backwards range.
class RecordingJob : public CPrintJob {
 public:
  void OnBeginPrinting(QPainter&, widgets::PrintInfo& info) override { info.maxPage = 3; }
  void OnPrint(QPainter&, widgets::PrintInfo& info) override {
    pages.push_back(info.currentPage);
    if (cancelAfter == static_cast<int>(pages.size())) Cancel();
  }
  std::vector<int> pages;
  int cancelAfter = 0;
};

TEST(PrintJob, ABackwardsRangePrintsFallingAndACancelStopsTheJob) {
  const std::string folder = hollis::test::MakeTempDir("print");
  RecordingJob job;
  job.SetPrintDialog([path = folder + "/job.pdf"](QPrinter& printer, widgets::PrintInfo& info) {
    PdfTo(path)(printer, info);
    info.fromPage = 3;
    info.toPage = 1;
    return true;
  });
  EXPECT_TRUE(job.DoPrint());
  EXPECT_EQ(job.pages, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(PdfPages(folder + "/job.pdf"), 3);

  RecordingJob stopped;
  stopped.cancelAfter = 1;
  stopped.SetPrintDialog(PdfTo(folder + "/stopped.pdf"));
  EXPECT_FALSE(stopped.DoPrint());
  EXPECT_EQ(stopped.pages, std::vector<int>{1});
}

}  // namespace
