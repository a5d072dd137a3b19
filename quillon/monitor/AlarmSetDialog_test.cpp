// The alarm dialog's flows: a stock taken from its code or pinyin row,
// alarms added, refused and modified through the editor, and deleted one by
// one or all at once, with the watch list, the subscription and the pop-up
// following.
#include "quillon/monitor/AlarmSetDialog.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/monitor/AlarmWatchList.h"
#include "quillon/monitor/ShowAlarmWnd.h"
#include "testing/BuiltinScheme.h"
#include "testing/DemoShares.h"
#include "testing/TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

#include <gtest/gtest.h>

namespace {

using monitor::CAlarmSetDialog;

// Puts a dialog on the demo shares together with a real watch list and pop-up. The scheme and the
// owner are declared before the pop-up that is built from them, and so are destroyed after it. The
// folder comes from the DemoShares base, which is ready before path is derived from it.
struct AlarmDialogTest : ::testing::Test, hollis::test::DemoShares {
  QWidget owner;
  hollis::test::BuiltinScheme scheme;
  monitor::CShowAlarmWnd popup{scheme, &owner};
  monitor::CAlarmWatchList watch;
  // Counts the calls of the resubscribe callback; the dialog makes one for each change that takes
  // effect.
  int subscribed = 0;
  std::string path = monitor::CAlarmFile::PathOf(folder);

  void SetUp() override { std::filesystem::create_directories(folder + "/config"); }
  // The dialog reads the alarm file in its constructor, so a test that needs stored alarms writes
  // them before calling this.
  std::unique_ptr<CAlarmSetDialog> Open() {
    return std::make_unique<CAlarmSetDialog>(directory, folder, watch, &popup, [this] { ++subscribed; });
  }
  // The share's name field holds code page bytes, while the dialog and the alarm file use UTF-8.
  std::string Name(int i) const {
    return platform::AnsiToUtf8(FixedFieldText(Share(i).name, sizeof Share(i).name));
  }
  // The length is given because the code takes exactly 6 characters, with no terminator to rely
  // on.
  std::string Code(int i) const { return std::string(Share(i).key.code, 6); }
  static QLineEdit* Edit(CAlarmSetDialog& dialog, int id) { return platform::FindControlAs<QLineEdit>(&dialog, id); }
  // Checks the condition of the type and types its value.
  static void Enter(CAlarmSetDialog& dialog, int type, const char* value) {
    // A click runs OnCheck, which setChecked would not. It also toggles, so the condition must be
    // unchecked beforehand or this would switch it off.
    platform::FindControlAs<QCheckBox>(&dialog, CAlarmSetDialog::kCheckIds[type])->click();
    Edit(dialog, CAlarmSetDialog::kValueIds[type])->setText(QString::fromUtf8(value));
  }
  static void AddOrModify(CAlarmSetDialog& dialog) {
    platform::FindControlAs<QPushButton>(&dialog, CAlarmSetDialog::IDC_ADD_OR_MODIFY)->click();
  }
  // Enter on the stock-list row that begins with the text.
  static void ChooseRow(CAlarmSetDialog& dialog, const std::string& begin, const std::string& name) {
    const std::vector<std::string>& rows = dialog.GetPicker().GetRows();
    for (size_t n = 0; n < rows.size(); ++n) {
      // Both the beginning and the name must match, since a pinyin beginning alone could fit
      // several stocks.
      if (rows[n].rfind(begin, 0) != 0 || rows[n].find("\t" + name + ",") == std::string::npos) continue;
      dialog.GetStockList()->setCurrentRow(static_cast<int>(n));
      QTest::keyClick(&dialog, Qt::Key_Return);
      return;
    }
    // Records a failure without ending the test, so the checks after it still run.
    ADD_FAILURE() << "no row " << begin;
  }
};

TEST_F(AlarmDialogTest, TakesTheStockOfACodeOrPinyinRow) {
  auto dialog = Open();
  ChooseRow(*dialog, Code(1), Name(1));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_CODE)->text().toStdString(), Code(1));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_NAME)->text().toStdString(), Name(1));
  // This row begins with letters, so the dialog has to find the code through the stock's name.
  ChooseRow(*dialog, std::string(FixedFieldText(Share(2).pinyin, 4)), Name(2));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_CODE)->text().toStdString(), Code(2)) << "the code of the name";
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_NAME)->text().toStdString(), Name(2));
  // Choosing a stock only fills the boxes; no alarm comes from it.
  EXPECT_TRUE(dialog->GetAlarmList()->topLevelItemCount() == 0);
}

