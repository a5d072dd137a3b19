// The main frame's small dialogs on their own: what they show and what
// they store or ask the frame for.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "client/frame/FrameSettingsSheet.h"
#include "client/frame/LinkLabel.h"
#include "client/frame/SetHqSite.h"
#include "client/frame/SiteInfoDlg.h"
#include "client/frame/StartPage.h"
#include "client/frame/VersionDlg.h"
#include "client/login/ClientLoginDlg.h"
#include "client/shell/ClientSettings.h"
#include "client/shell/SaveFailure.h"
#include "common/ServerList.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/EventLoop.h"
#include "platform/qt/FindControl.h"
#include "testing/LoginSheetContext.h"
#include "testing/RegistryFixture.h"
#include "testing/WaitStretch.h"

namespace {

constexpr int kWaitMs = 5000 * hollis::test::kWaitStretch;
constexpr char kQuoteSites[] = "Software\\Hollis\\HqSvr";

// A missing label gives a text no test expects, so the comparison fails with a readable message
// instead of a null access.
QString Text(QWidget* parent, int id) {
  auto* label = platform::FindControlAs<QLabel>(parent, id);
  return label ? label->text() : QStringLiteral("<missing>");
}

// Writes three quote sites before each test and stands in for the frame: chosen is the connected
// site, pick the answer to the site choice, while reconnects and offered record what the dialogs
// asked for.
class FrameDialogTest : public hollis::test::RegistryFixture {
 protected:
  void SetUp() override {
    RegistryFixture::SetUp();
    WriteQuoteSites(3);
  }

  // The callbacks read the members when they are called, not when Access() runs, so a test can
  // change chosen or pick while its dialog is open. The fixture has to outlive the dialog.
  frame::QuoteSiteAccess Access() {
    frame::QuoteSiteAccess access;
    access.chosen = [this] { return chosen; };
    access.reconnect = [this] { ++reconnects; };
    access.pick = [this](const shell::AnalysisQuoteSites& sites) {
      offered = sites.sites.size();
      return pick;
    };
    return access;
  }

  std::optional<frame::SiteLine> chosen;
  int reconnects = 0;
  // -1 stands for a choice that was cancelled.
  int pick = -1;
  size_t offered = 0;
};

TEST_F(FrameDialogTest, TheVersionDialogInNoticeAndNormalMode) {
  struct Case {
    bool notice;
    std::string title;
    const char* shownTitle;
    const char* line;
  };
  // The third case gives notice mode an empty title: the notice line is shown, but under the
  // normal title.
  const Case cases[] = {
      {false, "", "查看版本", "交易客户端当前版本：4.93(2010-04-23)"},
      {true, "版本更新提示", "版本更新提示", "交易软件有最新版本，请下载更新。"},
      {true, "", "查看版本", "交易软件有最新版本，请下载更新。"},
  };
  for (const Case& c : cases) {
    CVersionDlg dialog("4.93(2010-04-23)", "https://example.com/down", nullptr);
    // Has to come before show(), since the mode is used up once the dialog is set up.
    if (c.notice) dialog.SetNoticeMode(c.title);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.shownTitle);
    EXPECT_EQ(Text(&dialog, 1032).toStdString(), c.line);
    EXPECT_FALSE(dialog.NoticeMode());  // the notice mode ends with the set-up
    auto* link = dynamic_cast<CLinkLabel*>(platform::FindControl(&dialog, 1029));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("进入软件下载主页，请点击这里。"));
    EXPECT_EQ(link->URL(), QStringLiteral("https://example.com/down"));
  }
}

TEST_F(FrameDialogTest, TheSiteDialogWaitsForAQuoteSiteAndShowsItWithinASecond) {
  // chosen is still empty, so the dialog starts with no quote site, offers its select button and
  // polls.
  CSiteInfoDlg dialog({"主站", "1.2.3.4", 7708}, Access(), nullptr);
  dialog.show();
  EXPECT_EQ(Text(&dialog, 1203), QStringLiteral("交易站点:[主站]1.2.3.4:7708"));
  EXPECT_EQ(Text(&dialog, 1204), QStringLiteral("行情站点:未连接"));
  QWidget* select = platform::FindControl(&dialog, 1205);
  EXPECT_TRUE(select->isVisible());
  EXPECT_TRUE(dialog.Polling());

  // Picking while no site is chosen stores the pick and starts over.
  pick = 2;
  dialog.OnSelectQuoteSite();
  EXPECT_EQ(offered, 3u);
  // The pick is stored as the selection together with that site's port: pick 2 gives 2 and 7702.
  EXPECT_EQ(Dword(kQuoteSites, "CurrentSel"), 2u);
  EXPECT_EQ(Dword(kQuoteSites, "CURRENTPORT"), 7702u);
  EXPECT_EQ(reconnects, 1);
  // Nothing picked: no site is stored, the connection still starts over.
  pick = -1;
  // CurrentSel keeps the 2 from the first pick while the reconnect count goes from 1 to 2, which
  // tells the two effects apart.
  dialog.OnSelectQuoteSite();
  EXPECT_EQ(Dword(kQuoteSites, "CurrentSel"), 2u);
  EXPECT_EQ(reconnects, 2);

  // Nothing calls the dialog here; its own polling has to find the site, show it, hide the button
  // and stop.
  chosen = frame::SiteLine{"站2", "10.0.0.2", 7702};
  ASSERT_TRUE(platform::WaitUntil([&] { return !dialog.Polling(); }, kWaitMs));
  EXPECT_EQ(Text(&dialog, 1204), QStringLiteral("行情站点:[站2]10.0.0.2:7702"));
  EXPECT_FALSE(select->isVisible());
}

