// Stock selection by formula conditions: the conditions join as the list
// shows them, a run over the demo market's local files selects what the
// engine selects stock by stock in list order, a second press of the run
// button stops it, and the dialog's look during a run.
#include "quillon/selection/CndSelection.h"

#include "platform/MessageBox.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/records/TradingCalendar.h"
#include "quillon/market/store/KLineFiles.h"
#include "quillon/monitor/StockPicker.h"
#include "quillon/selection/ConditionLines.h"
#include "quillon/selection/FormuCndSelStkDlg.h"
#include "quillon/selection/FormuParamOptimizeDlg.h"
#include "quillon/uikit/ButtonEx.h"
#include "quillon/uikit/TextProgressCtrl.h"
#include "testing/DemoDirectory.h"
#include "testing/FakeFrame.h"
#include "testing/ImageProbe.h"

#include <QComboBox>
#include <QPointer>
#include <QDateEdit>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Formuate::CFormu;
using Formuate::CParam;

FormuCondition Condition(const char* name, int join) {
  FormuCondition condition{};
  std::strncpy(condition.name, name, sizeof condition.name - 1);
  condition.join = join;
  return condition;
}

void AddCondition(CFormuEngine& engine, const std::string& name, const std::string& source,
                  std::vector<CParam> params = {}) {
  auto formula = std::make_unique<CFormu>();
  formula->name = name;
  formula->type = kFormuCondition;
  formula->source = source;
  for (const CParam& param : params) formula->params.push_back(std::make_unique<CParam>(param));
  engine.GetFormuManage().SetRestored(true);
  ASSERT_TRUE(engine.GetFormuManage().AddFormu(kFormuCondition, std::move(formula)));
}

TEST(ConditionLines, FirstLineShowsNoConnectorAndJoinsNothing) {
  selection::CConditionLines<FormuCondition> lines;
  lines.Add(Condition("A", 1), "A");
  lines.Add(Condition("B", 1), "B(5)");
  lines.Add(Condition("C", 0), "C");
  EXPECT_EQ(lines.GetLines(), (std::vector<std::string>{" A", " or  B(5)", " and C"}));
  EXPECT_EQ(lines.GetConditions()[0].join, 0);
  // Removing the first shows the next one without its connector.
  ASSERT_TRUE(lines.Remove(0));
  EXPECT_EQ(lines.GetLines(), (std::vector<std::string>{" B(5)", " and C"}));
  EXPECT_FALSE(lines.Remove(2));
}

// "A or B and C" reads ((A or B) and C): the connector shown before a
// condition joins it to what comes before. A and B hold, C does not.
TEST(CndSelection, ConditionsJoinAsShown) {
  CFormuEngine engine;
  AddCondition(engine, "YES", "X=CLOSE>0;");
  AddCondition(engine, "NO", "X=CLOSE<0;");
  const std::vector<FormuBar> bars(5, FormuBar{20240102, 10, 11, 9, 10, 100, 1000});
  const struct {
    std::vector<FormuCondition> shown;
    bool hit;
  } cases[] = {
      {{Condition("YES", 0), Condition("YES", 1), Condition("NO", 0)}, false},  // (1 or 1) and 0
      {{Condition("NO", 0), Condition("YES", 1), Condition("YES", 0)}, true},   // (0 or 1) and 1
      {{Condition("YES", 0), Condition("NO", 0), Condition("YES", 1)}, true},   // (1 and 0) or 1
      {{Condition("NO", 1)}, false},
  };
  for (const auto& c : cases) {
    selection::CCndSelection selection;
    ASSERT_TRUE(selection.Prepare(engine, selection::EngineConditions(c.shown), 1));
    EXPECT_EQ(selection.Evaluate(bars.data(), 5, 0), c.hit);
    // The engine, given the same records, agrees.
    const std::vector<FormuCondition> records = selection::EngineConditions(c.shown);
    engine.SetBarData(bars.data(), 5);
    const FormuValue* result = nullptr;
    ASSERT_TRUE(engine.EvaluateConditions(records.data(), static_cast<int32_t>(records.size()), result));
    EXPECT_EQ(result->elements[0] == 1, c.hit);
  }
}

