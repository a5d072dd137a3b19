// The user-stock dialog's flows with scripted answers: the first class
// made by Add, unsaved changes when the class changes, names refused and
// accepted, code order, back-up and restore, and the import of an older
// edition's list into a class that exists.
#include "quillon/monitor/StockListDlg.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/SaveFileDialog.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/uikit/DragListBoxEx.h"
#include "testing/DemoShares.h"
#include "testing/SaveDialogAnswer.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

namespace {

using monitor::CStockListDlg;
using monitor::StockPicker;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// The dialog with the user's names and file choices given by the test.
class ScriptedListDlg : public CStockListDlg {
 public:
  using CStockListDlg::CStockListDlg;

  std::deque<std::string> names;  // each question takes the next; none left: cancelled
  std::vector<std::string> asked;  // "label|proposed text" of each question
  std::string path;                // the file chosen in the file dialogs; empty: cancelled

 protected:
  bool AskName(const std::string&, const std::string& label, const std::string& proposed, std::string& name) override {
    // Recorded before the check for answers, so a cancelled question shows up in asked as well.
    asked.push_back(label + "|" + proposed);
    if (names.empty()) return false;
    name = names.front();
    names.pop_front();
    return true;
  }
  bool AskIniPath(bool, std::string& chosen) override { return !(chosen = path).empty(); }
};

struct DialogContext : hollis::test::DemoShares {
  // Writes a class straight to the list file, so it has to be called before the dialog is built
  // and reads that file; the order of the calls is the order in the combo. The numbers are indexes
  // into shares. A failed ASSERT leaves only this helper, not the test.
  void WriteClass(const std::string& name, const std::vector<int>& stocks) {
    monitor::UserStockClasses classes(131, directory, folder);
    ASSERT_TRUE(classes.Open());
    ASSERT_TRUE(classes.CreateClass(name));
    std::vector<StockEntry31> list;
    for (int i : stocks) list.push_back(shares[static_cast<size_t>(i)]);
    ASSERT_TRUE(classes.SaveClass(list));
  }
  std::vector<std::string> Entries(const std::string& name) {
    // A list of its own is opened on each call, so the result is what the file holds and not what
    // the dialog shows.
    CUserStocks list(folder, directory);
    EXPECT_TRUE(list.Open(kUserListUserBlocks));
    list.LoadSection(name);
    return list.GetEntries();
  }
  std::string Entry(int i) const { return UserListEntry(shares[static_cast<size_t>(i)]); }
  // Chooses the code row of the stock in the picker's list.
  void ChooseRow(CStockListDlg& dialog, int i) const {
    const StockEntry31& stock = shares[static_cast<size_t>(i)];
    const std::vector<std::string>& rows = dialog.GetPicker().GetRows();
    // The six code characters are taken by length, so no terminator is relied on. The row text
    // must match exactly, and the assertion keeps a missing row from becoming an index past the
    // end.
    const auto row = std::find(rows.begin(), rows.end(), StockPicker::RowText(std::string(stock.key.code, 6), stock));
    ASSERT_NE(row, rows.end());
    dialog.GetStockList()->setCurrentRow(static_cast<int>(row - rows.begin()));
  }
};

std::vector<std::string> Texts(const platform::ScriptedMessageBoxes& boxes) {
  std::vector<std::string> texts;
  for (const platform::MessageBoxRequest& box : boxes.Shown()) texts.push_back(box.text);
  return texts;
}

TEST(StockListDlg, AddOnAnEmptyFileMakesTheFirstClassAndSaveWritesIt) {
  DialogContext c;
  ScriptedListDlg dialog(131, c.directory, c.folder);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "自选股设置");
  EXPECT_EQ(dialog.GetClassCombo()->count(), 0);
  // The code typed finds its row; Enter adds it and empties the box.
  dialog.show();
  QTest::keyClicks(dialog.GetInput(), QString::fromStdString(std::string(c.shares[2].key.code, 6)));
  // Enter runs BeforeAdding first, which makes 自选股1 as the combo is empty; then the stock is added
  // and Save goes on.
  QTest::keyClick(dialog.GetInput(), Qt::Key_Return);
  EXPECT_TRUE(dialog.GetInput()->text().isEmpty());
  ASSERT_EQ(dialog.GetClassCombo()->count(), 1);
  EXPECT_EQ(dialog.GetClassCombo()->currentText().toStdString(), "自选股1");
  EXPECT_EQ(dialog.GetChosenList()->count(), 1);
  EXPECT_TRUE(dialog.GetSaveButton()->isEnabled());
  EXPECT_TRUE(c.Entries("自选股1").empty()) << "not written before Save";

