/*
 * Checks the settings pages and the trade login that opens them. The first two tests drive the
 * pages directly with lists made in memory. The others go through a CJYLogin dialog and the
 * registry of their fixture, and read the stored lists back where a save is at stake.
 * ScriptedMessageBoxes records the boxes, so their texts and order can be compared. Since the
 * sheet runs modally, a zero timer queued before the opening click acts inside it and has to close
 * it, or that click would not return.
 */
#include "quillon/tradegw/TradeSettingsSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/QmvButton.h"
#include "common/QmvStatic.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/tradegw/JYLogin.h"
#include "quillon/tradegw/JYLoginSkin.h"
#include "testing/RegistryFixture.h"
#include "testing/ImageProbe.h"

namespace {

using namespace tradegw;

// The first entry's two extra arguments make it a built-in site, which the page marks with [*] and
// protects; the other two count as the user's own.
std::vector<TradeEntryRecord> ThreeSites() {
  std::vector<TradeEntryRecord> sites{MakeTradeEntry("内置", "10.0.0.1", 7708, 0, 1), MakeTradeEntry("a", "h", 1),
                                      MakeTradeEntry("b", "h", 2)};
  return sites;
}

TEST(TradeSettingsSheet, SitePageRules) {
  // Site 2, the last one, is current so that deleting it later forces the page to choose another.
  CInternetIpDlg page(ThreeSites(), 2, true, nullptr);
  auto* list = static_cast<QListWidget*>(platform::FindControl(&page, 1104));
  EXPECT_TRUE(list->isHidden()) << "automatic: list and buttons hidden";
  EXPECT_EQ(list->item(0)->text(), "[*]内置(10.0.0.1,7708)");
  EXPECT_EQ(list->item(1)->text(), "a(h,1)");
  page.SetAutomatic(false);
  EXPECT_FALSE(list->isHidden());

  platform::ScriptedMessageBoxes boxes;
  // Row 0 is the built-in site: both actions must end in a message box, and the list must keep all
  // three entries.
  list->setCurrentRow(0);
  page.OnModify();
  page.OnDelete();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "系统默认的服务器站点不能修改");
  EXPECT_EQ(boxes.Shown()[1].text, "系统默认的服务器站点不能删除");
  EXPECT_EQ(page.Sites().size(), 3u);

  // Deleting row 2 of three leaves only rows 0 and 1, so a current index kept at 2 would point
  // past the end; it has to drop to 1.
  list->setCurrentRow(2);
  page.OnDelete();
  EXPECT_EQ(page.Sites().size(), 2u);
  EXPECT_EQ(page.Current(), 1) << "the last of three, current: the new last";
  EXPECT_EQ(list->currentRow(), 1);
}

TEST(TradeSettingsSheet, TheHundredAndFirstSiteAndFiftyFirstAccountAreRefused) {
  // Both lists are filled exactly to their limit, so a single further add is already one too many
  // and must be refused with a box.
  std::vector<TradeEntryRecord> sites(kMaxUserSites, MakeTradeEntry("s", "h", 80));
  CInternetIpDlg page(sites, 0, false, nullptr);
  PresetAccounts accounts;
  // The texts and types are parallel lists, matched by index, so both get the same length.
  accounts.texts.assign(kMaxPresetAccounts, "1");
  accounts.types.assign(kMaxPresetAccounts, 0);
  SetUser users(accounts, nullptr);
  platform::ScriptedMessageBoxes boxes;
  page.OnAdd();
  users.OnAdd();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "最多可以设置100个主站地址!");
  EXPECT_EQ(boxes.Shown()[1].text, "最多可以只设置50个账号!");
}

class JYLoginDialogTest : public hollis::test::RegistryFixture {
 protected:
  // Left as constructed, so no branch is listed and OK stops at the branch check.
  JYLoginContext context_;
};

