// The query pages offscreen over a frame of the test's own: the requests
// they send, the answers handed to them, the lists they fill, and the
// printing of a list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>

#include <algorithm>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include "client/shell/LoginResult.h"
#include "client/widgets/OrderPrompts.h"
#include "client/queries/EntrustList.h"
#include "client/queries/GDList.h"
#include "client/queries/ListExport.h"
#include "client/queries/Withdraw.h"
#include "client/shell/ClientDoc.h"
#include "client/shell/ColorLabel.h"
#include "client/shell/SkinColours.h"
#include "client/widgets/ReportHeaderCtrl.h"
#include "client/widgets/SortReportListCtrl.h"
#include "common/LoginAnswer.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/SaveFileDialog.h"
#include "platform/qt/WidgetKit.h"
#include "testing/FakePageServices.h"
#include "testing/FileDialogDates.h"
#include "testing/SaveDialogAnswer.h"
#include "testing/TestSupport.h"
#include "testing/XlsxReader.h"

namespace {

JY::LoginRecord Account(const char* code, char market, const char* name, int32_t customer) {
  JY::LoginRecord record{};
  std::memcpy(record.shareholderCode, code, std::min(std::strlen(code), sizeof record.shareholderCode));
  record.market = market;
  record.currency = '1';
  record.customerNumber = customer;
  const std::string ansi = platform::Utf8ToAnsi(name);
  std::strncpy(record.name, ansi.c_str(), sizeof record.name - 1);
  record.mainShareholder = '1';
  return record;
}

using hollis::test::FakePageServices;

// The frame with a login of the accounts.
struct FakeOwner : FakePageServices {
  explicit FakeOwner(std::vector<JY::LoginRecord> accounts = {}) { LogIn(std::move(accounts)); }
};

// One part of the order query's answer, or the answer of a cancel.
std::vector<uint8_t> OrderPart(std::vector<const char*> codes, char more) {
  std::vector<uint8_t> answer(kTradeAnswerRowsOffset, 0);
  answer[0] = kTradeTodayOrders;
  platform::StoreLE<int32_t>(answer.data() + 40, static_cast<int32_t>(codes.size()));
  answer[44] = static_cast<uint8_t>(more);
  for (const char* code : codes) {
    queries::OrderRow row{};
    row.market = '1';
    std::memcpy(row.account, "A100000001", 10);
    std::memcpy(row.code, code, 6);
    row.businessCode = '1';
    row.quantity = 100;
    std::memcpy(row.orderNumber, code, 6);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&row);
    answer.insert(answer.end(), bytes, bytes + sizeof row);
  }
  answer.resize(std::max(answer.size(), kTradeAnswerMinSize));
  return answer;
}

std::vector<uint8_t> CancelAnswer() {
  std::vector<uint8_t> answer(kTradeAnswerMinSize, 0);
  answer[0] = kTradeCancel;
  return answer;
}

void Deliver(FakeOwner& owner, CRequestPage& page, std::vector<uint8_t> answer) { owner.Deliver(page, std::move(answer)); }

TEST(ShareholderList, OneRowAnAccountInLoginOrder) {
  FakeOwner owner({Account("A100000001", '1', "演示客户", 12), Account("0100000001", '2', "演示客户", 3)});
  CGDList page(owner, nullptr);
  const CSortReportListCtrl& list = page.List();
  ASSERT_EQ(list.GetColumnCount(), 10);
  ASSERT_EQ(list.RowCount(), 2);
  EXPECT_EQ(list.CellText(0, 0), "A100000001");
  EXPECT_EQ(list.CellText(0, 1), "沪Ａ");
  EXPECT_EQ(list.CellText(1, 1), "深Ａ");
  EXPECT_EQ(list.CellText(1, 2), "人民币");
  EXPECT_EQ(list.CellText(1, 3), "演示客户");
  EXPECT_EQ(list.CellText(1, 5), "1");
  EXPECT_EQ(list.CellText(0, 8), "12");
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(list.columnWidth(9), 0);  // the filler
  EXPECT_TRUE(list.topLevelItem(0)->isSelected());

  FakeOwner none;
  CGDList empty(none, nullptr);
  EXPECT_EQ(empty.List().GetColumnCount(), 10);
  EXPECT_EQ(empty.List().RowCount(), 0);
}