  // Exit offers the save: Cancel stays, Yes writes the class and ends.
  platform::ScriptedMessageBoxes boxes({platform::IDCANCEL, IDYES});
  // The first answer, Cancel, must leave the window, the chosen stock and the file untouched; the
  // second call gets the Yes.
  dialog.OnCancel();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.GetChosenList()->count(), 1);
  EXPECT_TRUE(c.Entries("自选股1").empty());
  dialog.OnCancel();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"是否保存数据?", "是否保存数据?"}));
  EXPECT_EQ(c.Entries("自选股1"), std::vector<std::string>{c.Entry(2)});
  EXPECT_EQ(dialog.m_changed, 1);
}

TEST(StockListDlg, ChangingClassOffersToSaveIntoTheClassShownAndDropsStocksThatLeft) {
  DialogContext c;
  c.WriteClass("甲", {0, 1});
  c.WriteClass("乙", {2});
  ScriptedListDlg dialog(131, c.directory, c.folder);
  ASSERT_EQ(dialog.GetChosenList()->count(), 2);

  const auto Switch = [&](int index, int answer) {
    platform::ScriptedMessageBoxes boxes({answer});
    // setCurrentIndex does not emit activated, so LoadClass is called as the user's choice would
    // call it. The script is new on each call, so the boxes counted belong to this one switch.
    dialog.GetClassCombo()->setCurrentIndex(index);
    dialog.LoadClass();
    return boxes.Shown().size();
  };
  c.ChooseRow(dialog, 3);
  dialog.OnAdd();
  // The No drops share 3: the file keeps 0 and 1, and the chosen list then holds the single stock
  // of 乙.
  EXPECT_EQ(Switch(1, IDNO), 1u);
  EXPECT_EQ(c.Entries("甲"), (std::vector<std::string>{c.Entry(0), c.Entry(1)})) << "No discards";
  EXPECT_EQ(dialog.GetChosenList()->count(), 1);
  EXPECT_EQ(Switch(0, IDNO), 0u) << "nothing unsaved: no question";

  c.ChooseRow(dialog, 3);
  dialog.OnAdd();
  EXPECT_EQ(Switch(1, IDYES), 1u);
  EXPECT_EQ(c.Entries("甲"), (std::vector<std::string>{c.Entry(0), c.Entry(1), c.Entry(3)}));
  EXPECT_EQ(c.Entries("乙"), std::vector<std::string>{c.Entry(2)});

  // A stock that has left the directory is dropped when the class is saved.
  Switch(0, IDNO);
  // Taken out after the class was loaded, so its line is still in the chosen list and only the
  // lookup in OnSave can drop it; 0, 1, 3 becomes 0, 3.
  ASSERT_TRUE(c.directory.GetStockTable(0, c.first.key.classCode)->RemoveStock(c.shares[1].key));
  dialog.OnSave();
  EXPECT_EQ(c.Entries("甲"), (std::vector<std::string>{c.Entry(0), c.Entry(3)}));
}

