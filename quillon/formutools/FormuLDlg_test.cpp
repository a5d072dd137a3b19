/*
 * Drives the formula manager and its dialogs through their widgets over a fixture store, then
 * reads the formula file again to see what reached it. The edit dialog runs modally, so a test
 * first arms WhenModal with the user's actions and then triggers the command, which blocks until
 * the dialog closes. Message boxes are scripted: answers are queued ahead and the texts shown are
 * compared afterwards. The last tests put a write fault on the formula file and check that a
 * failed save leaves its bytes as they were.
 */
#include "quillon/formutools/FormuLDlg.h"

#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/formutools/ChangeDlg.h"
#include "quillon/formutools/DlgScrollable.h"
#include "quillon/formutools/FormuToolDialogs.h"
#include "quillon/formutools/ParamOptDlg.h"
#include "testing/FormuStoreFixture.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QDir>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

using Formuate::CChangeDlg;
using Formuate::CFormuLDlg;
using formutest::FormuStoreFixture;
using formutest::WhenModal;

QLineEdit* Edit(QWidget& dialog, int id) { return platform::FindControlAs<QLineEdit>(&dialog, id); }

// The tree item of a formula; null when the tree does not show it.
QTreeWidgetItem* ItemOf(CFormuLDlg& manager, const std::string& name) {
  // The tree has two levels, groups and formulas. The search covers the current tab alone, and a
  // pointer from it lasts until the next FillTree.
  QTreeWidget* tree = manager.GetTree();
  for (int g = 0; g < tree->topLevelItemCount(); ++g) {
    QTreeWidgetItem* group = tree->topLevelItem(g);
    for (int f = 0; f < group->childCount(); ++f) {
      const Formuate::CFormu* formula = CFormuLDlg::FormulaOf(group->child(f));
      if (formula && formula->name == name) return group->child(f);
    }
  }
  return nullptr;
}

// The formula of the name as the formula file holds it, or null.
const Formuate::CFormu* InFile(const Formuate::CFormuManage& file, const std::string& name) {
  // Looks among the indicators, type 1, which is the type of the manager's first tab.
  return file.Find(1, name);
}

class FormuManagerTest : public ::testing::Test {
 protected:
  // A store that failed to load would make the later checks fail for the wrong reason, so the test
  // stops here.
  void SetUp() override { ASSERT_TRUE(store.loaded); }
  // Runs the edit dialog of "修改" on the formula, acting on it with act.
  template <typename Act>
  void Modify(const std::string& name, Act act) {
    QTreeWidgetItem* item = ItemOf(manager, name);
    ASSERT_NE(item, nullptr) << name;
    manager.GetTree()->setCurrentItem(item);
    // The action has to be armed before OnModify, which doesn't return until the dialog is closed.
    // An action that leaves the dialog open would hang the test.
    WhenModal<CChangeDlg>(act);
    manager.OnModify();
  }

  // The order of these two members matters: the manager keeps a reference to the store's engine,
  // so the store is built first and destroyed last.
  FormuStoreFixture store;
  CFormuLDlg manager{store.engine};
};