// A stock's day bars of 2009, one a calendar day: a random walk of the
// seed.
std::vector<KLineBar> WalkBars(uint32_t seed) {
  std::vector<KLineBar> bars;
  float price = 10;
  for (int month = 1; month <= 12; ++month) {
    for (int day = 1; day <= DaysInMonth(2009, month); ++day) {
      seed = seed * 1103515245u + 12345u;
      const float close = std::max(1.0f, price * (1 + 0.01f * (static_cast<int>((seed >> 16) % 9) - 4)));
      bars.push_back({static_cast<uint32_t>(20090000 + month * 100 + day), price, std::max(price, close) + 0.05f,
                      std::min(price, close) - 0.05f, close, 1000.0f + static_cast<float>(seed % 5000), 1e6f});
      price = close;
    }
  }
  return bars;
}

// The demo market with day files of its first A shares, and the condition
// dialog over it.
class CndSelectionDialog : public ::testing::Test {
 protected:
  static constexpr int kStocks = 120;

  void SetUp() override {
    StockEntry31 first;
    ASSERT_TRUE(hollis::test::LoadDemoDirectory(frame.directory, frame.programFolder, demo, first));
    for (const StockEntry31& listed : demo.GetStocks().GetStocks()) {
      if (listed.key.classCode != first.key.classCode || static_cast<int>(lines.size()) >= kStocks) continue;
      const StockEntry31 stock = frame.directory.FindStockByKey(listed.key);
      const std::vector<KLineBar> bars = WalkBars(static_cast<uint32_t>(lines.size()) * 7919 + 1);
      const std::vector<uint8_t> reply = BuildKLineReply(0, stock.key, 1, 0, bars.data(), bars.size());
      std::filesystem::create_directories(std::filesystem::path(KLineFilePath(frame.programFolder, stock.key, 1)).parent_path());
      ASSERT_TRUE(SaveKLineReply(frame.programFolder, reply.data(), reply.size(), true));
      lines.push_back(monitor::StockPicker::ChosenLine(stock));
      keys.push_back(stock.key);
    }
    // A line whose stock has no local file is no hit.
    lines.push_back("999999,无此股,沪");
    const auto bytes = Formuate::DefaultFormuFile();
    ArchiveReader reader(bytes.data(), bytes.size());
    ASSERT_EQ(engine.GetFormuManage().Serialize(reader), Formuate::CFormuManage::ReadResult::kWhole);
    dialog = new selection::CFormuCndSelStkDlg(engine, frame);
    dialog->resize(760, 520);
    // The range takes the second half of the bars' year.
    Picker(selection::CFormuCndSelStkDlg::IDC_START)->setDate(QDate(2009, 6, 1));
    Picker(selection::CFormuCndSelStkDlg::IDC_END)->setDate(QDate(2009, 12, 18));
  }
  QDateEdit* Picker(int id) const { return platform::FindControlAs<QDateEdit>(dialog, id); }
  void TearDown() override { delete dialog.data(); }

  // Picker lines of the first `count` demo stocks that have no local files.
  std::vector<std::string> StocksWithoutFiles(size_t count) const {
    std::vector<std::string> found;
    for (const StockEntry31& listed : demo.GetStocks().GetStocks()) {
      if (found.size() == count) break;
      if (std::none_of(keys.begin(), keys.end(), [&](const StockKey& k) { return StockKey::IsEqual(k, listed.key); }))
        found.push_back(monitor::StockPicker::ChosenLine(frame.directory.FindStockByKey(listed.key)));
    }
    return found;
  }

  // Chooses a condition formula and adds it with the join.
  void AddCondition(const char* name, bool orJoin) {
    auto* formula = platform::FindControlAs<QComboBox>(dialog, selection::CFormuCndSelStkDlg::IDC_FORMULA);
    formula->setCurrentIndex(formula->findText(QString(name) + ",", Qt::MatchStartsWith));
    platform::FindControlAs<QRadioButton>(dialog, orJoin ? 1143 : 1142)->setChecked(true);
    dialog->OnAddCondition();
  }