// The shown class's edits saved while the disk is full, by 保存, by the
// question when another class is chosen, and by the question on leaving:
// the box says so, the file stays whole, and the dialog stays on the class
// with the edits and Save enabled.
TEST(StockListDlg, ASaveThatCannotBeWrittenIsToldAndKeepsTheEdits) {
  // answers holds one entry for each box expected: the button needs only an OK for the failure,
  // the other two first a Yes to the save question.
  struct Case {
    const char* what;
    std::vector<int> answers;
    std::function<void(ScriptedListDlg&)> act;
  };
  const Case cases[] = {
      {"保存", {IDOK},
       [](ScriptedListDlg& dialog) { QTest::mouseClick(dialog.GetSaveButton(), Qt::LeftButton); }},
      {"another class", {IDYES, IDOK},
       [](ScriptedListDlg& dialog) { QTest::keyClick(dialog.GetClassCombo(), Qt::Key_Down); }},
      {"leaving", {IDYES, IDOK}, [](ScriptedListDlg& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogContext context;
    context.WriteClass("甲", {0, 1});
    context.WriteClass("乙", {2});
    // The raw bytes are compared afterwards, so a half-written file would show even if its entries
    // could still be read.
    const std::string stored = hollis::test::ReadFile(monitor::UserStockFilePath(context.folder));
    ScriptedListDlg dialog(131, context.directory, context.folder);
    dialog.show();
    context.ChooseRow(dialog, 3);
    QTest::keyClick(&dialog, Qt::Key_Return);
    ASSERT_EQ(dialog.GetChosenList()->count(), 3);
    platform::ScriptedMessageBoxes boxes(c.answers);
    {
      // The inner block limits the fault to the action, so it is over before the checks read the
      // file.
      const platform::WriteFault fault(context.folder);
      c.act(dialog);
    }
    const std::vector<std::string> texts = Texts(boxes);
    // Searched for rather than compared at one place, since the save question comes before it in
    // two cases.
    EXPECT_NE(std::find(texts.begin(), texts.end(), CUserStocks::kSaveFailedText), texts.end());
    EXPECT_EQ(hollis::test::ReadFile(monitor::UserStockFilePath(context.folder)), stored);
    EXPECT_TRUE(dialog.isVisible());
    // In the Down key case the combo had moved to 1, and LoadClass has to put it back to 0.
    EXPECT_EQ(dialog.GetClassCombo()->currentIndex(), 0);
    EXPECT_EQ(dialog.GetChosenList()->count(), 3);
    EXPECT_TRUE(dialog.GetSaveButton()->isEnabled());
  }
}

TEST(StockListDlg, ClassNamesAreCheckedForNewAndRenamedClasses) {
  DialogContext c;
  c.WriteClass("甲", {0});
  ScriptedListDlg dialog(131, c.directory, c.folder);
  platform::ScriptedMessageBoxes boxes({IDOK});

  // One name for each call, in order. A dash is allowed for a new class, so only the third gets
  // through and becomes current.
  dialog.names = {"甲", "x]y", "组-乙"};
  dialog.OnNewClass();  // exists
  dialog.OnNewClass();  // would break the file
  dialog.OnNewClass();  // a grouped class
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"甲已经存在", "不能存在字符: ]"}));
  EXPECT_EQ(dialog.GetClassCombo()->currentText().toStdString(), "组-乙");
  const std::vector<std::string> paths = dialog.GetPicker().CategoryPaths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), "自选板块/组/乙"), paths.end()) << "shown as a group in the tree";

  dialog.GetClassCombo()->setCurrentIndex(0);
  dialog.LoadClass();
  // Renaming refuses the dash in a-b. 组-乙 also has one, but the check for existing names runs
  // first, so its message appears; only 丙 is taken.
  dialog.names = {"a-b", "组-乙", "丙"};
  dialog.OnRenameClass();
  dialog.OnRenameClass();
  dialog.OnRenameClass();
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"甲已经存在", "不能存在字符: ]", "不能存在字符: -", "组-乙已经存在"}));
  EXPECT_EQ(dialog.asked.back(), "自选股更名为:|");
  EXPECT_EQ(dialog.GetClassCombo()->currentText().toStdString(), "丙");
  EXPECT_EQ(c.Entries("丙"), std::vector<std::string>{c.Entry(0)});

  // Delete asks first; the classes are read again.
  dialog.OnDeleteClass();
  EXPECT_EQ(Texts(boxes).back(), "确定删除此类股票?");
  // 丙 had moved to the end and was current, so deleting it leaves 组-乙 alone.
  ASSERT_EQ(dialog.GetClassCombo()->count(), 1);
  EXPECT_EQ(dialog.GetClassCombo()->currentText().toStdString(), "组-乙");
  EXPECT_EQ(dialog.m_changed, 1);
}