TEST_F(FormuManagerTest, NewTestedModifiedRenamedAndDeletedFormulaReachesTheFile) {
  platform::ScriptedMessageBoxes boxes;
  // "新建" in the first group of the indicators.
  ASSERT_EQ(manager.GetTabs()->count(), 4);
  ASSERT_GT(manager.GetTree()->topLevelItemCount(), 0);
  manager.GetTree()->setCurrentItem(manager.GetTree()->topLevelItem(0));
  std::string failure, selected;
  WhenModal<CChangeDlg>([&](CChangeDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "添加指标公式----公式编辑");
    Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("MYIND"));
    // FOO is no known name, so the test of the formula must fail; the message and the marked text
    // are kept for the checks after the dialog has closed.
    dialog.GetSourceEdit()->setPlainText(QStringLiteral("A=CLOSE+FOO;"));
    dialog.OnTestFormula();
    failure = dialog.GetResultLine()->text().toStdString();
    selected = dialog.GetSourceEdit()->textCursor().selectedText().toStdString();
    dialog.GetSourceEdit()->setPlainText(QStringLiteral("A=CLOSE;"));
    platform::FindControlAs<QPushButton>(&dialog, CChangeDlg::IDC_TEST)->click();
    EXPECT_EQ(dialog.GetResultLine()->text().toStdString(), "测试通过");
    dialog.accept();
  });
  manager.OnNew();
  EXPECT_EQ(failure, "未知的变量名或函数名");
  // The failed test marks a single character of the source, not the whole word FOO.
  EXPECT_EQ(selected.size(), 1u);
  // The file is read anew for these checks, so they see what was saved and not the manager's store
  // in memory.
  ASSERT_NE(InFile(*store.ReadFile(), "MYIND"), nullptr);
  // The number of the group that was selected when New was pressed, put in by InsertFormu.
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND")->group, 1);
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND")->flag, 1);
  ASSERT_NE(ItemOf(manager, "MYIND"), nullptr);

  Modify("MYIND", [](CChangeDlg& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "修改指标公式----公式编辑");
    dialog.GetSourceEdit()->setPlainText(QStringLiteral("A=CLOSE*2;"));
    dialog.accept();
  });
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND")->source, "A=CLOSE*2;");

  Modify("MYIND", [](CChangeDlg& dialog) {
    Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("MYIND2"));
    dialog.accept();
  });
  // A rename replaces the stored formula: the old name is gone from the file, and source and group
  // go with the new one.
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND"), nullptr);
  ASSERT_NE(InFile(*store.ReadFile(), "MYIND2"), nullptr);
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND2")->source, "A=CLOSE*2;");
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND2")->group, 1);

  QTreeWidgetItem* item = ItemOf(manager, "MYIND2");
  ASSERT_NE(item, nullptr);
  // Taken before the deletion, which frees the item. The group item survives it, as OnDelete
  // doesn't rebuild the tree, so the pointer can still be compared at the end.
  QTreeWidgetItem* group = item->parent();
  manager.GetTree()->setCurrentItem(item);
  boxes.Answer(platform::IDOK);
  manager.OnDelete();
  EXPECT_EQ(boxes.Shown().back().text, "确认执行删除操作么？");
  EXPECT_EQ(InFile(*store.ReadFile(), "MYIND2"), nullptr);
  EXPECT_EQ(store.engine.FindFormu(1, "MYIND2"), nullptr);
  EXPECT_EQ(ItemOf(manager, "MYIND2"), nullptr);
  EXPECT_EQ(manager.GetTree()->currentItem(), group);
}

TEST_F(FormuManagerTest, RenameOntoAnotherNameAsksFirstAndCancelLosesNothing) {
  const std::string macdSource = store.engine.FindFormu(1, "MACD")->source;
  const std::string maSource = store.engine.FindFormu(1, "MA")->source;
  // Cancel has to come first: it leaves both formulas in place for the second round, while OK
  // removes MA.
  for (const int answer : {platform::IDCANCEL, platform::IDOK}) {
    platform::ScriptedMessageBoxes boxes({answer});
    bool stayedOpen = false;
    Modify("MA", [&](CChangeDlg& dialog) {
      Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("MACD"));
      dialog.accept();
      // accept() closes the dialog only when the name question was answered with OK, so its
      // visibility tells which way it went.
      stayedOpen = dialog.isVisible();
      // Without this the modal loop of the cancelled round would not end and OnModify would not
      // return.
      if (stayedOpen) dialog.reject();
    });
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, Formuate::CFormuManage::kOverwriteQuestion);
    const auto file = store.ReadFile();
    if (answer == platform::IDCANCEL) {
      EXPECT_TRUE(stayedOpen);
      ASSERT_NE(InFile(*file, "MA"), nullptr);
      ASSERT_NE(InFile(*file, "MACD"), nullptr);
      EXPECT_EQ(store.engine.FindFormu(1, "MACD")->source, macdSource);
      EXPECT_NE(ItemOf(manager, "MA"), nullptr);
    } else {
      EXPECT_FALSE(stayedOpen);
      EXPECT_EQ(InFile(*file, "MA"), nullptr);
      ASSERT_NE(InFile(*file, "MACD"), nullptr);
      // The overwritten MACD now holds what was MA: its source and its group.
      EXPECT_EQ(InFile(*file, "MACD")->source, maSource);
      EXPECT_EQ(InFile(*file, "MACD")->group, 6);  // MA's group
    }
  }
}