  std::vector<std::string> Results() const {
    return selection::ListLines(platform::FindControlAs<QListWidget>(dialog, selection::CSelStkDlgBase::IDC_RESULTS));
  }

  // What the engine selects stock by stock, in list order, over the bars of
  // the dialog's range.
  std::vector<std::string> EngineSelection() {
    std::vector<FormuCondition> shown = dialog->GetConditions().GetConditions();
    const std::vector<FormuCondition> records = selection::EngineConditions(shown);
    selection::BarRequest request;
    request.period = 1;
    request.start = selection::DateToBarTime(
        selection::PickerTime(Picker(selection::CFormuCndSelStkDlg::IDC_START)), 1, true, frame.directory);
    request.end = selection::DateToBarTime(selection::PickerTime(Picker(selection::CFormuCndSelStkDlg::IDC_END)), 1,
                                           false, frame.directory);
    std::vector<std::string> chosen;
    for (size_t s = 0; s < keys.size(); ++s) {
      request.key = keys[s];
      KLineBarSeries series;
      if (!LoadDayBarsWithExRights(frame.programFolder, reinterpret_cast<const uint8_t*>(&request), sizeof request,
                                   series))
        continue;
      engine.SetBarData(series.GetBars(), series.GetCount());
      const FormuValue* result = nullptr;
      if (engine.EvaluateConditions(records.data(), static_cast<int32_t>(records.size()), result) &&
          result->elements[0] == 1)
        chosen.push_back(lines[s]);
    }
    return chosen;
  }

  DemoMarket demo;
  hollis::test::FakeFrame frame;
  CFormuEngine engine;
  std::vector<std::string> lines;
  std::vector<StockKey> keys;
  QPointer<selection::CFormuCndSelStkDlg> dialog;
};

TEST_F(CndSelectionDialog, SelectsWhatTheEngineSelectsInListOrder) {
  // Each condition asks for an event of the last bar; their union splits
  // the stocks.
  AddCondition("C107", false);
  AddCondition("MA", true);
  AddCondition("MACD", true);
  dialog->AddStocks(lines);
  dialog->AddStocks({lines.front()});  // listed already
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, 1109)->text().toStdString(),
            "股票总数: " + std::to_string(lines.size()));

  dialog->OnRunOrStop();
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 20000));
  const std::vector<std::string> expected = EngineSelection();
  EXPECT_EQ(Results(), expected);
  EXPECT_EQ(platform::FindControlAs<QLabel>(dialog, 1110)->text().toStdString(),
            "选中个股数：" + std::to_string(expected.size()));
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1054)->GetText(), "选股完成.");
  // The check means something only when the market is split.
  EXPECT_GT(expected.size(), 0u);
  EXPECT_LT(expected.size(), keys.size());
}