TEST(StockListDlg, CodeOrderAskedSortsEveryClassAndIsStoredEitherWay) {
  DialogContext c;
  // Both classes are stored out of code order, so that a sort is visible in each.
  c.WriteClass("甲", {2, 0});
  c.WriteClass("乙", {3, 1});
  ScriptedListDlg dialog(131, c.directory, c.folder);
  auto* check = qobject_cast<QCheckBox*>(platform::FindControl(&dialog, CStockListDlg::IDC_CODE_ORDER));
  ASSERT_NE(check, nullptr);
  // isHidden is used because isVisible would be false for a child of a dialog that has not been
  // shown.
  EXPECT_FALSE(check->isHidden());

  {
    // This script ends with the block, so that the No is gone before the Yes below is set up.
    platform::ScriptedMessageBoxes boxes({IDNO});
    check->setChecked(true);
    dialog.OnCodeOrder();
  }
  EXPECT_FALSE(check->isChecked());
  EXPECT_EQ(CConfigIni(c.folder).GetUserStockCodeSort(), 0);
  EXPECT_EQ(c.Entries("乙"), (std::vector<std::string>{c.Entry(3), c.Entry(1)}));

  platform::ScriptedMessageBoxes boxes({IDYES});
  check->setChecked(true);
  dialog.OnCodeOrder();
  EXPECT_EQ(CConfigIni(c.folder).GetUserStockCodeSort(), 1);
  // 乙 is not the class on screen, so its turn from 3, 1 to 1, 3 shows that the sort reaches beyond
  // the shown class.
  EXPECT_EQ(c.Entries("乙"), (std::vector<std::string>{c.Entry(1), c.Entry(3)}));
  EXPECT_EQ(dialog.GetChosenList()->item(0)->text().toStdString(), StockPicker::ChosenLine(c.shares[0]));
  EXPECT_FALSE(platform::FindControl(&dialog, CStockListDlg::IDC_UP)->isEnabled());
  c.ChooseRow(dialog, 1);
  dialog.OnAdd();
  // The chosen list held 0 and 2, so share 1 has to land between them, at index 1.
  EXPECT_EQ(dialog.GetPicker().GetChosen()[1], StockPicker::ChosenLine(c.shares[1])) << "additions stay sorted";

  // A second dialog starts in code order.
  ScriptedListDlg again(131, c.directory, c.folder);
  EXPECT_EQ(again.GetPicker().GetCodeOrder(), true);
}

TEST(StockListDlg, BackupAndRestoreReportTheirOutcome) {
  DialogContext c;
  c.WriteClass("甲", {0});
  ScriptedListDlg dialog(130, c.directory, c.folder);
  EXPECT_EQ(dialog.windowTitle().toStdString(), "板块股设置");
  platform::ScriptedMessageBoxes boxes;
  const std::string chosen = hollis::test::MakeTempDir("chosen") + "/备份.ini";
  dialog.path = chosen;
  dialog.OnBackup();
  dialog.OnRestore();
  // The length is given because the text would otherwise end at its first zero byte. This
  // overwrites the good back-up with two zero bytes, which the restore has to refuse while leaving
  // the stock file as it was.
  hollis::test::WriteFile(chosen, std::string("\0\0", 2));
  dialog.OnRestore();
  EXPECT_EQ(Texts(boxes), (std::vector<std::string>{"自选股信息备份成功!", "自选股信息恢复成功!请重新运行程序!",
                                                    "自选股信息恢复失败!"}));
  EXPECT_EQ(c.Entries("甲"), std::vector<std::string>{c.Entry(0)});
}

