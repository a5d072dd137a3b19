/*
 * Drives the dialog against the default formulas and a tech.ini in the fake frame's folder, then
 * checks the lists, the stored names and the dialog's result. Most tests write the COMMON entry
 * first, because the dialog reads it in its constructor. Questions and warnings are answered by
 * scripted message boxes. The built-in default list is shared beyond a single dialog, so the
 * fixture puts it back after each test.
 */
#include "quillon/techanalysis/ZBCommonUseOptDlg.h"

#include "platform/MessageBox.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/objects/ZBTab.h"
#include "quillon/techanalysis/CommonIndicators.h"
#include "testing/ImageProbe.h"
#include "testing/TechChartFixture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

class CommonDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(techtest::LoadDefaultFormulas(engine));
    QDir().mkpath(QString::fromStdString(frame.programFolder + "/config"));
  }
  // Accepting an empty list clears this default, which would leave later tests without the
  // built-in names.
  void TearDown() override { CommonDefault() = kBuiltinCommon; }

  // Writes the entry directly instead of through SaveCommonIndicators, so a test can store unknown
  // or repeated names.
  void WriteCommon(const std::string& text) {
    ASSERT_TRUE(
        CIniFile(TechIniPath(frame.programFolder)).WriteString(text, std::string_view(kCommonKey), kTechIniSection));
  }

  hollis::test::FakeFrame frame;
  CFormuEngine engine;
};

TEST_F(CommonDialogTest, DeletedFormulasAndDuplicatesLeaveTheList) {
  WriteCommon("MACD,GONE,MA,MACD,");
  CZBCommonUseOptDlg dialog(engine, frame.programFolder);
  // GONE has no formula and the second MACD is a repeat, so two of the four names remain, in
  // stored order.
  EXPECT_EQ(dialog.ChosenNames(), (std::vector<std::string>{"MACD", "MA"}));
  // The chosen formulas are not offered on the left; each item shows the
  // name and the description.
  const int all = dialog.AllList()->count();
  for (int row = 0; row < all; ++row) {
    const std::string text = dialog.AllList()->item(row)->text().toStdString();
    const std::string name = text.substr(0, text.find('\t'));
    EXPECT_NE(name, "MA");
    EXPECT_NE(name, "MACD");
    EXPECT_NE(text.find('\t'), std::string::npos);
  }
  dialog.OnOK();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Accepting writes the filtered list back, so GONE and the repeat are gone from the settings as
  // well.
  EXPECT_EQ(LoadCommonIndicators(frame.programFolder), (std::vector<std::string>{"MACD", "MA"}));
}

// Each list shows its items whole, the name and its description, and the
// labels above them are not cut.
TEST_F(CommonDialogTest, ListsShowTheirItemsWhole) {
  WriteCommon("MACD,EXPMA,");
  CZBCommonUseOptDlg dialog(engine, frame.programFolder);
  // The dialog must be shown first, so that the layout has given the lists and labels their real
  // widths.
  dialog.show();
  hollis::test::SaveScreenshot(dialog.grab().toImage(), "common_indicators.png");
  for (QListWidget* list : {dialog.AllList(), dialog.ChosenList()}) {
    ASSERT_GT(list->count(), 0);
    for (int row = 0; row < list->count(); ++row)
      EXPECT_LE(list->sizeHintForIndex(list->model()->index(row, 0)).width(), list->viewport()->width())
          << list->item(row)->text().toStdString();
  }
  for (const QLabel* label : dialog.findChildren<QLabel*>())
    EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
}

// The right list goes from MA to MA, first; then first, MA after MoveUp; and MA, first after
// MoveDown. The selection follows the moved item, so Remove takes out that one and the left count
// returns to its starting value.
TEST_F(CommonDialogTest, AddRemoveAndOrder) {
  WriteCommon("MA,");
  CZBCommonUseOptDlg dialog(engine, frame.programFolder);
  const int all = dialog.AllList()->count();
  dialog.AllList()->setCurrentRow(0);
  const std::string first = dialog.AllList()->item(0)->text().toStdString();
  dialog.Add();
  EXPECT_EQ(dialog.AllList()->count(), all - 1);
  ASSERT_EQ(dialog.ChosenList()->count(), 2);
  dialog.ChosenList()->setCurrentRow(1);
  dialog.MoveUp();
  EXPECT_EQ(dialog.ChosenNames().front(), first.substr(0, first.find('\t')));
  dialog.MoveDown();
  EXPECT_EQ(dialog.ChosenNames().front(), "MA");
  dialog.Remove();
  EXPECT_EQ(dialog.ChosenNames(), (std::vector<std::string>{"MA"}));
  EXPECT_EQ(dialog.AllList()->count(), all);
  dialog.AddAll();
  EXPECT_EQ(dialog.AllList()->count(), 0);
  // All the formulas on the left join MA, which was already on the right, hence one more than the
  // left list held.
  EXPECT_EQ(dialog.ChosenList()->count(), all + 1);
}