TEST_F(AlarmDialogTest, AddsRefusesAndModifiesAlarms) {
  // One answer is scripted for the one box expected, the refusal of 1e3.
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  auto dialog = Open();
  ChooseRow(*dialog, Code(1), Name(1));
  QLineEdit* price = Edit(*dialog, CAlarmSetDialog::kValueIds[0]);
  EXPECT_TRUE(price->isReadOnly());
  Enter(*dialog, 0, "10");
  EXPECT_FALSE(price->isReadOnly());
  // The rise comes after the price in type order, so the price is written before this value stops
  // the pass.
  Enter(*dialog, 2, "1e3");
  AddOrModify(*dialog);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "未输入有效信息!");
  // The price alarm before the bad value was written, and is watched.
  QTreeWidget* list = dialog->GetAlarmList();
  ASSERT_EQ(list->topLevelItemCount(), 1);
  EXPECT_EQ(list->topLevelItem(0)->text(2).toStdString(), "最新价高于");
  EXPECT_EQ(list->topLevelItem(0)->text(3).toStdString(), "10.00");
  EXPECT_TRUE(watch.IsInAlarmList(Share(1).key));
  // Even the refused pass subscribes again, because it wrote one alarm before it stopped.
  EXPECT_EQ(subscribed, 1);

  // Unchecking empties the value; a good one adds the second row.
  platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[2])->click();
  EXPECT_TRUE(Edit(*dialog, CAlarmSetDialog::kValueIds[2])->text().isEmpty());
  Enter(*dialog, 2, "5%");
  // The price check is still on with 10, so this pass rewrites the price row and adds the rise
  // row: two rows, not three.
  AddOrModify(*dialog);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(3).toStdString(), "5.00%");

  // Choosing a row puts it into the editor; a new value modifies it.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[0])->isChecked());
  EXPECT_FALSE(platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[2])->isChecked());
  EXPECT_EQ(price->text().toStdString(), "10.00");
  price->setText("11");
  // Only the price is checked now, so its key changes to 11.00 and the rise alarm remains as the
  // second row.
  AddOrModify(*dialog);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(platform::GetPrivateProfileString(Code(1) + Name(1), "最新价高于", "", path), "11.00");
}

TEST_F(AlarmDialogTest, RefusesAlarmsBeyondTwenty) {
  // Written straight into the file: 20 stocks, 600100 to 600119, with one key each, which is
  // exactly the limit.
  for (int n = 0; n < 20; ++n)
    ASSERT_TRUE(platform::WritePrivateProfileString(std::to_string(600100 + n) + "某某股份", "最新价高于", "1.00", path));
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  auto dialog = Open();
  ASSERT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 20);
  ChooseRow(*dialog, Code(1), Name(1));
  Enter(*dialog, 0, "10");
  AddOrModify(*dialog);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "报警信息不能超过20条");
  EXPECT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 20);
  // A refused pass returns before the watch list is loaded, so nothing is subscribed.
  EXPECT_EQ(subscribed, 0);
}

TEST_F(AlarmDialogTest, DeletesOneAlarmOrAll) {
  // Gives four rows in file order: above and below for the first stock, then above and below for
  // the second.
  for (int i : {1, 2}) {
    ASSERT_TRUE(platform::WritePrivateProfileString(Code(i) + Name(i), "最新价高于", "10.00", path));
    ASSERT_TRUE(platform::WritePrivateProfileString(Code(i) + Name(i), "最新价低于", "5.00", path));
  }
  // Opening the dialog does not load the watch list, so the test loads it for the state before the
  // first change.
  watch.LoadAlarmList(folder, directory);
  // Gives the pop-up a visible line, so that the checks after the deletion can see it emptied and
  // closed.
  popup.AddLine("[09:30:00] " + Code(1) + Name(1) + " 的最新价 = 10.50 , 高于报警值[10.00]");
  popup.ShowLines(owner.frameGeometry());
  auto dialog = Open();
  QTreeWidget* list = dialog->GetAlarmList();
  ASSERT_EQ(list->topLevelItemCount(), 4);

  // Delete on the second row: the row after it takes its place.
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // Row 1 of 4 was deleted and 3 are left, so row 1 is selected again and now holds the second
  // stock's first alarm.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_TRUE(watch.IsInAlarmList(Share(1).key)) << "its price-above alarm is left";
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.GetLines().empty());
  // Row 0 is now the first stock's last alarm, so its section has no key left and drops out of the
  // watch.
  dialog->DeleteAlarmRow(0);
  EXPECT_FALSE(watch.IsInAlarmList(Share(1).key)) << "its last alarm went";
  EXPECT_TRUE(watch.IsInAlarmList(Share(2).key));
  // One subscription for each of the two deletions so far.
  EXPECT_EQ(subscribed, 2);

  platform::FindControlAs<QPushButton>(dialog.get(), CAlarmSetDialog::IDC_DELETE_ALL)->click();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(watch.GetEntries().empty());
  platform::FindControlAs<QPushButton>(dialog.get(), CAlarmSetDialog::IDC_DELETE_ALL)->click();  // no file: no complaint
  // Two more from the two clicks on delete-all: the second finds no file, which still counts as a
  // success.
  EXPECT_EQ(subscribed, 4);
}