TEST_F(JYLoginDialogTest, InputsAreCheckedAndTheLabelFollowsTheType) {
  PresetAccounts accounts;
  accounts.texts = {"800100000001", "IM.USER"};
  accounts.types = {0, 5};
  // Index 1 selects "IM.USER", whose type 5 must then show in both the type box and the label.
  accounts.current = 1;
  ASSERT_TRUE(SaveAccountList(accounts));
  // Set up before the dialog because constructing the login already shows a box, which is read as
  // entry 0 below.
  platform::ScriptedMessageBoxes boxes;
  CJYLogin dialog(context_);
  ASSERT_TRUE(dialog.CryptoReady());
  EXPECT_EQ(boxes.Shown().at(0).text, "启动岚曜通失败!");
  auto* label = static_cast<QLabel*>(platform::FindControl(&dialog, 1188));
  auto* types = static_cast<QComboBox*>(platform::FindControl(&dialog, kTypeList));
  EXPECT_EQ(types->currentIndex(), 5) << "the preset account's type";
  EXPECT_EQ(label->text(), "岚 曜 通");
  EXPECT_EQ(types->itemText(5), "岚曜通帐号");

  dialog.OnOK();
  auto* status = static_cast<QLabel*>(platform::FindControl(&dialog, 1191));
  EXPECT_EQ(status->text(), "请选择营业部") << "no branch is listed";
}

TEST_F(JYLoginDialogTest, ItsButtonsAndTextsComeInTheSkinnedLook) {
  platform::ScriptedMessageBoxes boxes;
  CJYLogin dialog(context_);
  for (int id : {1, 1002, 2}) {
    // The cast gives null for a missing control as well as for one of another class, so one check
    // covers both.
    const auto* button = dynamic_cast<const UI::CQmvButton*>(platform::FindControl(&dialog, id));
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->Look(), UI::QmvLook::Analysis) << id;
  }
  // The status line and the five labels lie on the skin's fill.
  dialog.show();
  const QImage image = dialog.grab().toImage();
  hollis::test::SaveScreenshot(image, "trade_login_skinned.png");
  for (int id : {1186, 1187, 1188, 1189, 1190, 1191}) {
    const auto* label = dynamic_cast<const UI::CQmvStatic*>(platform::FindControl(&dialog, id));
    ASSERT_NE(label, nullptr) << id;
    EXPECT_EQ(label->BackColour(), CJYLoginSkin::kFill) << id;
    // The label's bottom left pixel, taken as a spot that shows fill and not text; it is mapped to
    // the dialog because the image covers the whole dialog.
    const QPoint corner = label->mapTo(&dialog, QPoint(0, label->height() - 1));
    EXPECT_EQ(QColor(image.pixel(corner)), CJYLoginSkin::kFill) << id;
  }
}

// The user's 10 preset accounts and 2 own trade sites, as the trading
// client or an earlier login stored them.
void StoreTheUsersLists() {
  PresetAccounts accounts;
  for (int i = 0; i < 10; ++i) {
    accounts.texts.push_back("80010000000" + std::to_string(i));
    // The remainder keeps every type below kAccountTypeCount, however many accounts are made.
    accounts.types.push_back(i % kAccountTypeCount);
  }
  ASSERT_TRUE(SaveAccountList(accounts));
  const std::vector<TradeEntryRecord> sites{MakeTradeEntry("mine", "10.0.0.2", 80), MakeTradeEntry("also", "10.0.0.3", 81)};
  ASSERT_TRUE(SaveSiteList(sites, 0, false));
}

QPushButton* SheetButton(QWidget* sheet, QDialogButtonBox::StandardButton which) {
  return sheet->findChild<QDialogButtonBox*>()->button(which);
}