TEST_F(CommonDialogTest, AnEmptiedListStaysEmptyForLaterPanels) {
  CZBCommonUseOptDlg dialog(engine, frame.programFolder);
  // Nothing was written to COMMON here, so the chosen items come from the default list.
  ASSERT_GT(dialog.ChosenList()->count(), 0);
  dialog.RemoveAll();
  EXPECT_EQ(dialog.ChosenList()->count(), 0);
  dialog.OnOK();
  // Empty only because OnOK also cleared the default; the stored empty list alone would bring the
  // built-in names back.
  EXPECT_TRUE(LoadCommonIndicators(frame.programFolder).empty());
  techtest::DemoChart chart;
  EXPECT_EQ(chart.panel->GetTabs()->GetTabCount(), 0);
}

TEST_F(CommonDialogTest, RestoreDefaultsBringsBackTheBuiltInNames) {
  WriteCommon("KDJ,");
  CZBCommonUseOptDlg dialog(engine, frame.programFolder);
  {
    platform::ScriptedMessageBoxes script({platform::IDNO});
    dialog.RestoreDefaults();
    EXPECT_EQ(dialog.ChosenNames(), (std::vector<std::string>{"KDJ"}));
  }
  platform::ScriptedMessageBoxes script({platform::IDYES});
  dialog.RestoreDefaults();
  ASSERT_EQ(script.Shown().size(), 1u);
  EXPECT_EQ(script.Shown()[0].text, "确定恢复默认？");
  std::vector<std::string> expected;
  // Built-in names without a formula in the engine are left out, as the dialog skips them too.
  for (const std::string& name : SplitNameList(kBuiltinCommon))
    if (engine.FindFormuInfo(kFormuIndicator, name)) expected.push_back(name);
  EXPECT_EQ(dialog.ChosenNames(), expected);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(LoadCommonIndicators(frame.programFolder), expected);
}

// 确定 and 恢复默认 on a full disk: the box says so, tech.ini stays whole,
// and the dialog stays open with the list as the user left it.
TEST_F(CommonDialogTest, AListThatCannotBeWrittenIsToldAndKeepsTheDialogOpen) {
  struct Case {
    const char* what;
    int button;
    std::vector<int> answers;
  };
  // 确定 asks nothing before it saves, while 恢复默认 needs a Yes to get as far as writing.
  const Case cases[] = {
      {"确定", platform::IDOK, {}},
      {"恢复默认", CZBCommonUseOptDlg::IDC_RESTORE, {platform::IDYES}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteCommon("KDJ,MACD,");
    const std::string stored = hollis::test::ReadFile(TechIniPath(frame.programFolder));
    CZBCommonUseOptDlg dialog(engine, frame.programFolder);
    dialog.show();
    dialog.ChosenList()->setCurrentRow(0);
    dialog.Remove();
    platform::ScriptedMessageBoxes boxes(c.answers);
    {
      // The fault covers only the click, so the file can be read afterwards and the next case can
      // write its own list.
      const platform::WriteFault fault(frame.programFolder);
      QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, c.button), Qt::LeftButton);
    }
    ASSERT_FALSE(boxes.Shown().empty());
    // The last box is checked because 恢复默认 shows its question before the failure text.
    EXPECT_EQ(boxes.Shown().back().text, kCommonSaveFailedText);
    EXPECT_EQ(hollis::test::ReadFile(TechIniPath(frame.programFolder)), stored);
    EXPECT_TRUE(dialog.isVisible());
    // KDJ was removed before the click, so finding MACD alone shows that the unsaved edit survived
    // and the list was not refilled.
    EXPECT_EQ(dialog.ChosenNames(), std::vector<std::string>{"MACD"});
  }
}

}  // namespace