// Stocks without local bars of the range, or with fewer than a condition
// looks back over, select nothing and are counted: the end of the run says
// how many, and that the data download fetches them.
TEST_F(CndSelectionDialog, AfterTheRunItSaysHowManyStocksLackedLocalBars) {
  const std::vector<std::string> withoutFiles = StocksWithoutFiles(3);
  const struct {
    const char* why;
    QDate start, end;
    size_t lacking;
  } cases[] = {
      {"stocks never downloaded", QDate(2009, 6, 1), QDate(2009, 12, 18), withoutFiles.size()},
      {"a range shorter than the averages", QDate(2009, 12, 14), QDate(2009, 12, 18), keys.size() + withoutFiles.size()},
      {"a range after the files' last day", QDate(2010, 3, 1), QDate(2010, 4, 30), keys.size() + withoutFiles.size()},
  };
  AddCondition("MA", false);
  dialog->AddStocks(lines);
  dialog->AddStocks(withoutFiles);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Picker(selection::CFormuCndSelStkDlg::IDC_END)->setDate(QDate(2010, 12, 31));  // the start may move past the end
    Picker(selection::CFormuCndSelStkDlg::IDC_START)->setDate(c.start);
    Picker(selection::CFormuCndSelStkDlg::IDC_END)->setDate(c.end);
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(platform::FindControlAs<CButtonEx>(dialog, 1), Qt::LeftButton);
    ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 20000));
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string text = boxes.Shown()[0].text;
    const std::string range = c.start.toString("yyyy-MM-dd").toStdString() + "至" +
                              c.end.toString("yyyy-MM-dd").toStdString();
    EXPECT_EQ(text.rfind(std::to_string(c.lacking) + "只股票在" + range + "的本地日线数据不足", 0), 0u) << text;
    EXPECT_NE(text.find("数据下载"), std::string::npos) << text;
    EXPECT_EQ(Results(), EngineSelection());
  }
  // Where every stock has its bars the run ends without a word.
  dialog->OnClearStocks();
  dialog->AddStocks(lines);
  Picker(selection::CFormuCndSelStkDlg::IDC_START)->setDate(QDate(2009, 6, 1));
  platform::ScriptedMessageBoxes boxes;
  QTest::mouseClick(platform::FindControlAs<CButtonEx>(dialog, 1), Qt::LeftButton);
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog->IsRunning(); }, 20000));
  EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(CndSelectionDialog, RunButtonLatchesAndAPressStopsTheRun) {
  AddCondition("MA", false);
  dialog->AddStocks(lines);
  dialog->show();
  dialog->OnRunOrStop();
  // The window while the run goes: the button latched in the light
  // colour, reading as the abort button, the inputs disabled.
  auto* run = platform::FindControlAs<CButtonEx>(dialog, 1);
  ASSERT_TRUE(run->IsPushed());
  EXPECT_EQ(run->text().toStdString(), "中止选股&B");
  EXPECT_FALSE(platform::FindControl(dialog, 2)->isEnabled());
  const QImage picture = dialog->grab().toImage();
  hollis::test::SaveScreenshot(picture, "selection_running.png");
  const QPoint corner = run->mapTo(dialog.data(), QPoint(3, 3));
  EXPECT_EQ(hollis::test::PixelAt(picture, corner.x(), corner.y()),
            platform::ToColorRef(run->palette().color(QPalette::Light)));

  // A second press stops it at once; what was found so far stays, in order.
  dialog->OnRunOrStop();
  EXPECT_FALSE(dialog->IsRunning());
  EXPECT_FALSE(run->IsPushed());
  EXPECT_EQ(run->text().toStdString(), "执行选股(&R)");
  EXPECT_EQ(platform::FindControlAs<CTextProgressCtrl>(dialog, 1054)->GetText(), "选股执行被中止！");
  const std::vector<std::string> all = EngineSelection();
  size_t at = 0;
  for (const std::string& found : Results()) {
    while (at < all.size() && all[at] != found) ++at;
    EXPECT_LT(at, all.size()) << found;
  }
}

TEST_F(CndSelectionDialog, RefusesToRunWithoutConditionsOrStocksAndKeepsParameterRanges) {
  platform::ScriptedMessageBoxes boxes;
  dialog->OnRunOrStop();
  AddCondition("MA", false);
  dialog->OnRunOrStop();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选择选股条件！");
  EXPECT_EQ(boxes.Shown()[1].text, "请选择股票！");
  EXPECT_FALSE(dialog->IsRunning());

  // A value outside the parameter's range shows in the line but is not
  // kept as the formula's value.
  CFormu* ma = engine.FindFormu(kFormuCondition, "MA");
  ASSERT_NE(ma, nullptr);
  const float kept = ma->params[0]->current;
  auto* edit = platform::FindControlAs<QLineEdit>(dialog, selection::CFormuCndSelStkDlg::IDC_PARAM_EDIT);
  edit->setText(QString::number(ma->params[0]->maximum + 100));
  AddCondition("MA", true);
  EXPECT_NE(dialog->GetConditions().GetLines()[1].find(std::to_string(static_cast<int>(ma->params[0]->maximum) + 100)),
            std::string::npos);
  EXPECT_EQ(ma->params[0]->current, kept);
  edit->setText(QString::number(ma->params[0]->minimum));
  AddCondition("MA", true);
  EXPECT_EQ(ma->params[0]->current, ma->params[0]->minimum);
}