// A store that could not be read when the login started, or still when 设置
// opened, never has its empty lists saved over the user's by 确定: the
// accounts and own sites stay stored, whichever program's login it was.
TEST_F(JYLoginDialogTest, ListsTheStoreCouldNotGiveAreNotSavedOverTheStoredOnes) {
  // Settings makes the store readable before the sheet opens, Confirm only while the sheet is
  // already open with what it could not read.
  enum class BackBy { Settings, Confirm };
  for (const BackBy back : {BackBy::Settings, BackBy::Confirm}) {
    SCOPED_TRACE(back == BackBy::Settings ? "store back before 设置" : "store back before 确定");
    StoreTheUsersLists();
    platform::ScriptedMessageBoxes boxes;
    // The order matters: the lists are stored first, then the store turns unreadable, and only
    // then is the login built, so its own first read fails.
    auto unreadable = std::make_unique<hollis::test::UnreadableStore>();
    CJYLogin dialog(context_);
    if (back == BackBy::Settings) unreadable->Restore();
    size_t shownInSheet = 0;
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
      QWidget* sheet = QApplication::activeModalWidget();
      ASSERT_NE(sheet, nullptr);
      shownInSheet = dynamic_cast<CTradeSettingsSheet&>(*sheet).AccountPage().findChild<QListWidget*>()->count();
      // From here a save could go through, so in the Confirm case the stored accounts survive only
      // if the sheet refuses to save lists that were never read.
      unreadable->Restore();
      // Earlier boxes, such as those from the login's start, are counted first so that only the
      // one caused by OK is checked.
      const size_t before = boxes.Shown().size();
      QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
      stayedOpen = sheet->isVisible();
      if (back == BackBy::Confirm) {
        ASSERT_EQ(boxes.Shown().size(), before + 1);
        EXPECT_EQ(boxes.Shown().back().text, "读取注册表失败!");
      }
      // A sheet that refused OK is still modal; without Cancel the click that opened it would
      // never return.
      if (stayedOpen) QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(platform::FindControl(&dialog, 1002), Qt::LeftButton);

    if (back == BackBy::Settings) {
      EXPECT_EQ(shownInSheet, 10u) << "the accounts are read again for the sheet";
      EXPECT_FALSE(stayedOpen);
    } else {
      EXPECT_TRUE(stayedOpen) << "nothing was saved: the sheet keeps the edits";
    }
    unreadable.reset();
    // The unread flag tells a failed read from a list that is really empty, so it is checked
    // before the count.
    const PresetAccounts stored = LoadAccountList();
    EXPECT_FALSE(stored.unread);
    EXPECT_EQ(stored.texts.size(), 10u);
    EXPECT_EQ(GetSiteCount({}), 2);
  }
}

// A store that does not take the lists keeps the sheet open with the
// user's new account, and says so; the stored lists are whole.
TEST_F(JYLoginDialogTest, SettingsTheStoreDoesNotTakeKeepTheSheetOpen) {
  StoreTheUsersLists();
  platform::ScriptedMessageBoxes boxes;
  CJYLogin dialog(context_);
  bool stayedOpen = false;
  size_t listed = 0;
  QTimer::singleShot(0, [&] {
    auto* sheet = dynamic_cast<CTradeSettingsSheet*>(QApplication::activeModalWidget());
    ASSERT_NE(sheet, nullptr);
    SetUser& page = sheet->AccountPage();
    page.findChild<QListWidget*>()->setCurrentRow(0);
    QTest::mouseClick(platform::FindControl(&page, 370), Qt::LeftButton);  // 删除
    {
      // The fault lasts for this block only: OK meets a store that takes no writes, while Cancel
      // and the later reads work normally.
      const platform::WriteFault full(platform::RegistryFilePath());
      QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    }
    stayedOpen = sheet->isVisible();
    // Read before Cancel, while the sheet still exists; one of ten accounts was deleted, so nine
    // must remain in its copy.
    listed = sheet->AccountPage().Accounts().texts.size();
    if (stayedOpen) QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  QTest::mouseClick(platform::FindControl(&dialog, 1002), Qt::LeftButton);
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(listed, 9u) << "the edit is kept";
  ASSERT_FALSE(boxes.Shown().empty());
  EXPECT_EQ(boxes.Shown().back().text, "保存设置失败!");
  // The store still holds all ten accounts, the deleted one included, because the failed save must
  // leave the old list whole.
  EXPECT_EQ(LoadAccountList().texts.size(), 10u);
  EXPECT_EQ(GetSiteCount({}), 2);
}

}  // namespace
