// The alarm dialog's flows: a stock taken from its code or pinyin row,
// alarms added, refused and modified through the editor, and deleted one by
// one or all at once, with the watch list, the subscription and the pop-up
// following.
#include "quillon/monitor/AlarmSetDialog.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/Profile.h"
#include "platform/qt/FindControl.h"
#include "quillon/monitor/AlarmWatchList.h"
#include "quillon/monitor/ShowAlarmWnd.h"
#include "testing/BuiltinScheme.h"
#include "testing/DemoShares.h"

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

struct AlarmDialogTest : ::testing::Test, hollis::test::DemoShares {
  QWidget owner;
  hollis::test::BuiltinScheme scheme;
  monitor::CShowAlarmWnd popup{scheme, &owner};
  monitor::CAlarmWatchList watch;
  int subscribed = 0;
  std::string path = monitor::CAlarmFile::PathOf(folder);

  void SetUp() override { std::filesystem::create_directories(folder + "/config"); }
  std::unique_ptr<CAlarmSetDialog> Open() {
    return std::make_unique<CAlarmSetDialog>(directory, folder, watch, &popup, [this] { ++subscribed; });
  }
  std::string Name(int i) const {
    return platform::AnsiToUtf8(FixedFieldText(Share(i).name, sizeof Share(i).name));
  }
  std::string Code(int i) const { return std::string(Share(i).key.code, 6); }
  static QLineEdit* Edit(CAlarmSetDialog& dialog, int id) { return platform::FindControlAs<QLineEdit>(&dialog, id); }
  // Checks the condition of the type and types its value.
  static void Enter(CAlarmSetDialog& dialog, int type, const char* value) {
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
      if (rows[n].rfind(begin, 0) != 0 || rows[n].find("\t" + name + ",") == std::string::npos) continue;
      dialog.GetStockList()->setCurrentRow(static_cast<int>(n));
      QTest::keyClick(&dialog, Qt::Key_Return);
      return;
    }
    ADD_FAILURE() << "no row " << begin;
  }
};

TEST_F(AlarmDialogTest, TakesTheStockOfACodeOrPinyinRow) {
  auto dialog = Open();
  ChooseRow(*dialog, Code(1), Name(1));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_CODE)->text().toStdString(), Code(1));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_NAME)->text().toStdString(), Name(1));
  ChooseRow(*dialog, std::string(FixedFieldText(Share(2).pinyin, 4)), Name(2));
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_CODE)->text().toStdString(), Code(2)) << "the code of the name";
  EXPECT_EQ(Edit(*dialog, CAlarmSetDialog::IDC_NAME)->text().toStdString(), Name(2));
  EXPECT_TRUE(dialog->GetAlarmList()->topLevelItemCount() == 0);
}

TEST_F(AlarmDialogTest, AddsRefusesAndModifiesAlarms) {
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  auto dialog = Open();
  ChooseRow(*dialog, Code(1), Name(1));
  QLineEdit* price = Edit(*dialog, CAlarmSetDialog::kValueIds[0]);
  EXPECT_TRUE(price->isReadOnly());
  Enter(*dialog, 0, "10");
  EXPECT_FALSE(price->isReadOnly());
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
  EXPECT_EQ(subscribed, 1);

  // Unchecking empties the value; a good one adds the second row.
  platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[2])->click();
  EXPECT_TRUE(Edit(*dialog, CAlarmSetDialog::kValueIds[2])->text().isEmpty());
  Enter(*dialog, 2, "5%");
  AddOrModify(*dialog);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->topLevelItem(1)->text(3).toStdString(), "5.00%");

  // Choosing a row puts it into the editor; a new value modifies it.
  list->setCurrentItem(list->topLevelItem(0));
  EXPECT_TRUE(platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[0])->isChecked());
  EXPECT_FALSE(platform::FindControlAs<QCheckBox>(dialog.get(), CAlarmSetDialog::kCheckIds[2])->isChecked());
  EXPECT_EQ(price->text().toStdString(), "10.00");
  price->setText("11");
  AddOrModify(*dialog);
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(platform::GetPrivateProfileString(Code(1) + Name(1), "最新价高于", "", path), "11.00");
}

TEST_F(AlarmDialogTest, RefusesAlarmsBeyondTwenty) {
  for (int n = 0; n < 20; ++n)
    platform::WritePrivateProfileString(std::to_string(600100 + n) + "某某股份", "最新价高于", "1.00", path);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  auto dialog = Open();
  ASSERT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 20);
  ChooseRow(*dialog, Code(1), Name(1));
  Enter(*dialog, 0, "10");
  AddOrModify(*dialog);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "报警信息不能超过20条");
  EXPECT_EQ(dialog->GetAlarmList()->topLevelItemCount(), 20);
  EXPECT_EQ(subscribed, 0);
}

TEST_F(AlarmDialogTest, DeletesOneAlarmOrAll) {
  for (int i : {1, 2}) {
    platform::WritePrivateProfileString(Code(i) + Name(i), "最新价高于", "10.00", path);
    platform::WritePrivateProfileString(Code(i) + Name(i), "最新价低于", "5.00", path);
  }
  watch.LoadAlarmList(folder, directory);
  popup.AddLine("[09:30:00] " + Code(1) + Name(1) + " 的最新价 = 10.50 , 高于报警值[10.00]");
  popup.ShowLines(owner.frameGeometry());
  auto dialog = Open();
  QTreeWidget* list = dialog->GetAlarmList();
  ASSERT_EQ(list->topLevelItemCount(), 4);

  // Delete on the second row: the row after it takes its place.
  list->setCurrentItem(list->topLevelItem(1));
  QTest::keyClick(list, Qt::Key_Delete);
  ASSERT_EQ(list->topLevelItemCount(), 3);
  EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
  EXPECT_TRUE(watch.IsInAlarmList(Share(1).key)) << "its price-above alarm is left";
  EXPECT_FALSE(popup.isVisible());
  EXPECT_TRUE(popup.GetLines().empty());
  dialog->DeleteAlarmRow(0);
  EXPECT_FALSE(watch.IsInAlarmList(Share(1).key)) << "its last alarm went";
  EXPECT_TRUE(watch.IsInAlarmList(Share(2).key));
  EXPECT_EQ(subscribed, 2);

  platform::FindControlAs<QPushButton>(dialog.get(), CAlarmSetDialog::IDC_DELETE_ALL)->click();
  EXPECT_EQ(list->topLevelItemCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_TRUE(watch.GetEntries().empty());
  platform::FindControlAs<QPushButton>(dialog.get(), CAlarmSetDialog::IDC_DELETE_ALL)->click();  // no file: no complaint
  EXPECT_EQ(subscribed, 4);
}

}  // namespace