TEST(OrderQueryPage, PartsShowOnceCompleteTheHeaderDoesNotSortAndACancelMarksItsRow) {
  platform::ScriptedMessageBoxes boxes;
  FakeOwner owner({Account("A100000001", '1', "演示客户", 1)});
  CEntrustList page(owner, nullptr, 120000);
  page.resize(700, 300);
  page.show();
  Deliver(owner, page, OrderPart({"600003"}, '1'));
  EXPECT_EQ(page.List().RowCount(), 0);
  Deliver(owner, page, OrderPart({"600001"}, '0'));
  ASSERT_EQ(page.List().RowCount(), 2);
  EXPECT_EQ(page.List().CellText(0, 3), "600003");

  // A click on the code's title leaves the server's order.
  const QHeaderView& header = page.List().Header();
  QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, QPoint(header.sectionPosition(3) + 5, 5));
  EXPECT_EQ(page.List().CellText(0, 3), "600003");

  // The cancel's answer comes while its wait runs.
  QTimer::singleShot(0, &page, [&] { Deliver(owner, page, CancelAnswer()); });
  page.CancelOrder();
  ASSERT_EQ(owner.prompts.asked.size(), 1u);
  EXPECT_EQ(owner.prompts.asked[0].first, 3);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "撤单请求已发");
  EXPECT_EQ(page.List().CellText(0, 7), "撤单已发");
  EXPECT_EQ(page.Rows()[0].status, 'D');
  ASSERT_GE(owner.sent.size(), 2u);
  EXPECT_EQ(owner.sent[owner.sent.size() - 2].functionCode, kTradeCancel);
  EXPECT_EQ(owner.sent.back().functionCode, kTradeTodayOrders);

  // An answer with no cancel waiting is not shown.
  Deliver(owner, page, CancelAnswer());
  EXPECT_EQ(boxes.Shown().size(), 1u);
}

// The export button's save dialog writes the times of the files it lists
// the Chinese way, as every date of the client, not in the desktop's
// language.
TEST(OrderQueryPage, TheExportDialogWritesItsFileTimesInChinese) {
  hollis::test::ChineseLocale chinese;
  QString proposed;
  hollis::test::DatedFileDialogWatch watch(QStringLiteral("旧委托.xlsx"), [&](QFileDialog& dialog) {
    proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
  });
  ASSERT_TRUE(watch.Made());
  FakeOwner owner({Account("A100000001", '1', "演示客户", 1)});
  CEntrustList page(owner, nullptr, 120000);
  page.resize(700, 300);
  page.show();
  QTest::mouseClick(platform::FindControl(&page, CRequestPage::kExportButtonId), Qt::LeftButton);
  EXPECT_TRUE(watch.Seen());
  EXPECT_EQ(proposed.toStdString(), queries::ProposedWorkbookName(CEntrustList::kExportTitle));
  EXPECT_EQ(watch.shown.toStdString(), "2026/12/9 09:30");
}