TEST_F(FormuManagerTest, ButtonsNeedTheirSelectionAndRestoreKeepsTheNewFile) {
  platform::ScriptedMessageBoxes boxes;
  // A group item is selected, so Modify and Delete find no formula. New would accept a group,
  // which is why the selection is cleared before it is tried. None of the three opens an edit
  // dialog, so no WhenModal is armed.
  manager.GetTree()->setCurrentItem(manager.GetTree()->topLevelItem(0));
  manager.OnModify();
  manager.OnDelete();
  manager.GetTree()->setCurrentItem(nullptr);
  manager.OnNew();
  ASSERT_EQ(boxes.Shown().size(), 3u);
  EXPECT_EQ(boxes.Shown()[0].text, "请选择公式!\n");
  EXPECT_EQ(boxes.Shown()[1].text, "请选择公式!\n");
  EXPECT_EQ(boxes.Shown()[2].text, "请选择公式组!\n");

  // "新建" on a formula makes the new one in that formula's group.
  manager.GetTree()->setCurrentItem(ItemOf(manager, "MA"));
  WhenModal<CChangeDlg>([](CChangeDlg& dialog) {
    Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("MINE"));
    dialog.GetSourceEdit()->setPlainText(QStringLiteral("A=OPEN;"));
    dialog.accept();
  });
  manager.OnNew();
  ASSERT_NE(store.engine.FindFormu(1, "MINE"), nullptr);
  EXPECT_EQ(store.engine.FindFormu(1, "MINE")->group, 6);

  // After "恢复默认" the file is the default one and stays so: the
  // formulas in memory are not written over it.
  boxes.Answer(platform::IDOK);
  manager.OnRestoreDefault();
  EXPECT_EQ(boxes.Shown().back().text, "恢复完成!重新启动程序生效");
  EXPECT_EQ(InFile(*store.ReadFile(), "MINE"), nullptr);
  // The restore touches the file alone: MINE is gone from it but still in memory until a restart.
  EXPECT_NE(store.engine.FindFormu(1, "MINE"), nullptr);
  EXPECT_TRUE(store.engine.GetFormuManage().SaveFile());  // restored: nothing is written
  EXPECT_EQ(InFile(*store.ReadFile(), "MINE"), nullptr);
}

// When the default file cannot be written the user is told, and the
// formulas in memory are still the ones saved.
TEST_F(FormuManagerTest, ARestoreThatCannotWriteSaysSoAndRestoresNothing) {
  platform::ScriptedMessageBoxes boxes;
  // Without its folder the default file cannot be written, which makes ExtractDefaultFormuFile
  // fail after the question was answered with OK.
  platform::RemoveFolder(platform::ProgramFolder() + "/config");
  boxes.Answer(platform::IDOK);
  manager.OnRestoreDefault();
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, CFormuLDlg::kRestoreFailed);
  // Were the store marked as restored here, later saves would write nothing and the user's
  // formulas would be lost at exit.
  EXPECT_FALSE(store.engine.GetFormuManage().IsRestored());
}