// The parameter search over the same local files.
class ParamOptimizeDialog : public CndSelectionDialog {
 protected:
  void SetUp() override {
    CndSelectionDialog::SetUp();
    if (HasFatalFailure()) return;
    optimise = new selection::CFormuParamOptimizeDlg(engine, frame);
    optimise->resize(760, 520);
    auto* formula = platform::FindControlAs<QComboBox>(optimise, selection::CFormuParamOptimizeDlg::IDC_FORMULA);
    formula->setCurrentIndex(formula->findText("BOLL,", Qt::MatchStartsWith));
  }
  void TearDown() override {
    delete optimise.data();
    CndSelectionDialog::TearDown();
  }
  QDateEdit* OptimisePicker(int id) const { return platform::FindControlAs<QDateEdit>(optimise, id); }
  // Column 1 (trades) of every row, "" when empty.
  std::vector<std::string> Trades() const {
    std::vector<std::string> cells;
    const QTableWidget* list = optimise->GetList();
    for (int row = 0; row < list->rowCount(); ++row)
      cells.push_back(list->item(row, 1) ? list->item(row, 1)->text().toStdString() : "");
    return cells;
  }

  QPointer<selection::CFormuParamOptimizeDlg> optimise;
};

// Stocks without local bars of the range, with fewer than the system's
// windows, or with no trade over bars too few for the longer windows the
// search tries keep their rows empty (not "0" and "0.00%") and are
// counted: the end of the run says how many, and that the data download
// fetches them. Where every stock has its bars the run ends without a word.
TEST_F(ParamOptimizeDialog, AfterTheRunItSaysHowManyStocksLackedLocalBars) {
  std::vector<std::string> rows(lines.begin(), lines.begin() + 3);
  const std::vector<std::string> withoutFiles = StocksWithoutFiles(2);
  optimise->AddStocks(rows);
  optimise->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(optimise));
  const struct {
    const char* why;
    QDate start, end;
    bool withoutFiles;
    std::vector<std::string> trades;  // of the rows with files
  } cases[] = {
      {"bars enough for every window", QDate(2009, 6, 1), QDate(2009, 12, 18), false, {"1", "2", "1"}},
      {"stocks never downloaded", QDate(2009, 6, 1), QDate(2009, 12, 18), true, {"1", "2", "1"}},
      {"a range shorter than the system's window", QDate(2009, 12, 14), QDate(2009, 12, 18), true, {"", "", ""}},
      {"no trade where the longer windows find too few bars", QDate(2009, 10, 1), QDate(2009, 12, 18), true,
       {"", "1", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    if (c.withoutFiles) optimise->AddStocks(withoutFiles);
    OptimisePicker(selection::CFormuParamOptimizeDlg::IDC_END)->setDate(QDate(2010, 12, 31));
    OptimisePicker(selection::CFormuParamOptimizeDlg::IDC_START)->setDate(c.start);
    OptimisePicker(selection::CFormuParamOptimizeDlg::IDC_END)->setDate(c.end);
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(platform::FindControlAs<CButtonEx>(optimise, 1), Qt::LeftButton);
    ASSERT_TRUE(platform::WaitUntil([&] { return !optimise->IsRunning(); }, 20000));
    std::vector<std::string> trades = c.trades;
    if (c.withoutFiles) trades.insert(trades.end(), withoutFiles.size(), "");
    EXPECT_EQ(Trades(), trades);
    const auto lacking = static_cast<size_t>(std::count(trades.begin(), trades.end(), ""));
    if (lacking == 0) {
      EXPECT_TRUE(boxes.Shown().empty());
      continue;
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    const std::string range = c.start.toString("yyyy-MM-dd").toStdString() + "至" +
                              c.end.toString("yyyy-MM-dd").toStdString();
    const std::string text = boxes.Shown()[0].text;
    EXPECT_EQ(text.rfind(std::to_string(lacking) + "只股票在" + range + "的本地日线数据不足，没有参加优化。", 0), 0u)
        << text;
    EXPECT_NE(text.find("数据下载"), std::string::npos) << text;
  }
}

}  // namespace