// The export through the page's button, read back from the workbook: a
// figure is a number a spreadsheet sums, shown with the list's decimals;
// the code and account columns stay texts with their leading zeros, and
// so does every cell that is no plain figure.
TEST(OrderQueryPage, TheExportWritesFiguresAsNumbersAndKeepsTheTextColumnsText) {
  platform::ScriptedMessageBoxes boxes;
  FakeOwner owner({Account("0100000001", '2', "演示客户", 1)});
  CEntrustList page(owner, nullptr, 120000);
  page.resize(700, 300);
  page.show();
  std::vector<uint8_t> answer = OrderPart({"000003", "600001"}, '0');
  const auto fill = [&](size_t index, const char* number, const char* time, const char* date, double price) {
    queries::OrderRow row;
    uint8_t* at = answer.data() + kTradeAnswerRowsOffset + index * sizeof row;
    std::memcpy(&row, at, sizeof row);
    std::memcpy(row.account, "0100000001", 10);
    std::memset(row.orderNumber, 0, sizeof row.orderNumber);
    std::memcpy(row.orderNumber, number, std::strlen(number));
    std::memcpy(row.orderTime, time, std::strlen(time));
    std::memcpy(row.orderDate, date, std::strlen(date));
    row.price = price;
    row.filled = -3;
    std::memcpy(at, &row, sizeof row);
  };
  fill(0, "1002", "09:30:01", "2026-12-18", 12.5);
  fill(1, "000107", "", "20261218", 0.125);
  Deliver(owner, page, answer);
  ASSERT_EQ(page.List().RowCount(), 2);

  const std::string path = hollis::test::MakeTempDir() + "/orders.xlsx";
  hollis::test::SaveDialogAnswer save(path);
  QTest::mouseClick(platform::FindControl(&page, CRequestPage::kExportButtonId), Qt::LeftButton);
  ASSERT_TRUE(save.answered);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "导出完成");
  hollis::test::XlsxSheet sheet;
  ASSERT_TRUE(hollis::test::ReadXlsx(path, sheet));
  struct Cell {
    const char* at;
    const char* text;  // the text a text cell holds; null for a number
    double number;
    const char* format;
  };
  const Cell cells[] = {
      {"A1", "委托号", 0, ""},
      {"A2", nullptr, 1002, "0"},
      {"F2", nullptr, 100, "0"},           // quantity
      {"G2", nullptr, 12.5, "0.000"},      // price, with the list's decimals
      {"G3", nullptr, 0.125, "0.000"},
      {"J2", nullptr, -3, "0"},            // filled
      {"L3", nullptr, 20261218, "0"},      // a date written as a figure
      {"A3", "000107", 0, ""},             // a leading zero is no figure
      {"B2", "09:30:01", 0, ""},
      {"L2", "2026-12-18", 0, ""},
      {"D2", "000003", 0, "@"},            // the page's text columns
      {"D3", "600001", 0, "@"},
      {"I2", "0100000001", 0, "@"},
  };
  for (const Cell& c : cells) {
    SCOPED_TRACE(c.at);
    if (c.text == nullptr) {
      ASSERT_EQ(sheet.numbers.count(c.at), 1u);
      EXPECT_DOUBLE_EQ(sheet.numbers[c.at], c.number);
      EXPECT_EQ(sheet.formats[c.at], c.format);
      continue;
    }
    EXPECT_EQ(sheet.numbers.count(c.at), 0u);
    EXPECT_EQ(sheet.cells[c.at], c.text);
    EXPECT_EQ(sheet.textCells.count(c.at), std::string(c.format) == "@" ? 1u : 0u);
  }
}

// The export with ".xlsx" typed into the save dialog: the name names no
// file, so one box says so and nothing is written.
TEST(OrderQueryPage, AWorkbookNamedOnlyByItsExtensionIsRefused) {
  platform::ScriptedMessageBoxes boxes;
  FakeOwner owner({Account("0100000001", '2', "演示客户", 1)});
  CEntrustList page(owner, nullptr, 120000);
  page.resize(700, 300);
  page.show();
  Deliver(owner, page, OrderPart({"000003", "600001"}, '0'));
  ASSERT_EQ(page.List().RowCount(), 2);

  const std::string folder = hollis::test::MakeTempDir("workbook");
  hollis::test::SaveDialogAnswer save(folder + "/.xlsx");
  QTest::mouseClick(platform::FindControl(&page, CRequestPage::kExportButtonId), Qt::LeftButton);
  ASSERT_TRUE(save.answered);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, platform::kNoFileNameText);
  EXPECT_TRUE(hollis::test::FolderEntries(folder).empty());
}

TEST(OrderQueryPage, InSkinModeThePageStandsOnTheChromeColour) {
  for (const bool skinned : {false, true}) {
    FakeOwner owner;
    owner.skinned = skinned;
    CEntrustList page(owner, nullptr, 120000);
    page.resize(700, 300);
    page.show();
    QImage image(page.size(), QImage::Format_RGB32);
    page.render(&image);
    // Right of the buttons, where no control lies.
    const QWidget* exportButton = platform::FindControl(&page, CRequestPage::kExportButtonId);
    const QPoint free = exportButton->geometry().center() + QPoint(exportButton->width(), 0);
    EXPECT_EQ(image.pixelColor(free) == shell::kChromeBackColour, skinned);
    // The list keeps its own colours.
    const QRect list(page.List().mapTo(&page, QPoint(0, 0)), page.List().size());
    EXPECT_EQ(image.pixelColor(list.center()), skinned ? platform::kSkinListBackColour : platform::kListBackColour);
  }
}