TEST(FormuEdit, AFailedPageCheckKeepsThePageAndItsInput) {
  FormuStoreFixture store;
  platform::ScriptedMessageBoxes boxes;
  // Mode 1 creates an indicator. The dialog gets no list owner and no formula, and is used without
  // exec, so its pages can be tried directly.
  CChangeDlg dialog(store.engine, 1, nullptr, nullptr);
  Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("X"));
  QLineEdit* firstName = Edit(dialog, CChangeDlg::kRowIds[0][0]);
  firstName->setText(QStringLiteral("1N"));
  auto* tabs = platform::FindControlAs<QTabBar>(&dialog, CChangeDlg::IDC_PAGES);
  // The signal is emitted by hand, so the tab bar does not move by itself and its index shows what
  // the dialog decided.
  emit tabs->tabBarClicked(1);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "参数1的第一个字符必须为字母");
  EXPECT_EQ(dialog.GetPage(), 0);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(firstName->text().toStdString(), "1N");

  // Both pages show their rows in the same edits. Leaving page 0 puts "N" into the form and shows
  // the empty first row of page 1; going back brings "N" into the edit again.
  firstName->setText(QStringLiteral("N"));
  emit tabs->tabBarClicked(1);
  EXPECT_EQ(dialog.GetPage(), 1);
  EXPECT_TRUE(firstName->text().isEmpty());
  emit tabs->tabBarClicked(0);
  EXPECT_EQ(firstName->text().toStdString(), "N");
  EXPECT_EQ(dialog.GetForm().rows[0].name, "N");
}

TEST(FormuEdit, FromAChartAnEditReplacesTheFormulaItWasOpenedFor) {
  FormuStoreFixture store;
  formutools::CFormuToolDialogs dialogs;
  store.engine.SetDialogs(&dialogs);
  // Unchanged: OK compiles and stores nothing.
  const uint64_t revision = store.engine.GetFormuManage().GetRevision();
  WhenModal<CChangeDlg>([](CChangeDlg& dialog) { dialog.accept(); });
  EXPECT_TRUE(store.engine.EditFormu(1, "MA"));
  EXPECT_EQ(store.engine.GetFormuManage().GetRevision(), revision);

  WhenModal<CChangeDlg>([](CChangeDlg& dialog) {
    Edit(dialog, CChangeDlg::IDC_NAME)->setText(QStringLiteral("MYMA"));
    dialog.accept();
  });
  // Here the engine opens the dialog with no manager behind it. The renamed formula still takes
  // MA's place and keeps its group, 6, and does not stand beside it.
  EXPECT_TRUE(store.engine.EditFormu(1, "MA"));
  EXPECT_EQ(store.engine.FindFormu(1, "MA"), nullptr);
  ASSERT_NE(store.engine.FindFormu(1, "MYMA"), nullptr);
  EXPECT_EQ(store.engine.FindFormu(1, "MYMA")->group, 6);
  EXPECT_NE(InFile(*store.ReadFile(), "MYMA"), nullptr);
  EXPECT_FALSE(store.engine.EditFormu(1, "MA"));  // no such formula: no dialog
}

TEST(FormuEditScreenshot, ShowsTheIndicatorAndItsTestResult) {
  FormuStoreFixture store;
  // Mode 5 is type 1 plus 4: it modifies an indicator, here KD with its stored settings.
  CChangeDlg dialog(store.engine, 5, nullptr, store.engine.FindFormu(1, "KD"));
  dialog.GetSourceEdit()->setPlainText(QStringLiteral("K=CLOSE+BAD;"));
  dialog.OnTestFormula();
  dialog.resize(640, 480);
  dialog.show();
  const QImage image = dialog.grab().toImage();
  // QImage::save doesn't create folders, so the path is made first.
  QDir().mkpath(QStringLiteral(HOLLIS_SCREENSHOT_DIR));
  image.save(QStringLiteral(HOLLIS_SCREENSHOT_DIR "/formula_edit.png"));
  // Changing the source leaves the other fields as KD has them: the axis values are shown joined
  // by semicolons.
  EXPECT_EQ(Edit(dialog, CChangeDlg::IDC_AXIS_TEXT)->text().toStdString(), "0;20;50;80;100");
  // The result line: the error in red on grey.
  const QLabel* result = dialog.GetResultLine();
  EXPECT_EQ(result->text().toStdString(), "未知的变量名或函数名");
  const QPoint corner = result->mapTo(&dialog, QPoint(1, 1));
  // The point lies one pixel inside the label's corner, where its background shows. The grabbed
  // image is in device pixels, so the position is scaled: at a ratio of 2, (30, 40) is read at
  // (60, 80).
  EXPECT_EQ(image.pixelColor(corner * image.devicePixelRatio()), QColor(192, 192, 192));
}

}  // namespace

