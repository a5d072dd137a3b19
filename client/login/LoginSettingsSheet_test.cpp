// The settings sheet of the trading login, driven offscreen.
#include "client/login/LoginSettingsSheet.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "client/login/ClientLoginDlg.h"
#include "client/login/LoginSettings.h"
#include "platform/MessageBox.h"
#include "platform/qt/FindControl.h"
#include "testing/RegistryFixture.h"

namespace {

// Finds a control by its number. A missing one is recorded as a failure with that number, but
// EXPECT does not stop the test and null is still returned.
template <typename T = QWidget>
T* Control(QWidget* parent, int id) {
  T* control = platform::FindControlAs<T>(parent, id);
  EXPECT_NE(control, nullptr) << id;
  return control;
}

// Keeps the sheet's input, the live interface settings and the login context as members, so the
// pointers and references given to the dialogs stay valid for the whole test.
class SettingsSheetTest : public hollis::test::RegistryFixture {
 protected:
  // Builds the sheet on first use from values and live, so a test has to fill these before its
  // first call; later calls return the same sheet with its edits.
  CLoginSettingsSheet& Sheet() {
    if (!sheet_) sheet_ = std::make_unique<CLoginSettingsSheet>(values, live, nullptr);
    return *sheet_;
  }
  // Answers the next modal dialog with `act`, which runs while it is open.
  void WhenModal(std::function<void(QWidget*)> act) {
    // The zero timer fires inside the event loop that the modal dialog runs, so this has to be
    // called before the click that opens it. act is captured by value, as the timer outlives this
    // call.
    QTimer::singleShot(0, [act] { act(QApplication::activeModalWidget()); });
  }

  // What the login dialog is opened with: one branch, one built-in trade
  // entry.
  LoginContext& Context() {
    // These point into the fixture, so what the login dialog takes back from the sheet can be read
    // from proxy_ afterwards.
    context_.branches = &branches_;
    context_.tradeEntries = &entries_;
    context_.proxy = &proxy_;
    context_.interfaceSettings = &live;
    return context_;
  }

  LoginSettingsValues values;
  shell::InterfaceSettings live;
  // Declared after live, so the sheet is destroyed before the settings it refers to.
  std::unique_ptr<CLoginSettingsSheet> sheet_;
  std::vector<BranchRecord> branches_ = std::vector<BranchRecord>(1);
  std::vector<TradeEntryRecord> entries_ = {MakeTradeEntry("built", "10.0.0.1", 7001)};
  shell::ProxySettings proxy_;
  LoginContext context_;
};

TEST_F(SettingsSheetTest, AProxyInUseCannotBeConfirmedWithoutAnAddress) {
  platform::ScriptedMessageBoxes boxes;
  auto* tabs = Sheet().findChild<QTabWidget*>();
  QWidget* proxy = tabs->widget(2);
  Control<QRadioButton>(proxy, 1385)->click();  // SOCKS5
  // With the port filled in, the empty address is the only thing left to refuse.
  Control<QLineEdit>(proxy, 1381)->setText(QStringLiteral("1080"));
  EXPECT_TRUE(Control(proxy, 1146)->isEnabled());
  EXPECT_FALSE(Control(proxy, 1390)->isEnabled());  // until the proxy asks for a user
  Sheet().accept();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "SOCKS代理服务器IP地址不能为空!");
  EXPECT_EQ(tabs->currentWidget(), proxy);
  EXPECT_EQ(Sheet().result(), 0);
  Control<QRadioButton>(proxy, 1383)->click();  // no proxy: the address may stay empty
  EXPECT_FALSE(Control(proxy, 1380)->isEnabled());
  // Type 0 passes CheckProxy whatever the other fields hold, and with no store set the sheet then
  // closes as accepted.
  Sheet().accept();
  EXPECT_EQ(Sheet().result(), QDialog::Accepted);
  EXPECT_EQ(Sheet().Values().proxy.type, 0);
}

TEST_F(SettingsSheetTest, OnlyTheUsersOwnSitesCanBeChangedOrRemoved) {
  values.automatic = false;
  values.tradeServers = {MakeTradeEntry("built", "10.0.0.1", 7001, 0, 1), MakeTradeEntry("mine", "10.0.0.2", 80),
                         MakeTradeEntry("also", "10.0.0.3", 81)};
  // Row 0 is the built-in entry, so the remove and edit buttons are both refused.
  values.selectedSite = 0;
  platform::ScriptedMessageBoxes boxes;
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(1);
  auto* list = Control<QListWidget>(page, 1217);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("[*]mine(10.0.0.2,80)"));
  Control<QPushButton>(page, 1155)->click();
  Control<QPushButton>(page, 1154)->click();
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "系统默认的服务器站点不能删除");
  EXPECT_EQ(boxes.Shown()[1].text, "系统默认的服务器站点不能修改");
  // Removing the last row selects the new last one.
  list->setCurrentRow(2);
  Control<QPushButton>(page, 1155)->click();
  EXPECT_EQ(list->count(), 2);
  // Row 2 went and two rows are left, so the selection is min(2, 2 - 1) = 1.
  EXPECT_EQ(Sheet().Values().selectedSite, 1);
  // A new site of the user's own.
  WhenModal([](QWidget* dialog) {
    Control<QLineEdit>(dialog, 1059)->setText(QStringLiteral("new"));
    Control<QLineEdit>(dialog, 1065)->setText(QStringLiteral("10.0.0.9"));
    Control<QPushButton>(dialog, 1)->click();
  });
  // The click returns only when the dialog prepared above has closed.
  Control<QPushButton>(page, 1153)->click();
  ASSERT_EQ(Sheet().Values().tradeServers.size(), 3u);
  EXPECT_EQ(Sheet().Values().tradeServers[2].port, 80);
  EXPECT_EQ(Sheet().Values().selectedSite, 2);
}