// The same-day page with its menus and its batch dialog answered by the
// test.
class ScriptedWithdraw : public CWithdraw {
 public:
  explicit ScriptedWithdraw(FakeOwner& owner) : CWithdraw(owner, nullptr, 120000) {}
  std::vector<bool> uncheckFirst;
  std::optional<bool> check;
  std::vector<std::vector<std::string>> values;
  std::vector<size_t> defaults;
  std::optional<std::pair<size_t, size_t>> value;
  int batches = 0;

 protected:
  std::optional<bool> AskCheck(bool first) override {
    uncheckFirst.push_back(first);
    return check;
  }
  std::optional<std::pair<size_t, size_t>> AskCategoryValue(const std::vector<std::vector<std::string>>& offered,
                                                            const std::vector<size_t>& chosen) override {
    values = offered;
    defaults = chosen;
    return value;
  }
  // "退  出" without "确  认".
  void RunBatch(CBatchCancelDlg&) override { ++batches; }
};

// Three orders: partly filled, not filled, partly filled.
std::vector<uint8_t> SameDayOrders() {
  std::vector<uint8_t> answer = OrderPart({"600001", "600003", "000003"}, '0');
  const char* const statuses[] = {"部分成交", "未 成 交", "部分成交"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string text = platform::Utf8ToAnsi(statuses[i]);
    std::memcpy(answer.data() + kTradeAnswerRowsOffset + i * sizeof(queries::OrderRow) + 125, text.data(),
                text.size());
  }
  return answer;
}

TEST(SameDayCancelPage, RowsAreCheckedAllFromTheMenuAndByValue) {
  platform::ScriptedMessageBoxes boxes;
  FakeOwner owner({Account("A100000001", '1', "演示客户", 1)});
  ScriptedWithdraw page(owner);
  Deliver(owner, page, SameDayOrders());
  ASSERT_EQ(page.List().RowCount(), 3);
  auto* list = dynamic_cast<CSortReportListCtrl*>(platform::FindControl(&page, CWithdraw::kListId));
  const auto checked = [&] { return std::vector<bool>{page.IsChecked(0), page.IsChecked(1), page.IsChecked(2)}; };
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, false}));

  // No checked row: no dialog, nothing sent, and the status line says why.
  page.show();
  QTest::mouseClick(platform::FindControl(&page, CWithdraw::kCancelCommandId), Qt::LeftButton);
  EXPECT_EQ(page.batches, 0);
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_EQ(page.StatusLabel()->text().toStdString(), "没有勾选要撤单的委托：请先勾选委托，再点击“撤单”。");

  page.CheckAll(true);
  EXPECT_EQ(checked(), (std::vector<bool>{true, true, true}));
  page.CheckAll(false);

  // By the status 部分成交: exactly those rows, the others keep their box.
  page.SetChecked(1, true);
  list->clearSelection();
  page.value = std::make_pair(size_t{3}, size_t{0});
  page.SelectByCategory();
  ASSERT_EQ(page.values.size(), 4u);
  EXPECT_EQ(page.values[3], (std::vector<std::string>{"部分成交", "未 成 交"}));
  EXPECT_EQ(page.defaults, (std::vector<size_t>{0, 0, 0, 0}));
  EXPECT_EQ(checked(), (std::vector<bool>{true, true, true}));
  page.SetChecked(1, false);
  page.CheckAll(false);
  page.value = std::make_pair(size_t{3}, size_t{0});
  page.SelectByCategory();
  EXPECT_EQ(checked(), (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(list->topLevelItem(2)->isSelected());
  // The default of a submenu is the value of the first selected row.
  list->clearSelection();
  list->topLevelItem(1)->setSelected(true);
  page.value.reset();
  page.SelectByCategory();
  EXPECT_EQ(page.defaults[3], 1u);

  // The right-click menu offers "取消" first over a checked row and applies
  // to every selected row.
  list->clearSelection();
  list->topLevelItem(0)->setSelected(true);
  list->topLevelItem(1)->setSelected(true);
  page.check = false;
  page.OnListMenu();
  EXPECT_EQ(page.uncheckFirst, std::vector<bool>{true});
  EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));

  // A batch closed before it started does not ask the list again.
  page.CancelChecked();
  EXPECT_EQ(page.batches, 1);
  EXPECT_TRUE(owner.sent.empty());
  EXPECT_TRUE(boxes.Shown().empty());
}

}  // namespace
