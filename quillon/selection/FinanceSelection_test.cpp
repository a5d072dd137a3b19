// Selection by finance figures: field values and units, comparisons and
// joins, and the dialog over fixture records of the demo market, which
// finds stocks by market and code and stops its run before it closes.
#include "quillon/selection/FinanceSelection.h"

#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/monitor/StockPicker.h"
#include "quillon/selection/ConditionLines.h"
#include "quillon/selection/CwsjSelStkDlg.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using selection::FinanceCondition;

FinanceCondition Condition(int join, int comparison, int field, double value) {
  FinanceCondition condition;
  condition.join = join;
  condition.comparison = comparison;
  condition.field = field;
  condition.value = value;
  return condition;
}

selection::FinanceFigures Figures() {
  selection::FinanceFigures figures;
  figures.finance.totalShares = 50000;
  figures.finance.column12 = 0.5;  // earnings per share
  figures.finance.equity = 250000;
  figures.finance.adjustedNetAssetsPerShare = 10.004;
  figures.profit.values[2] = 0.45;
  figures.price = 12;
  return figures;
}

TEST(FinanceSelection, FieldValuesComparisonsAndJoins) {
  const struct {
    const char* why;
    std::vector<FinanceCondition> conditions;
    bool match;
  } cases[] = {
      {"equal compares two decimals", {Condition(0, selection::kEqual, 9, 10)}, true},
      {"10.004 is not 10.01", {Condition(0, selection::kEqual, 9, 10.01)}, false},
      {"equity in 10^8 yuan", {Condition(0, selection::kGreater, 8, 24.9)}, true},
      {"profit value 3", {Condition(0, selection::kLess, 4, 0.46)}, true},
      {"price over earnings", {Condition(0, selection::kEqual, 11, 24)}, true},
      {"or joins to the result so far", {Condition(0, selection::kLess, 0, 1), Condition(1, selection::kGreater, 0, 1)},
       true},
      {"and after or, left to right",
       {Condition(0, selection::kLess, 0, 1), Condition(1, selection::kGreater, 0, 1),
        Condition(0, selection::kLess, 0, 1)},
       false},
  };
  for (const auto& c : cases) EXPECT_EQ(selection::StockMatches(Figures(), c.conditions), c.match) << c.why;

  // Without positive earnings there is no price-earnings ratio, and a
  // condition on it fails whatever it asks.
  selection::FinanceFigures loss = Figures();
  loss.finance.column12 = 0;
  EXPECT_FALSE(selection::StockMatches(loss, {Condition(0, selection::kLess, 11, 1e9)}));
}

TEST(FinanceSelection, FieldTableAndConditionLines) {
  const std::vector<selection::FinanceField> fields = selection::FinanceFields(2026);
  ASSERT_EQ(fields.size(), static_cast<size_t>(selection::kFinanceFieldCount));
  EXPECT_EQ(fields[2].text, "每股收益(2024年)");
  EXPECT_EQ(fields[7].text, "2026三季收益");
  EXPECT_EQ(fields[9].unit, "元");  // net assets per share are money
  // A single condition joined by or is a plain condition.
  selection::CConditionLines<FinanceCondition> lines;
  lines.Add(Condition(1, selection::kGreater, 9, 20), selection::FinanceConditionText(Condition(1, 0, 9, 20), fields));
  EXPECT_EQ(lines.GetLines()[0], " 调整后每股净资产大于20.00元");
  EXPECT_FALSE(selection::StockMatches(Figures(), lines.GetConditions()));
}

// SPROFIT2.BIN of the codes (sorted) with the six earnings of each.
std::vector<uint8_t> ProfitFile(const std::vector<std::pair<std::string, int16_t>>& entries) {
  std::vector<uint8_t> file(10 + 20 * entries.size());
  const int16_t head[] = {101, static_cast<int16_t>(entries.size()), 0, 0, 30};
  std::memcpy(file.data(), head, sizeof head);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* entry = file.data() + 10 + 20 * i;
    std::memcpy(entry, entries[i].first.data(), 6);
    for (int v = 0; v < 6; ++v) std::memcpy(entry + 7 + 2 * v, &entries[i].second, 2);
    entry[19] = 1;  // hundredths
  }
  return file;
}

class FinanceSelectionDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    StockEntry31 first;
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, first));
    table = frame.directory.GetStockTable(first.key.market, first.key.classCode);
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetCount(), 6);
    // Stocks 0-5: total shares 1000 x (i + 1), earnings 0.5 a share.
    std::vector<FinanceRecord120> records(6);
    std::vector<std::pair<std::string, int16_t>> profits;
    for (int i = 0; i < 6; ++i) {
      const StockEntry31& stock = table->GetStocks()[static_cast<size_t>(i)];
      std::memcpy(records[static_cast<size_t>(i)].code, stock.key.code, 6);
      records[static_cast<size_t>(i)].totalShares = 1000.0 * (i + 1);
      lines.push_back(monitor::StockPicker::ChosenLine(stock));
      profits.emplace_back(std::string(stock.key.code, 6), 50);
    }
    table->SetFinanceRecords(records.data(), records.size());
    const std::vector<uint8_t> file = ProfitFile(profits);
    table->LoadProfitRecords(file.data(), file.size());
    dialog = new selection::CCwsjSelStkDlg(frame);
  }
  void TearDown() override { delete dialog.data(); }

  void AddCondition(int field, int comparison, const char* value, bool orJoin) {
    platform::FindControlAs<QListWidget>(dialog, selection::CCwsjSelStkDlg::IDC_FIELDS)->setCurrentRow(field);
    platform::FindControlAs<QComboBox>(dialog, selection::CCwsjSelStkDlg::IDC_COMPARISON)->setCurrentIndex(comparison);
    platform::FindControlAs<QLineEdit>(dialog, selection::CCwsjSelStkDlg::IDC_VALUE)->setText(value);
    platform::FindControlAs<QRadioButton>(dialog, orJoin ? 1143 : 1142)->setChecked(true);
    dialog->OnAddCondition();
  }

  std::vector<std::string> Results() const {
    return selection::ListLines(platform::FindControlAs<QListWidget>(dialog, selection::CSelStkDlgBase::IDC_RESULTS));
  }

  DemoMarket demo;
  hollis::test::FakeFrame frame;
  StockTable* table = nullptr;
  std::vector<std::string> lines;
  QPointer<selection::CCwsjSelStkDlg> dialog;
};

TEST_F(FinanceSelectionDialog, SelectsStocksByCodeFromFixtureRecords) {
  // Total shares above 2500 or below 1500: all but stock 1, which has 2000.
  AddCondition(0, selection::kGreater, "2500", false);
  AddCondition(0, selection::kLess, "1500", true);
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, selection::CCwsjSelStkDlg::IDC_UNIT)->text().toStdString(), "万");
  // A line naming stock 1's code under stock 2's name is stock 1.
  std::vector<std::string> scanned = lines;
  const std::string misnamed = lines[1].substr(0, 7) + lines[2].substr(7);
  scanned[1] = misnamed;
  dialog->AddStocks(scanned);
  dialog->OnRunOrStop();
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 10000));
  EXPECT_EQ(Results(), (std::vector<std::string>{lines[0], lines[2], lines[3], lines[4], lines[5]}));

  // Removing the first condition leaves "below 1500" standing alone.
  platform::FindControlAs<QListWidget>(dialog, selection::CSelStkDlgBase::IDC_CONDITIONS)->setCurrentRow(0);
  dialog->OnRemoveCondition();
  dialog->OnRunOrStop();
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 10000));
  EXPECT_EQ(Results(), (std::vector<std::string>{lines[0]}));
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, 1110)->text().toStdString(), "选中个股数：1");

  // "生成自选" writes the found stock into the block the user chooses and
  // shows the user stocks again.
  const std::string config = frame.programFolder + "/config";
  std::filesystem::create_directories(config);
  std::ofstream(config + "/UserDef.ini", std::ios::binary) << "[Mine]\r\nkey_temp= \r\n";
  dialog->SetRunDialog([](QDialog& chooser) {
    platform::FindControlAs<QListWidget>(&chooser, 1021)->setCurrentRow(0);
    platform::FindControlAs<QPushButton>(&chooser, 1)->click();
    return chooser.result();
  });
  dialog->OnMakeUserStocks();
  std::ifstream written(config + "/UserDef.ini", std::ios::binary);
  const std::string blocks(std::istreambuf_iterator<char>(written), {});
  EXPECT_NE(blocks.find("0," + lines[0].substr(0, 6) + ";"), std::string::npos) << blocks;
  EXPECT_EQ(frame.calls.back(), "SelectHomeMarket 131");

  // Clearing with nothing selected empties the list.
  dialog->OnClearStocks();
  EXPECT_EQ(platform::FindControlAs<QListWidget>(dialog, selection::CSelStkDlgBase::IDC_STOCKS)->count(), 0);
}