TEST_F(SettingsSheetTest, AHundredOwnSitesAreTheMost) {
  values.automatic = false;
  // MakeTradeEntry without its last argument makes an own site, so all 100 count towards the
  // limit.
  for (int i = 0; i < 100; ++i) values.tradeServers.push_back(MakeTradeEntry("s", "h", 80));
  platform::ScriptedMessageBoxes boxes;
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(1);
  WhenModal([](QWidget* dialog) {
    Control<QLineEdit>(dialog, 1059)->setText(QStringLiteral("one more"));
    Control<QLineEdit>(dialog, 1065)->setText(QStringLiteral("h"));
    Control<QPushButton>(dialog, 1)->click();  // refused: the dialog stays
    // Cancel ends the modal dialog; without it the click that opened it would not return.
    Control<QPushButton>(dialog, 2)->click();
  });
  Control<QPushButton>(page, 1153)->click();
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "最多可以设置100个主站地址!");
  EXPECT_EQ(Sheet().Values().tradeServers.size(), 100u);
}

// The token is played by automaticFixed alone: the automatic choice is checked, controls 1184 and
// 1397 are disabled and the site list is hidden.
TEST_F(SettingsSheetTest, WithATokenTheChoiceIsAutomaticAndFixed) {
  values.automatic = true;
  values.automaticFixed = true;
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(1);
  EXPECT_TRUE(Control<QRadioButton>(page, 1184)->isChecked());
  EXPECT_FALSE(Control(page, 1184)->isEnabled());
  EXPECT_FALSE(Control(page, 1397)->isEnabled());
  EXPECT_TRUE(Control(page, 1217)->isHidden());
}

TEST_F(SettingsSheetTest, TheQuoteSiteButtonStoresThePickAtOnce) {
  WriteQuoteSites(2);
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(1);
  std::vector<std::string> offered;
  // A menu is a popup and not a modal dialog, so WhenModal would not find it. The timer runs in
  // the menu's own event loop, during the click below, which keeps the captured references valid.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) offered.push_back(action->text().toStdString());
    menu->setActiveAction(menu->actions().back());
    QTest::keyClick(menu, Qt::Key_Return);
  });
  Control<QPushButton>(page, 1208)->click();
  EXPECT_EQ(offered, (std::vector<std::string>{"站0", "站1"}));
  // The last of the two actions was chosen, so index 1 is stored while the sheet is still open.
  EXPECT_EQ(Dword("Software\\Hollis\\HqSvr", "CurrentSel"), 1u);
  EXPECT_EQ(Dword("Software\\Hollis\\HqSvr", "CURRENTPORT"), 7701u);
  Sheet().reject();
  EXPECT_EQ(Dword("Software\\Hollis\\HqSvr", "CurrentSel"), 1u) << "cancelling keeps the choice";
}

// With no quote site set, a click on the button says why instead of
// doing nothing.
TEST_F(SettingsSheetTest, TheQuoteSiteButtonWithNoSiteSaysWhy) {
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(1);
  platform::ScriptedMessageBoxes boxes({platform::IDOK});
  QTest::mouseClick(Control<QPushButton>(page, 1208), Qt::LeftButton);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "没有可选的行情站点：岚曜行情还没有设置行情站点。");
}

