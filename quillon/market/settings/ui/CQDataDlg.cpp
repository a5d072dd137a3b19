/*
 * Shows a stock's ex-rights records as text rows and selects the one nearest to a chosen date. The
 * work waits for the first show: InitDialog turns the chosen value into a yyyymmdd date, formats
 * each record into a row and then picks the nearest. Rows are added in record order, so a record's
 * index is also its row number.
 */
#include "quillon/market/settings/ui/CQDataDlg.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

#include "platform/qt/FindControl.h"
#include "platform/LocalDate.h"
#include "platform/qt/WidgetKit.h"

namespace {

constexpr const char* kCaptions[] = {"除权时间", "送股数", "配股数", "配股价", "分红"};
// Sample texts that set the column widths, trailing blanks serving as padding. There must be one
// for each caption, in the same order.
constexpr const char* kWidthTexts[] = {"yyyymmdd  ", "dd.dd     ", "dd.dd     ", "dd.dd     ", "dd.dd     "};

// Values are stored in thousandths and shown with two decimals: 8500 becomes "8.50".
std::string Thousandths(int32_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value / 1000.0);
  return text;
}

}  // namespace

ExRightsRow FormatExRightsRow(const ExRightsRecord168& record) {
  return {std::to_string(record.date), Thousandths(record.bonusShares), Thousandths(record.rightsShares),
          Thousandths(record.rightsPrice), Thousandths(record.cashDividend)};
}

// With today 20091218, the packed form of 2008-01-09 10:30 is 2105625246. That is larger, so it is
// unpacked to 20080109; the low 11 bits, hour and minute, are dropped.
int32_t ExRightsTargetDate(int32_t chosen, int32_t today) {
  if (chosen <= today) return chosen;
  const uint32_t packed = static_cast<uint32_t>(chosen);
  char text[16];
  std::snprintf(text, sizeof text, "%04u%02u%02u", packed >> 20, (packed >> 16) & 15, (packed >> 11) & 31);
  return static_cast<int32_t>(std::atoi(text));
}

// The strict comparison keeps the first of equally near rows. The subtraction is done in 64 bits
// so that it cannot overflow, and with a count of 0 the pointer is not read.
int NearestExRightsRow(const ExRightsRecord168* records, int count, int32_t date) {
  int best = -1;
  int64_t bestDistance = 0;
  for (int i = 0; i < count; ++i) {
    const int64_t distance = std::llabs(int64_t{records[i].date} - date);
    if (best < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// A null pointer or negative count becomes an empty list. The records are not copied, so they must
// stay alive until the dialog has first been shown.
CCQDataDlg::CCQDataDlg(const ExRightsRecord168* records, int count, const StockEntry31& stock, QWidget* parent)
    : QDialog(parent), m_nCount(records ? std::max(count, 0) : 0), m_pRecords(records), m_Stock(stock) {
  setWindowTitle("除权数据");
  m_List = new QTreeWidget;
  platform::SetControlId(m_List, 1152);
  m_List->setRootIsDecorated(false);
  m_List->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_Label = new QLabel;
  platform::SetControlId(m_Label, 1153);
  auto* exit = platform::WithControlId(new QPushButton("退出(&X)"), 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Label);
  layout->addWidget(new QLabel("(按每10股计)"));
  layout->addWidget(m_List);
  layout->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &CCQDataDlg::accept);
}

// Filling here, not in the constructor, lets a date set after construction still count.
void CCQDataDlg::showEvent(QShowEvent* event) {
  InitDialog();
  QDialog::showEvent(event);
}

void CCQDataDlg::InitDialog() {
  // A later show keeps the rows and selection, so setting another date by then has no effect.
  if (m_bFilled) return;
  m_bFilled = true;
  const int32_t target = ExRightsTargetDate(m_nSelectDate, platform::TodayDateNumber());
  // The length is bounded because the code may fill its array without a terminating zero.
  m_Label->setText(QString("股票:  %1").arg(QString::fromLatin1(m_Stock.key.code, static_cast<qsizetype>(strnlen(m_Stock.key.code, sizeof m_Stock.key.code)))));
  QStringList captions;
  for (const char* caption : kCaptions) captions << QString::fromUtf8(caption);
  m_List->setHeaderLabels(captions);
  const QFontMetrics metrics(m_List->font());
  for (int c = 0; c < static_cast<int>(std::size(kWidthTexts)); ++c)
    m_List->setColumnWidth(c, metrics.horizontalAdvance(QString::fromLatin1(kWidthTexts[c])));
  for (int i = 0; i < m_nCount; ++i) {
    const ExRightsRow row = FormatExRightsRow(m_pRecords[i]);
    auto* item = new QTreeWidgetItem(m_List);
    for (int c = 0; c < static_cast<int>(row.size()); ++c) item->setText(c, QString::fromStdString(row[static_cast<size_t>(c)]));
  }
  const int nearest = NearestExRightsRow(m_pRecords, m_nCount, target);
  if (nearest >= 0) m_List->setCurrentItem(m_List->topLevelItem(nearest));
}