// A run started with a click on the run button ends with every button
// captioned as before it, access keys in their brackets.
TEST_F(FinanceSelectionDialog, ARunEndsWithTheButtonsCaptionedAsBefore) {
  AddCondition(0, selection::kGreater, "2500", false);
  dialog->AddStocks(lines);
  dialog->show();
  const auto captions = [&] {
    std::vector<std::string> texts;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
      texts.push_back(button->text().toStdString());
    return texts;
  };
  const std::vector<std::string> before = captions();
  auto* run = platform::FindControlAs<QPushButton>(dialog, 1);
  ASSERT_EQ(run->text().toStdString(), "执行选股(&R)");
  platform::ScriptedMessageBoxes boxes;
  QTest::mouseClick(run, Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 10000));
  EXPECT_EQ(Results().size(), 4u);  // 3000 to 6000 shares
  EXPECT_EQ(captions(), before);
  EXPECT_TRUE(boxes.Shown().empty()) << "every stock had its figures";
}

// Stocks without finance figures take no part: neither those the finance
// table has no row for (their figures would read as zeros and pass "less
// than") nor any stock while the earnings file is missing. The end of the
// run says how many there were and where the figures come from; when no
// stock had figures the selection does not run, and the bar does not say
// it is done, also after a run that was.
TEST_F(FinanceSelectionDialog, AfterTheRunItSaysHowManyStocksHadNoFigures) {
  ASSERT_GE(table->GetCount(), 9);
  std::vector<std::string> candidates = lines;
  for (size_t i = 6; i < 9; ++i) candidates.push_back(monitor::StockPicker::ChosenLine(table->GetStocks()[i]));
  AddCondition(0, selection::kLess, "1500", false);
  dialog->AddStocks(candidates);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  const struct {
    const char* why;
    bool earningsFile;
    size_t without;
    std::vector<std::string> selected;
    const char* bar;
    const char* count;
  } cases[] = {
      {"stocks the finance table does not hold", true, 3, {lines[0]}, "选股完成.", "选中个股数：1"},
      {"no earnings file yet", false, candidates.size(), {}, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (!c.earningsFile) table->LoadProfitRecords(nullptr, 0);
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog, 1), Qt::LeftButton);
    ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 10000));
    EXPECT_EQ(Results(), c.selected);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text;
    EXPECT_EQ(text.rfind(std::to_string(c.without) + "只股票没有本地财务数据，没有参加选股。", 0), 0u) << text;
    EXPECT_NE(text.find("行情服务器"), std::string::npos) << text;
    EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1054)->GetText(), c.bar);
    EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, selection::CSelStkDlgBase::IDC_RESULT_COUNT)->text().toStdString(),
              c.count);
  }
}

TEST_F(FinanceSelectionDialog, ClosingDuringARunStopsItFirst) {
  AddCondition(0, selection::kGreater, "0", false);
  std::vector<std::string> all;
  for (const StockEntry31& stock : table->GetStocks()) all.push_back(monitor::StockPicker::ChosenLine(stock));
  dialog->AddStocks(all);
  dialog->show();
  dialog->OnRunOrStop();
  ASSERT_TRUE(dialog->IsRunning());
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