TEST_F(FrameDialogTest, ADialogOpenedWithASiteShowsItAtOnce) {
  // Set before the dialog is built, so the first look already finds a site and no polling starts.
  chosen = frame::SiteLine{"站1", "10.0.0.1", 7701};
  CSiteInfoDlg dialog({"主站", "1.2.3.4", 7708}, Access(), nullptr);
  dialog.show();
  EXPECT_EQ(Text(&dialog, 1204), QStringLiteral("行情站点:[站1]10.0.0.1:7701"));
  EXPECT_FALSE(dialog.Polling());
  EXPECT_FALSE(platform::FindControl(&dialog, 1205)->isVisible());
}

TEST_F(FrameDialogTest, TheQuoteSitePageStoresAtOnceAndReconnectsOnlyWithoutASite) {
  struct Case {
    const char* name;
    bool connected;
    int reconnects;
    const char* note;
  };
  // Without a site the pick reconnects at once. With one, the connection is left alone and the
  // note says that the choice counts from the next login.
  const Case cases[] = {
      {"no site yet", false, 1, "提示：\n点击下面按钮，选择一个行情站点。\n岚曜行情的默认站点也将相应改变。"},
      {"a site connected", true, 0,
       "提示：\n点击下面按钮，选择一个行情站点。\n重新登录后生效。岚曜行情的默认站点也将相应改变。"},
  };
  for (const Case& c : cases) {
    chosen.reset();
    if (c.connected) chosen = frame::SiteLine{"站0", "10.0.0.0", 7700};
    reconnects = 0;
    // Back to 0 in each pass, so the 1 expected at the end must come from this pass's pick.
    ASSERT_EQ(Key(kQuoteSites).SetDWORDValue("CurrentSel", 0), platform::kRegSuccess);
    shell::UserAccounts accounts;
    shell::InterfaceSettings settings;
    CFrameSettingsSheet sheet(accounts, settings, Access(), nullptr);
    auto* page = dynamic_cast<CSetHqSite*>(sheet.Tabs()->widget(2));
    ASSERT_NE(page, nullptr) << c.name;
    EXPECT_EQ(Text(page, 1069).toStdString(), c.note) << c.name;
    pick = 1;
    page->OnSelectQuoteSite();
    // The choice was written when it was made, so cancelling the sheet does not take it back.
    sheet.reject();  // cancelling the sheet keeps the choice
    EXPECT_EQ(Dword(kQuoteSites, "CurrentSel"), 1u) << c.name;
    EXPECT_EQ(reconnects, c.reconnects) << c.name;
  }
}

TEST_F(FrameDialogTest, TheQuoteSiteButtonSaysWhyWhenThereIsNoSite) {
  platform::ScriptedMessageBoxes boxes;
  // Replaces the three sites from SetUp with an empty list.
  WriteQuoteSites(0);
  shell::UserAccounts accounts;
  shell::InterfaceSettings settings;
  CFrameSettingsSheet sheet(accounts, settings, Access(), nullptr);
  sheet.Tabs()->setCurrentIndex(2);
  sheet.show();
  QTest::mouseClick(platform::FindControl(sheet.Tabs()->widget(2), 1207), Qt::LeftButton);
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "没有可选的行情站点：岚曜行情还没有设置行情站点。");
  // Still 0 because the choice was never offered: the message takes its place, and no reconnect
  // follows.
  EXPECT_EQ(offered, 0u);
  EXPECT_EQ(reconnects, 0);
}

TEST_F(FrameDialogTest, TheSettingsSheetStoresTheInterfaceOnlyFromAShownPage) {
  shell::UserAccounts accounts;
  shell::InterfaceSettings settings;
  // 9 is a position the page has no choice for. It shows whether the stored value passes through
  // untouched or is replaced by what the page displays.
  settings.interfacePos = 9;
  settings.lockTime = 7;
  {
    // The interface page never shown: the stored values stay as they were.
    CFrameSettingsSheet sheet(accounts, settings, Access(), nullptr);
    // Accepting still stores the settings, but with the values they came with, as the fields of an
    // unseen page are not read.
    sheet.accept();
    EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\interface", "interfacepos"), 9u);
    EXPECT_EQ(settings.lockTime, 7);
  }
  CFrameSettingsSheet sheet(accounts, settings, Access(), nullptr);
  sheet.show();
  // Showing the page is what makes its fields count on accept, including the position, which turns
  // from 9 into 0.
  sheet.Tabs()->setCurrentIndex(1);
  auto* minutes = platform::FindControlAs<QLineEdit>(sheet.Tabs()->widget(1), 1059);
  ASSERT_NE(minutes, nullptr);
  minutes->setText(QStringLiteral("15"));
  sheet.accept();
  EXPECT_EQ(settings.lockTime, 15);
  EXPECT_EQ(settings.interfacePos, 0);  // the page showed "左上角" for 9
  EXPECT_EQ(Dword("Software\\Tavrin\\Hollis\\interface", "locktime"), 15u);
}