TEST_F(SettingsSheetTest, PresetAccountsAreAddedAndTheLastRemovalLeavesNoSelection) {
  values.accounts = {0, {{"800100000001", 0}}};
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(0);
  WhenModal([](QWidget* dialog) {
    Control<QPushButton>(dialog, 1)->click();  // empty: asks for the account
    // The refused OK leaves the dialog open with its message, so the same dialog can be filled in
    // next.
    EXPECT_EQ(Control<QLabel>(dialog, 1321)->text(), QStringLiteral("请输入账号"));
    Control<QComboBox>(dialog, 1217)->setCurrentIndex(2);
    Control<QLineEdit>(dialog, 1059)->setText(QStringLiteral("A100000001"));
    Control<QPushButton>(dialog, 1)->click();
  });
  Control<QPushButton>(page, 1153)->click();
  shell::UserAccounts accounts = Sheet().Values().accounts;
  ASSERT_EQ(accounts.accounts.size(), 2u);
  EXPECT_EQ(accounts.accounts[1].type, 2);
  EXPECT_EQ(accounts.currentSel, 1);
  auto* list = Control<QListWidget>(page, 1217);
  for (int i = 0; i < 2; ++i) {
    // Row 0 is removed from two rows and then from one: the selection goes to min(0, 0) = 0 and
    // then to -1, as no row is left.
    list->setCurrentRow(0);
    Control<QPushButton>(page, 1155)->click();
  }
  EXPECT_EQ(list->count(), 0);
  EXPECT_EQ(Sheet().Values().accounts.currentSel, -1);
}

TEST_F(SettingsSheetTest, TheInterfacePageTakesItsValuesOnlyWhenShown) {
  // Set before the first Sheet() call, since the page gets live when the sheet is built.
  live.interfacePos = 9;
  live.lockTime = 7;
  EXPECT_EQ(Sheet().Values().ui.interfacePos, 9);  // never shown: kept as it was
  Sheet().show();
  Sheet().findChild<QTabWidget*>()->setCurrentIndex(3);
  QWidget* page = Sheet().findChild<QTabWidget*>()->widget(3);
  // Position 9 ends up with control 1048 checked. Once the page was shown, Values() goes by its
  // controls, so the 9 becomes 0.
  EXPECT_TRUE(Control<QRadioButton>(page, 1048)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(page, 1059)->text(), QStringLiteral("7"));
  EXPECT_EQ(Sheet().Values().ui.interfacePos, 0);
  // The messaging choice acts on the program's setting at once.
  Control<QCheckBox>(page, 1223)->setChecked(true);
  // Cancelling does not take the choice back: the page wrote it through the reference to live.
  Sheet().reject();
  EXPECT_EQ(live.disableQmvTAuto, 1);
}

// The login dialog's settings button: the values go back into the program
// and the registry.
TEST_F(SettingsSheetTest, TheLoginStoresWhatTheSheetConfirms) {
  CClientLoginDlg dialog(Context());
  WhenModal([](QWidget* sheet) {
    QWidget* page = sheet->findChild<QTabWidget*>()->widget(2);
    Control<QRadioButton>(page, 1386)->click();  // HTTP/1.1
    Control<QLineEdit>(page, 1380)->setText(QStringLiteral("proxy.local"));
    Control<QLineEdit>(page, 1381)->setText(QStringLiteral("3128"));
    Control<QPushButton>(sheet, 1)->click();
  });
  Control<QPushButton>(&dialog, 3)->click();
  // The dialog wrote through the context's pointer into proxy_, and the same values are in the
  // registry.
  EXPECT_EQ(proxy_.type, 3);
  EXPECT_EQ(proxy_.ip, "proxy.local");
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\ProxySvr", "ProxyType"), 3u);
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\ProxySvr", "ProxyPort"), 3128u);
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\JySvr1", "Auto"), 1u);
}

// Own trade servers that the sheet could not read from the store (it
// could not open it then) are not saved over the stored ones when the sheet
// is confirmed: that is told, and the sheet stays open.
TEST_F(SettingsSheetTest, TradeServersTheStoreCouldNotGiveAreNotSavedOverTheStoredOnes) {
  platform::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(shell::SaveTradeServers({MakeTradeEntry("mine", "10.0.0.2", 80), MakeTradeEntry("also", "10.0.0.3", 81)},
                                      0, 1));
  CClientLoginDlg dialog(Context());
  // Made unreadable only after the two servers are saved, and left so until the sheet is open, so
  // the sheet is built with its servers marked unread.
  hollis::test::UnreadableStore unreadable;
  bool stayedOpen = false;
  WhenModal([&](QWidget* sheet) {
    // Restored before OK is clicked, so the refusal comes from the unread mark kept by the sheet
    // and not from a failing save.
    unreadable.Restore();  // the store can be written again by the time the user confirms
    QTest::mouseClick(Control<QPushButton>(sheet, 1), Qt::LeftButton);
    stayedOpen = sheet->isVisible();
    QTest::mouseClick(Control<QPushButton>(sheet, 2), Qt::LeftButton);
  });
  QTest::mouseClick(Control<QPushButton>(&dialog, 3), Qt::LeftButton);

  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "读取注册表失败!");
  EXPECT_TRUE(stayedOpen);
  bool read = false;
  // Reads the store again. The built-in entry comes from entries_ and is not counted, so the two
  // are the sites saved at the start.
  const std::vector<TradeEntryRecord> servers = LoadTradeServerList(entries_, read);
  EXPECT_TRUE(read);
  EXPECT_EQ(OwnSiteCount(servers), 2u);
}

}  // namespace