// Every change the dialog writes, made while the disk is full: the box says
// so, the file and the list stay as they were, nothing is resubscribed and
// what was typed stays in the editor.
TEST_F(AlarmDialogTest, AChangeThatCannotBeWrittenIsToldAndLosesNothing) {
  // The actions are lambdas without captures, so they get the fixture and the dialog as arguments.
  struct Case {
    const char* what;
    std::function<void(AlarmDialogTest&, CAlarmSetDialog&)> act;
    const char* typed;  // the price edit's text afterwards; null: not looked at
  };
  const Case cases[] = {
      {"a new alarm",
       [](AlarmDialogTest& t, CAlarmSetDialog& dialog) {
         ChooseRow(dialog, t.Code(2), t.Name(2));
         // The dialog is new in each case and its checks are off, so this click switches the
         // condition on.
         Enter(dialog, 0, "12");
         QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, CAlarmSetDialog::IDC_ADD_OR_MODIFY),
                           Qt::LeftButton);
       },
       "12"},
      {"a modified alarm",
       [](AlarmDialogTest&, CAlarmSetDialog& dialog) {
         // Loads the stored 10.00 into the editor with its check set, so changing the text is
         // enough for a modification.
         dialog.GetAlarmList()->setCurrentItem(dialog.GetAlarmList()->topLevelItem(0));
         Edit(dialog, CAlarmSetDialog::kValueIds[0])->setText("11");
         QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, CAlarmSetDialog::IDC_ADD_OR_MODIFY),
                           Qt::LeftButton);
       },
       "11"},
      {"a deleted alarm",
       [](AlarmDialogTest&, CAlarmSetDialog& dialog) {
         QTreeWidget* list = dialog.GetAlarmList();
         list->setCurrentItem(list->topLevelItem(0));
         QTest::keyClick(list, Qt::Key_Delete);
       },
       nullptr},
  };
  ASSERT_TRUE(platform::WritePrivateProfileString(Code(1) + Name(1), "最新价高于", "10.00", path));
  ASSERT_TRUE(platform::WritePrivateProfileString(Code(1) + Name(1), "最新价低于", "5.00", path));
  // The file's whole text, compared after each case, so that a partly written file would show as
  // well.
  const std::string stored = hollis::test::ReadFile(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The count belongs to the fixture and is reset so that each case is judged by itself.
    subscribed = 0;
    // A new dialog for each case starts from the unchanged file and an empty editor.
    auto dialog = Open();
    // Type and value are enough to tell the rows apart, as both belong to the same stock.
    const auto rows = [&] {
      std::vector<std::string> texts;
      for (int n = 0; n < dialog->GetAlarmList()->topLevelItemCount(); ++n)
        texts.push_back(dialog->GetAlarmList()->topLevelItem(n)->text(2).toStdString() + "=" +
                        dialog->GetAlarmList()->topLevelItem(n)->text(3).toStdString());
      return texts;
    };
    const std::vector<std::string> shown = rows();
    ASSERT_EQ(shown.size(), 2u);
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    {
      // The fault covers the action alone and is gone before the file and the list are compared.
      const platform::WriteFault fault(folder);
      c.act(*this, *dialog);
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, CAlarmSetDialog::kWriteFailedText);
    EXPECT_EQ(hollis::test::ReadFile(path), stored);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(subscribed, 0);
    // The deletion has no typed text to keep, so its null skips this check.
    if (c.typed) {
      EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::kValueIds[0])->text().toStdString(), c.typed);
    }
  }
}

// 全部删除 while the disk keeps the file: the box says so once, the list
// and the watch keep the alarms the file still holds, and a reopened
// dialog shows the same rows.
TEST_F(AlarmDialogTest, DeleteAllThatCannotRemoveTheFileKeepsShowingItsAlarms) {
  ASSERT_TRUE(platform::WritePrivateProfileString(Code(1) + Name(1), "最新价高于", "10.00", path));
  ASSERT_TRUE(platform::WritePrivateProfileString(Code(2) + Name(2), "最新价低于", "5.00", path));
  // Loaded beforehand, so that the later checks can tell a watch that was kept from one that was
  // emptied.
  watch.LoadAlarmList(folder, directory);
  auto dialog = Open();
  ASSERT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 2);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  {
    const platform::WriteFault fault(folder);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(dialog.get(), CAlarmSetDialog::IDC_DELETE_ALL),
                      Qt::LeftButton);
  }
  // Exactly one box: the failure is not told a second time.
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, CAlarmSetDialog::kWriteFailedText);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 2);
  EXPECT_TRUE(watch.IsInAlarmList(Share(1).key));
  EXPECT_TRUE(watch.IsInAlarmList(Share(2).key));
  EXPECT_EQ(subscribed, 0);
  // Closes the first dialog, so that the rows checked next come from a new reading of the file and
  // not from its memory.
  dialog.reset();
  EXPECT_EQ(Open()->GetAlarmList()->topLevelItemCount(), 2) << "the reopened dialog shows what the file holds";
}

}  // namespace