// 备份 with ".ini" typed into the save dialog: the name names no file, so
// one box says so, nothing is written and no back-up is reported.
TEST(StockListDlg, ABackupNamedOnlyByItsExtensionIsRefused) {
  DialogContext c;
  c.WriteClass("甲", {0});
  // The dialog itself, not the scripted one, since the refusal sits behind the real AskIniPath.
  CStockListDlg dialog(131, c.directory, c.folder);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  platform::ScriptedMessageBoxes boxes;
  const std::string folder = hollis::test::MakeTempDir("backupname");
  // Has to exist before the click, because the click runs OnBackup, which waits for the file
  // dialog to end.
  hollis::test::SaveDialogAnswer answer(folder + "/.ini");
  QTest::mouseClick(platform::FindControl(&dialog, CStockListDlg::IDC_BACKUP), Qt::LeftButton);
  // Without this, a file dialog that did not open would still pass the last check, as the folder
  // would be empty anyway.
  ASSERT_TRUE(answer.answered);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{platform::kNoFileNameText});
  EXPECT_TRUE(hollis::test::FolderEntries(folder).empty());
}

TEST(StockListDlg, ProfessionalListImportsIntoAnExistingClassAfterYes) {
  DialogContext c;
  c.WriteClass("我的", {0});
  const std::string old = hollis::test::MakeTempDir("old");
  std::filesystem::create_directories(old + "/ini");
  const std::string code0(c.shares[0].key.code, 6), code3(c.shares[3].key.code, 6);
  // Three entries, one for each outcome: code0 with a market prefix is already in the class, code3
  // without one is new, and 999999 cannot be converted. The text is turned to the ANSI code page
  // before it is written.
  hollis::test::WriteFile(old + "/ini/Blocks.Ini",
                          platform::Utf8ToAnsi("[板块基本信息]\n自选=我的,关注\n我的=SH" + code0 + "," + code3 +
                                               ",999999\n关注=" + code3 + "\n"));
  ScriptedListDlg dialog(131, c.directory, c.folder);
  platform::ScriptedMessageBoxes boxes({IDYES});
  // The registry key is not there yet, so this must end at the first box, before a name is asked
  // for.
  dialog.OnImport(monitor::OldEdition::kProfessional);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"没有安装过Halden专业版!"});

  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "SoftWare\\Tavrin\\Hollis"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("path", old + "/"), platform::kRegSuccess);
  platform::ScriptedMessageBoxes answers({IDYES});
  dialog.names = {"我的"};  // the second list's question is cancelled
  dialog.OnImport(monitor::OldEdition::kProfessional);
  EXPECT_EQ(dialog.asked, (std::vector<std::string>{"Halden专业版自选股:[我的]转换为:|我的",
                                                    "Halden专业版自选股:[关注]转换为:|关注"}));
  // Three entries read, one already there, one added and one failed: 1 + 1 + 1 = 3. Cancelling the
  // second list does not undo the first.
  EXPECT_EQ(Texts(answers), (std::vector<std::string>{
                                "[我的]已经存在, 是否加入此自股?",
                                "[我的]共3只自选股.\n其中1只原来已经存在.\n 1只转换成功, 1只转换失败.\n"
                                "转换失败的自选股:[999999].",
                                "[关注]转换被取消!"}));
  EXPECT_EQ(c.Entries("我的"), (std::vector<std::string>{c.Entry(0), c.Entry(3)}));
  EXPECT_EQ(dialog.GetChosenList()->count(), 2);
  EXPECT_EQ(dialog.m_changed, 1);
}

}  // namespace
