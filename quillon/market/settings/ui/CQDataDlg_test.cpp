// The ex-rights dialog: its row texts and the row it selects, and the
// dialog over records stored from a server reply and read back.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

#include <cstring>
#include <vector>

#include "platform/qt/FindControl.h"
#include "quillon/market/records/QuoteProtocol.h"
#include "quillon/market/settings/ui/CQDataDlg.h"
#include "quillon/market/store/Disk.h"
#include "quillon/market/store/KLineFiles.h"
#include "testing/StoreTestContext.h"
#include "testing/TestSupport.h"

namespace {

// The braces zero the whole record, so fields not set here hold no stray values.
ExRightsRecord168 Record(int32_t date, int32_t bonus = 0, int32_t rights = 0, int32_t price = 0, int32_t dividend = 0) {
  ExRightsRecord168 record{};
  record.date = date;
  record.bonusShares = bonus;
  record.rightsShares = rights;
  record.rightsPrice = price;
  record.cashDividend = dividend;
  return record;
}

// The reverse of the unpacking in ExRightsTargetDate: year from bit 20, month from 16, day from
// 11, hour from 6 and minute from 0. The shifts are done unsigned and the result converted at the
// end.
int32_t PackedMinute(int year, int month, int day, int hour, int minute) {
  return static_cast<int32_t>(static_cast<uint32_t>(year) << 20 | static_cast<uint32_t>(month) << 16 |
                              static_cast<uint32_t>(day) << 11 | static_cast<uint32_t>(hour) << 6 |
                              static_cast<uint32_t>(minute));
}

TEST(CQDataDlg, RowTextsAreTheRecordsFieldsPerTenShares) {
  // The four amounts all differ, so two swapped columns would make the comparison fail.
  const ExRightsRow row = FormatExRightsRow(Record(20080110, 1000, 3000, 8500, 2500));
  EXPECT_EQ(row, (ExRightsRow{"20080110", "1.00", "3.00", "8.50", "2.50"})) << "rights price before the dividend";
}

TEST(CQDataDlg, TheNearestRowIsChosenFromADateOrAPackedMinute) {
  // The dates are out of order and one occurs twice, so the search can rely neither on sorting nor
  // on unique dates.
  const std::vector<ExRightsRecord168> records = {Record(20080110), Record(20060505), Record(20060505),
                                                  Record(20090301)};
  struct Case {
    int32_t chosen;
    int row;
  };
  // A fixed date keeps the split between plain dates and packed times independent of the clock.
  const int32_t today = 20091218;
  // Date 0 is nearest to the smallest date, 20060505, and takes the first of its two rows, 1.
  // 20090101 is 200 away from 20090301 but 9991 from 20080110, so row 3 wins. The packed times
  // become 20080109, 1 away from row 0, and 20090301, which matches row 3 exactly.
  for (const Case& c : {Case{0, 1}, Case{20080110, 0}, Case{20090101, 3}, Case{PackedMinute(2008, 1, 9, 10, 30), 0},
                        Case{PackedMinute(2009, 3, 1, 14, 59), 3}}) {
    SCOPED_TRACE(c.chosen);
    EXPECT_EQ(NearestExRightsRow(records.data(), static_cast<int>(records.size()), ExRightsTargetDate(c.chosen, today)),
              c.row);
  }
  EXPECT_EQ(ExRightsTargetDate(PackedMinute(2008, 1, 9, 10, 30), today), 20080109);
  EXPECT_EQ(NearestExRightsRow(records.data(), 0, 20080110), -1);
  // Equal distance on both sides: the first row wins.
  const ExRightsRecord168 around[] = {Record(20080120), Record(20080100)};
  // Both numbers are 10 away from 20080110. The dates are compared as plain numbers, so 20080100
  // serves although it is no calendar day.
  EXPECT_EQ(NearestExRightsRow(around, 2, 20080110), 0);
}

TEST(CQDataDlg, ListsTheStoredRecordsAndSelectsTheChartsDay) {
  StoreTestContext store(hollis::test::MakeTempDir("program"));
  // The folders must exist before the reply is saved into them.
  ASSERT_TRUE(CDisk(store.context).MakeDataFolders(0));
  StockEntry31 stock;
  stock.key = StockKey{0, 1, {'6', '0', '0', '0', '0', '0'}};
  const std::vector<ExRightsRecord168> sent = {Record(20070612, 2000), Record(20080109, 0, 3000, 8500, 1500)};
  ExRightsReplyHead head{};
  head.type = HQ_EXRIGHTS_EX;
  head.key = stock.key;
  head.count = static_cast<int16_t>(sent.size());
  // The reply is the head followed directly by the records, and the head's count must match the
  // number of records appended.
  std::vector<uint8_t> reply(sizeof head + sent.size() * sizeof(ExRightsRecord168));
  std::memcpy(reply.data(), &head, sizeof head);
  std::memcpy(reply.data() + sizeof head, sent.data(), sent.size() * sizeof(ExRightsRecord168));
  ASSERT_EQ(CDisk(store.context).Save(reply.data(), reply.size()), 1);

  // Reading the file back makes the dialog work on what was really stored, not on the vector that
  // was sent.
  std::vector<ExRightsRecord168> records;
  ASSERT_TRUE(ReadExRightsFile(store.context.programFolder, stock.key, records));
  ASSERT_EQ(records.size(), 2u);
  CCQDataDlg dialog(records.data(), static_cast<int>(records.size()), stock);
  // Set before show, which fills the list and makes the selection. The packed time becomes
  // 20080109, the date of the second record, hence the current item expected below.
  dialog.SetSelectDate(PackedMinute(2008, 1, 9, 14, 0));
  dialog.show();
  QTreeWidget* list = platform::FindControlAs<QTreeWidget>(&dialog, 1152);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->headerItem()->text(3).toStdString(), "配股价");
  // 2000 thousandths of bonus shares read "2.00"; in the next row a dividend of 1500 reads "1.50".
  EXPECT_EQ(list->topLevelItem(0)->text(1).toStdString(), "2.00");
  EXPECT_EQ(list->topLevelItem(1)->text(4).toStdString(), "1.50");
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_EQ(platform::FindControlAs<QLabel>(&dialog, 1153)->text().toStdString(), "股票:  600000");

  // No records: an empty list, nothing selected.
  CCQDataDlg empty(nullptr, 0, stock);
  // Showing still runs the fill: the search gives -1 without records, so no row is made current.
  empty.show();
  EXPECT_EQ(empty.GetList()->topLevelItemCount(), 0);
  EXPECT_EQ(empty.GetList()->currentItem(), nullptr);
}

}  // namespace