// 确定 of each settings sheet on a store that cannot be written (a full
// disk): the failure is told, the stored values stay whole, and the sheet
// stays open with the edit; 确定 again, once the store can be written,
// stores it and closes the sheet.
TEST_F(FrameDialogTest, ASettingsSheetThatCannotStoreSaysSoAndKeepsTheEdit) {
  constexpr char kInterface[] = "Software\\Tavrin\\Hollis\\interface";
  shell::UserAccounts accounts;
  shell::InterfaceSettings settings;
  hollis::test::LoginSheetContext login(settings);
  LoginContext& context = login.context;
  struct Road {
    const char* name;
    int interfaceTab;
    std::function<void()> open;
  };
  // Both sheets have the same interface page, but at tab 3 in the login's sheet and at tab 1 in
  // the main window's. The login's sheet is opened by a click in its dialog, the other directly.
  const Road roads[] = {
      {"the login's 设置", 3,
       [&] {
         CClientLoginDlg dialog(context);
         QTest::mouseClick(platform::FindControl(&dialog, 3), Qt::LeftButton);
       }},
      {"the main window's 设置", 1,
       [&] {
         CFrameSettingsSheet sheet(accounts, settings, Access(), nullptr);
         sheet.exec();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // The first road leaves 15 stored. Starting from the defaults again, with a lock time of 5,
    // keeps the second road from passing on old values.
    settings = {};
    ASSERT_TRUE(shell::SaveInterfaceSettings(settings));
    platform::ScriptedMessageBoxes boxes({platform::IDOK});
    bool stayedOpen = false;
    QString kept;
    uint32_t storedMeanwhile = 0;
    // open() blocks until the sheet closes, so the steps are queued first and run inside the
    // sheet's own event loop. The locals they capture by reference are still alive then.
    QTimer::singleShot(0, [&] {
      QWidget* sheet = QApplication::activeModalWidget();
      ASSERT_NE(sheet, nullptr);
      auto* tabs = sheet->findChild<QTabWidget*>();
      tabs->setCurrentIndex(road.interfaceTab);
      auto* minutes = platform::FindControlAs<QLineEdit>(tabs->widget(road.interfaceTab), 1059);
      // Selects the old text, so that 15 replaces it instead of being added to it.
      QTest::keyClick(minutes, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(minutes, QStringLiteral("15"));
      {
        // The fault lasts only for this block: the first click cannot write, while the second one,
        // after the block, can.
        const platform::WriteFault fault(platform::RegistryFilePath());
        QTest::mouseClick(platform::FindControl(sheet, 1), Qt::LeftButton);
      }
      // These three are read between the clicks, because the second click closes the sheet and
      // overwrites the stored value. They are checked after open() returns.
      stayedOpen = sheet->isVisible();
      kept = minutes->text();
      storedMeanwhile = Dword(kInterface, "locktime");
      QTest::mouseClick(platform::FindControl(sheet, 1), Qt::LeftButton);
    });
    road.open();
    // One box for two clicks: the failed store reports itself and the successful one stays silent.
    EXPECT_EQ(boxes.Shown().size(), 1u);
    // EXPECT lets the test go on after a failure, so the first element is read only if there is
    // one.
    if (!boxes.Shown().empty()) {
      EXPECT_EQ(boxes.Shown()[0].text, shell::kSaveFailedText);
    }
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(kept, QStringLiteral("15"));
    EXPECT_EQ(storedMeanwhile, 5u) << "the stored values stay whole";
    EXPECT_EQ(Dword(kInterface, "locktime"), 15u);
    EXPECT_EQ(settings.lockTime, 15);
  }
}

TEST(StartPageText, WebAddressesBecomeLinksAndMarkupStaysText) {
  const std::pair<const char*, const char*> cases[] = {
      {"see www.a.com now", "see <a href=\"http://www.a.com\">www.a.com</a> now"},
      {"https://b.cn/x?y=1&z=2", "<a href=\"https://b.cn/x?y=1&amp;z=2\">https://b.cn/x?y=1&amp;z=2</a>"},
      {"<b>bold</b>\r\nfile://etc/passwd", "&lt;b&gt;bold&lt;/b&gt;<br>file://etc/passwd"},
      {"javascript:alert(1)", "javascript:alert(1)"},
  };
  for (const auto& [text, html] : cases) EXPECT_EQ(LinkifyText(QString::fromUtf8(text)).toStdString(), html) << text;
}

}  // namespace