namespace {

// Finds a button by its shown text, for those the tests reach without a control id. Null when no
// button has exactly this text, so the caller must check.
QPushButton* ButtonOf(QWidget& dialog, const char* text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QString::fromUtf8(text)) return button;
  return nullptr;
}

// The files of the config folder: a write that failed leaves no temporary.
std::vector<std::string> ConfigFiles() { return hollis::test::FolderEntries(platform::ProgramFolder() + "/config"); }

// One way a formula dialog saves: `run` opens it from the manager, makes
// the user's edits and hands `atSave` the dialog and its save button;
// `saved` tells whether the formula file holds the edits.
struct SaveRoad {
  const char* name;
  // `run` must not return before `atSave` has been called: what it reports is checked right after.
  std::function<void(FormuStoreFixture&, CFormuLDlg&, const std::function<void(QWidget&, QPushButton*)>& atSave)> run;
  std::function<bool(const Formuate::CFormuManage& file)> saved;
};

}  // namespace

// With the disk full, each dialog that saves a formula says so, stays open
// with the user's edits and leaves the formula file whole; once there is
// room again the same button saves those edits.
TEST(FormuSave, AFormulaThatCannotBeSavedIsNamedAndKeptInItsDialog) {
  // Makes a function that only arms the edits; the caller then clicks the button that opens the
  // dialog. The inner action copies `atSave`, since it runs later, inside the dialog's loop, when
  // the arming call has already returned.
  const auto edit = [](const char* name, const char* source) {
    return [name, source](const std::function<void(QWidget&, QPushButton*)>& atSave) {
      WhenModal<CChangeDlg>([atSave, name, source](CChangeDlg& dialog) {
        Edit(dialog, CChangeDlg::IDC_NAME)->setText(QString::fromUtf8(name));
        dialog.GetSourceEdit()->setPlainText(QString::fromUtf8(source));
        atSave(dialog, ButtonOf(dialog, "确认"));
      });
    };
  };
  const auto newRun = edit("MYIND", "A=CLOSE;");
  const auto modifyRun = edit("MA", "A=OPEN;");
  const SaveRoad roads[] = {
      {"新建",
       [&](FormuStoreFixture&, CFormuLDlg& manager, const auto& atSave) {
         manager.GetTree()->setCurrentItem(manager.GetTree()->topLevelItem(0));
         newRun(atSave);
         // This click returns when the edit dialog has closed, so the whole of `atSave` runs
         // inside it.
         QTest::mouseClick(platform::FindControlAs<QPushButton>(&manager, CFormuLDlg::IDC_NEW), Qt::LeftButton);
       },
       [](const auto& file) { return file.Find(1, "MYIND") && file.Find(1, "MYIND")->source == "A=CLOSE;"; }},
      {"修改",
       [&](FormuStoreFixture&, CFormuLDlg& manager, const auto& atSave) {
         manager.GetTree()->setCurrentItem(ItemOf(manager, "MA"));
         modifyRun(atSave);
         QTest::mouseClick(platform::FindControlAs<QPushButton>(&manager, CFormuLDlg::IDC_MODIFY), Qt::LeftButton);
       },
       [](const auto& file) { return file.Find(1, "MA") && file.Find(1, "MA")->source == "A=OPEN;"; }},
      {"保存参数",
       [](FormuStoreFixture& store, CFormuLDlg&, const auto& atSave) {
         // This dialog is shown without exec, so no WhenModal is needed and `atSave` is called
         // directly while the dialog is alive on the stack.
         Formuate::CParamOptDlg dialog(store.engine, "MACD");
         dialog.show();
         QLineEdit* value = platform::FindControlAs<QLineEdit>(&dialog, Formuate::CDlgScrollable::IDC_FIRST_EDIT + 1);
         // With the old value selected, typing 7 replaces it; otherwise the digit would be added
         // to what is there.
         value->selectAll();
         QTest::keyClicks(value, QStringLiteral("7"));
         atSave(dialog, ButtonOf(dialog, "保存参数"));
       },
       [](const auto& file) { return file.Find(1, "MACD")->params[0]->defaultValue == 7; }},
  };
  for (const SaveRoad& road : roads) {
    SCOPED_TRACE(road.name);
    // A fresh store and manager for each way of saving, so that no road sees what the one before
    // it saved.
    FormuStoreFixture store;
    CFormuLDlg manager{store.engine};
    manager.show();
    const std::string before = hollis::test::ReadFile(Formuate::CFormuManage::FilePath());
    const std::vector<std::string> files = ConfigFiles();
    platform::ScriptedMessageBoxes boxes;
    // `reached` shows that the dialog really opened. Without it a road that did nothing would skip
    // the checks inside the lambda, as an ASSERT there leaves only the lambda.
    bool stayedOpen = false, reached = false;
    road.run(store, manager, [&](QWidget& dialog, QPushButton* save) {
      reached = true;
      ASSERT_NE(save, nullptr);
      {
        // The fault lasts until the closing brace, so it meets the first click alone and the
        // second click finds the file writable.
        const platform::WriteFault full(Formuate::CFormuManage::FilePath());
        QTest::mouseClick(save, Qt::LeftButton);
      }
      stayedOpen = dialog.isVisible();
      // Three views of the same failure: the file's bytes are unchanged, no further file lies
      // beside it, and the edits are not in it when it is loaded.
      EXPECT_EQ(hollis::test::ReadFile(Formuate::CFormuManage::FilePath()), before);
      EXPECT_EQ(ConfigFiles(), files);
      EXPECT_FALSE(road.saved(*FormuStoreFixture::ReadFile()));
      // The edits are not entered again: the retry saves what the dialog kept, and its success
      // closes the dialog.
      QTest::mouseClick(save, Qt::LeftButton);
      EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(reached);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Shown().size(), 1u);  // no question on the second try
    // The one message comes from the first click. For the modified formula this also means that
    // the second try does not take its own name for one already in use.
    EXPECT_EQ(boxes.Shown()[0].text, Formuate::CFormuManage::kSaveFailed);
    EXPECT_TRUE(road.saved(*FormuStoreFixture::ReadFile()));
  }
}

// A deletion the file cannot take is named; the file still holds the
// formula and nothing is left beside it.
TEST_F(FormuManagerTest, ADeletionThatCannotBeSavedIsNamedAndTheFileKeepsTheFormula) {
  manager.show();
  const std::string before = hollis::test::ReadFile(Formuate::CFormuManage::FilePath());
  const std::vector<std::string> files = ConfigFiles();
  manager.GetTree()->setCurrentItem(ItemOf(manager, "MA"));
  // One answer is queued, for the question; the message about the failed save comes after it.
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  {
    const platform::WriteFault full(Formuate::CFormuManage::FilePath());
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&manager, CFormuLDlg::IDC_DELETE), Qt::LeftButton);
  }
  // The order follows OnDelete: it asks, removes the formula from the store, and only then tries
  // to write the file.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "确认执行删除操作么？");
  EXPECT_EQ(boxes.Shown()[1].text, Formuate::CFormuManage::kSaveFailed);
  // The comparison is of the file's raw bytes, so a partly written file would show as well.
  EXPECT_EQ(hollis::test::ReadFile(Formuate::CFormuManage::FilePath()), before);
  EXPECT_EQ(ConfigFiles(), files);
}
