// The communication options dialog over the registry's site and proxy
// lists: what it shows, what each step writes and when, and the input it
// refuses. The entry dialogs are answered by the test.
#include "quillon/shell/CommOptionDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/WriteFault.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "quillon/market/settings/ui/HQSvrDlg.h"
#include "quillon/market/settings/ui/ProxyDlg.h"
#include "testing/RegistryFixture.h"
#include "testing/SavingChild.h"

namespace {

using Dlg = shell::CCommOptionDlg;

struct Entry {
  const char* name;  // ignored by the proxy dialog
  const char* ip;
  const char* port;
  const char* password;
};

// Fills the entry dialog the options dialog opens and presses its OK: the
// entry dialog's own checks decide whether it closes.
struct EntryAnswers {
  std::vector<Entry> entries;
  size_t next = 0;
  int operator()(QDialog& dialog) {
    dialog.show();
    const Entry& e = entries.at(next++);
    const auto set = [&](int id, const char* text) {
      platform::FindControlAs<QLineEdit>(&dialog, id)->setText(QString::fromUtf8(text));
    };
    if (qobject_cast<CHQSvrDlg*>(&dialog)) set(CHQSvrDlg::IDC_NAME, e.name);
    if (auto* proxy = qobject_cast<CProxyDlg*>(&dialog)) {
      platform::FindControlAs<QComboBox>(proxy, CProxyDlg::IDC_TYPE)->setCurrentIndex(3);
      set(CProxyDlg::IDC_USERNAME, "user");
    }
    set(CHQSvrDlg::IDC_IP, e.ip);
    set(CHQSvrDlg::IDC_PORT, e.port);
    set(CHQSvrDlg::IDC_PASSWORD, e.password);
    QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, 1), Qt::LeftButton);
    return dialog.result();
  }
};

std::vector<std::string> Items(const Dlg& dialog, int id) {
  std::vector<std::string> items;
  auto* box = platform::FindControlAs<QComboBox>(&dialog, id);
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i).toStdString());
  return items;
}
int Selection(const Dlg& dialog, int id) { return platform::FindControlAs<QComboBox>(&dialog, id)->currentIndex(); }
bool Enabled(const Dlg& dialog, int id) { return platform::FindControl(&dialog, id)->isEnabled(); }
void Click(Dlg& dialog, int id) { platform::FindControlAs<QPushButton>(&dialog, id)->click(); }
QCheckBox* Check(Dlg& dialog, int id) { return platform::FindControlAs<QCheckBox>(&dialog, id); }

class CommOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveLists();
    CHqSrvRegKey sites;
    ASSERT_EQ(sites.Open(false), platform::kRegSuccess);
    const char* names[] = {"上海", "深圳"};
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(sites.SetName(i, names[i]));
      ASSERT_TRUE(sites.SetIP(i, "10.0.0." + std::to_string(i + 1)));
      ASSERT_TRUE(sites.SetPort(i, 8001 + i));
      ASSERT_TRUE(sites.SetUserName(i, "demo"));
      ASSERT_TRUE(sites.SetPassword(i, "sitepw"));
    }
    ASSERT_TRUE(sites.SetHqServerCount(2));
    ASSERT_TRUE(sites.SetCurrentSel(1));
    ASSERT_TRUE(sites.SetAutoConnect(1));
    ASSERT_TRUE(sites.SetAutoReconnInterval(5));
    CProxySrvRegKey proxies;
    ASSERT_EQ(proxies.Open(), platform::kRegSuccess);
    ASSERT_TRUE(proxies.SetIp(0, "10.0.1.1"));
    ASSERT_TRUE(proxies.SetPort(0, 80));
    ASSERT_TRUE(proxies.SetProxyType(0, kProxyTypeHttp));
    ASSERT_TRUE(proxies.SetIp(1, "10.0.1.2"));
    ASSERT_TRUE(proxies.SetPort(1, 1080));
    ASSERT_TRUE(proxies.SetProxyType(1, kProxyTypeSocks5));
    ASSERT_TRUE(proxies.SetIsUserVerify(1, 1));
    ASSERT_TRUE(proxies.SetPassWord(1, "proxypw"));
    ASSERT_TRUE(proxies.SetProxyServerCount(2));
    ASSERT_TRUE(proxies.SetIsUseProxy(1));
    ASSERT_TRUE(proxies.SetCursel(1));
  }

  // The lists are the process's; none is left to the next test.
  void TearDown() override { RemoveLists(); }
  static void RemoveLists() {
    platform::RegKey hollis;
    ASSERT_EQ(hollis.Create(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
    hollis.RecurseDeleteKey("HqSvr");
    hollis.RecurseDeleteKey("ProxySvr");
  }

  shell::CCommOptions Stored() {
    shell::CCommOptions options(false);
    options.Load();
    return options;
  }

  EntryAnswers answers;
  std::vector<int> added;
  Dlg::DialogRunner Runner() {
    return [this](QDialog& dialog) { return answers(dialog); };
  }
  Dlg::SiteAdded Added() {
    return [this](int site) { added.push_back(site); };
  }
};

TEST_F(CommOptionsTest, ShowsTheListsAndStoresTheirRoundTrip) {
  Dlg dialog(false, Runner(), Added());
  EXPECT_EQ(dialog.windowTitle().toStdString(), "通讯设置");
  EXPECT_EQ(Items(dialog, Dlg::IDC_SITES), (std::vector<std::string>{"[上海]10.0.0.1:8001", "[深圳]10.0.0.2:8002"}));
  EXPECT_EQ(Selection(dialog, Dlg::IDC_SITES), 1);
  EXPECT_EQ(Items(dialog, Dlg::IDC_PROXIES),
            (std::vector<std::string>{"(http代理) 10.0.1.1:80", "(Socks5用户验证代理) 10.0.1.2:1080"}));
  EXPECT_EQ(Selection(dialog, Dlg::IDC_PROXIES), 1);
  EXPECT_TRUE(Check(dialog, Dlg::IDC_AUTO_CONNECT)->isChecked());
  EXPECT_FALSE(Check(dialog, Dlg::IDC_AUTO_RECONNECT)->isChecked());
  EXPECT_FALSE(Enabled(dialog, Dlg::IDC_INTERVAL)) << "reconnection is off";
  EXPECT_TRUE(Enabled(dialog, Dlg::IDC_PROXY_MODIFY));

  // An added site is written at once and gets a session; its text has a
  // blank after the bracket.
  answers.entries = {{"北京", "hq.example.com", "7709", "newpw"}, {"", "10.0.1.3", "3128", "secretpw"}};
  Click(dialog, Dlg::IDC_SITE_ADD);
  EXPECT_EQ(added, std::vector<int>{2});
  EXPECT_EQ(Items(dialog, Dlg::IDC_SITES).back(), "[北京] hq.example.com:7709");
  EXPECT_EQ(Selection(dialog, Dlg::IDC_SITES), 2);
  EXPECT_EQ(Stored().sites.size(), 3u) << "written before OK";
  // An added proxy waits for OK.
  Click(dialog, Dlg::IDC_PROXY_ADD);
  EXPECT_EQ(Items(dialog, Dlg::IDC_PROXIES).back(), "[Socks5用户验证代理] 10.0.1.3:3128");
  EXPECT_EQ(Stored().proxies.size(), 2u);

  // Delete the first site, switch reconnection on, proxies off; OK.
  platform::FindControlAs<QComboBox>(&dialog, Dlg::IDC_SITES)->setCurrentIndex(0);
  Click(dialog, Dlg::IDC_SITE_DELETE);
  EXPECT_EQ(Selection(dialog, Dlg::IDC_SITES), 0);
  Check(dialog, Dlg::IDC_AUTO_RECONNECT)->setChecked(true);
  EXPECT_TRUE(Enabled(dialog, Dlg::IDC_INTERVAL));
  platform::FindControlAs<QLineEdit>(&dialog, Dlg::IDC_INTERVAL)->setText("3");
  Check(dialog, Dlg::IDC_USE_PROXY)->setChecked(false);
  for (int id : {Dlg::IDC_PROXIES, Dlg::IDC_PROXY_ADD, Dlg::IDC_PROXY_MODIFY, Dlg::IDC_PROXY_DELETE, Dlg::IDC_PROXY_LABEL})
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  Click(dialog, 1);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  const shell::CCommOptions stored = Stored();
  ASSERT_EQ(stored.sites.size(), 2u);
  EXPECT_EQ(stored.sites[0].name, "深圳") << "the sites after the deleted one moved up";
  EXPECT_EQ(stored.sites[1].address, "hq.example.com");
  EXPECT_EQ(stored.sites[1].password, "newpw");
  EXPECT_EQ(stored.currentSite, 0);
  EXPECT_EQ(stored.autoReconnect, 1);
  EXPECT_EQ(stored.interval, 3);
  EXPECT_EQ(stored.useProxy, 0);
  ASSERT_EQ(stored.proxies.size(), 3u) << "switched off, the proxies stay";
  EXPECT_EQ(stored.proxies[2].type, kProxyTypeSocks5);
  EXPECT_EQ(stored.proxies[2].userCheck, 1);
  EXPECT_EQ(stored.proxies[2].password, "secretpw");
  // The password is stored protected, never in the clear, and no box shows it.
  platform::RegKey raw;
  ASSERT_EQ(raw.Open(platform::RegRoot::CurrentUser, kProxySvrKeyPath), platform::kRegSuccess);
  platform::RegType type{};
  std::vector<uint8_t> bytes;
  ASSERT_EQ(raw.QueryValue("PassWord2", type, bytes), platform::kRegSuccess);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find("secretpw"), std::string::npos);
  for (const std::string& item : Items(dialog, Dlg::IDC_PROXIES)) EXPECT_EQ(item.find("pw"), std::string::npos);
}

TEST_F(CommOptionsTest, CancelKeepsOnlyWhatAddAndModifyWrote) {
  Dlg dialog(false, Runner(), Added());
  answers.entries = {{"北京", "10.0.0.9", "7709", ""}, {"上海二", "10.0.0.7", "8011", ""}};
  Click(dialog, Dlg::IDC_SITE_ADD);
  platform::FindControlAs<QComboBox>(&dialog, Dlg::IDC_SITES)->setCurrentIndex(0);
  Click(dialog, Dlg::IDC_SITE_MODIFY);
  EXPECT_EQ(Items(dialog, Dlg::IDC_SITES)[0], "[上海二] 10.0.0.7:8011");
  Click(dialog, Dlg::IDC_SITE_DELETE);
  Click(dialog, 2);
  const shell::CCommOptions stored = Stored();
  ASSERT_EQ(stored.sites.size(), 3u) << "the delete needed OK";
  EXPECT_EQ(stored.sites[0].name, "上海二");
  EXPECT_EQ(stored.sites[2].name, "北京");
}

// One step of a road through the dialog: a click on button `id`, or with
// `row` set, choosing that row of box `id` with the keyboard.
struct Step {
  int id;
  int row = -1;
};

// The stored sites by name and the proxies by address, each list followed
// by its current entry, then where the added sites were said to be stored.
std::string Summary(const shell::CCommOptions& options, const std::vector<int>& added) {
  std::string text;
  for (const shell::SiteEntry& site : options.sites) text += site.name + " ";
  if (options.currentSite >= 0) text += "[" + options.sites[static_cast<size_t>(options.currentSite)].name + "]";
  text += " /";
  for (const shell::ProxyEntry& proxy : options.proxies) text += " " + proxy.address;
  if (options.currentProxy >= 0) text += " [" + options.proxies[static_cast<size_t>(options.currentProxy)].address + "]";
  for (int site : added) text += " +" + std::to_string(site);
  return text;
}

// Deleting waits for OK while adding and modifying write at once: whatever
// was deleted before, a write goes where its entry is stored, so Cancel
// keeps every site and proxy the user did not change, each once, and OK
// stores the list as the dialog showed it.
TEST_F(CommOptionsTest, AnAddOrModifyAfterADeleteWritesWhereItsEntryIsStored) {
  struct Road {
    const char* what;
    std::vector<Step> steps;
    std::vector<Entry> entries;
    const char* afterCancel;
    const char* afterOk;
  };
  const Step del{Dlg::IDC_SITE_DELETE}, modify{Dlg::IDC_SITE_MODIFY}, add{Dlg::IDC_SITE_ADD};
  const Step delProxy{Dlg::IDC_PROXY_DELETE}, modifyProxy{Dlg::IDC_PROXY_MODIFY}, addProxy{Dlg::IDC_PROXY_ADD};
  const auto site = [](int row) { return Step{Dlg::IDC_SITES, row}; };
  const auto proxy = [](int row) { return Step{Dlg::IDC_PROXIES, row}; };
  const Entry shenzhen2{"深圳二", "10.0.0.12", "8012", ""}, beijing2{"北京二", "10.0.0.13", "8013", ""};
  const Entry guangzhou{"广州", "10.0.0.4", "8004", ""};
  const Road roads[] = {
      {"delete the first, modify the row that moved up", {site(0), del, modify}, {shenzhen2},
       "上海 深圳二 北京 [深圳二] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]",
       "深圳二 北京 [深圳二] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]"},
      {"delete the first, then add", {site(0), del, add}, {guangzhou},
       "上海 深圳 北京 广州 [深圳] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2] +3",
       "深圳 北京 广州 [广州] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2] +3"},
      {"delete the last, then add", {site(2), del, add}, {guangzhou},
       "上海 深圳 北京 广州 [深圳] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2] +3",
       "上海 深圳 广州 [广州] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2] +3"},
      {"delete two, modify the one left", {site(0), del, del, modify}, {beijing2},
       "上海 深圳 北京二 [深圳] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]",
       "北京二 [北京二] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]"},
      {"modify, then delete the same", {site(1), modify, del}, {shenzhen2},
       "上海 深圳二 北京 [深圳二] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]",
       "上海 北京 [北京] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]"},
      {"delete the first proxy, modify the row that moved up", {proxy(0), delProxy, modifyProxy},
       {{"", "10.0.1.22", "1022", ""}},
       "上海 深圳 北京 [深圳] / 10.0.1.1 10.0.1.22 10.0.1.3 [10.0.1.22]",
       "上海 深圳 北京 [深圳] / 10.0.1.22 10.0.1.3 [10.0.1.22]"},
      {"delete a proxy, add one and modify it", {proxy(0), delProxy, addProxy, modifyProxy},
       {{"", "10.0.1.4", "1084", ""}, {"", "10.0.1.44", "1044", ""}},
       "上海 深圳 北京 [深圳] / 10.0.1.1 10.0.1.2 10.0.1.3 [10.0.1.2]",
       "上海 深圳 北京 [深圳] / 10.0.1.2 10.0.1.3 10.0.1.44 [10.0.1.44]"},
  };
  for (const Road& road : roads) {
    for (const int button : {2, 1}) {
      SCOPED_TRACE(std::string(road.what) + (button == 1 ? ", OK" : ", Cancel"));
      SetUp();
      {
        CHqSrvRegKey sites;
        ASSERT_EQ(sites.Open(false), platform::kRegSuccess);
        ASSERT_TRUE(sites.SetName(2, "北京"));
        ASSERT_TRUE(sites.SetIP(2, "10.0.0.3"));
        ASSERT_TRUE(sites.SetPort(2, 8003));
        ASSERT_TRUE(sites.SetHqServerCount(3));
        CProxySrvRegKey proxies;
        ASSERT_EQ(proxies.Open(), platform::kRegSuccess);
        ASSERT_TRUE(proxies.SetIp(2, "10.0.1.3"));
        ASSERT_TRUE(proxies.SetPort(2, 3128));
        ASSERT_TRUE(proxies.SetProxyServerCount(3));
      }
      answers = {road.entries};
      added.clear();
      Dlg dialog(false, Runner(), Added());
      dialog.show();
      for (const Step& step : road.steps) {
        if (step.row >= 0) {
          auto* box = platform::FindControlAs<QComboBox>(&dialog, step.id);
          QTest::keyClick(box, Qt::Key_Home);
          for (int row = 0; row < step.row; ++row) QTest::keyClick(box, Qt::Key_Down);
          ASSERT_EQ(box->currentIndex(), step.row);
        } else {
          auto* pressed = platform::FindControlAs<QPushButton>(&dialog, step.id);
          ASSERT_TRUE(pressed->isEnabled()) << step.id;
          QTest::mouseClick(pressed, Qt::LeftButton);
        }
      }
      EXPECT_EQ(answers.next, road.entries.size()) << "every entry dialog was answered";
      QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, button), Qt::LeftButton);
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_EQ(Summary(Stored(), added), button == 1 ? road.afterOk : road.afterCancel);
    }
  }
}

TEST_F(CommOptionsTest, RefusesBadEntriesAndABadInterval) {
  Dlg dialog(false, Runner(), Added());
  platform::ScriptedMessageBoxes boxes;
  // The entry dialogs stay open on an address that cannot be connected to.
  answers.entries = {{"坏", "10.0.0.256", "8001", ""}, {"坏", "10.0.0.5", "0", ""}, {"", "bad host", "80", ""}};
  Click(dialog, Dlg::IDC_SITE_ADD);
  Click(dialog, Dlg::IDC_SITE_ADD);
  Click(dialog, Dlg::IDC_PROXY_ADD);
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(Items(dialog, Dlg::IDC_SITES).size(), 2u);
  EXPECT_EQ(Items(dialog, Dlg::IDC_PROXIES).size(), 2u);
  EXPECT_EQ(boxes.Shown().size(), 3u);
  // Reconnection every 0 minutes is refused and nothing is stored.
  Check(dialog, Dlg::IDC_AUTO_RECONNECT)->setChecked(true);
  platform::FindControlAs<QLineEdit>(&dialog, Dlg::IDC_INTERVAL)->setText("0");
  Click(dialog, 1);
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  ASSERT_EQ(boxes.Shown().size(), 4u);
  EXPECT_EQ(Stored().autoReconnect, 0);
}

TEST_F(CommOptionsTest, DeletingTheOnlySiteStoresAnEmptyList) {
  CHqSrvRegKey sites;
  ASSERT_EQ(sites.Open(false), platform::kRegSuccess);
  ASSERT_TRUE(sites.SetHqServerCount(1));
  ASSERT_TRUE(sites.SetCurrentSel(0));
  Dlg dialog(false, Runner(), Added());
  Click(dialog, Dlg::IDC_SITE_DELETE);
  EXPECT_EQ(Selection(dialog, Dlg::IDC_SITES), -1);
  EXPECT_FALSE(Enabled(dialog, Dlg::IDC_SITE_MODIFY));
  EXPECT_FALSE(Enabled(dialog, Dlg::IDC_SITE_DELETE));
  Click(dialog, 1);
  ASSERT_EQ(sites.Open(false), platform::kRegSuccess);
  EXPECT_EQ(sites.GetHqServerCount(), 0);
  EXPECT_EQ(sites.GetCurrentSel(), -1);
}

// Both lists and the switches as they read back, as one text.
std::string Text(const shell::CCommOptions& options) {
  std::ostringstream text;
  for (const shell::SiteEntry& site : options.sites)
    text << site.name << ' ' << site.address << ' ' << site.port << ' ' << site.userName << ' ' << site.password << ';';
  text << options.currentSite << ' ' << options.autoConnect << ' ' << options.autoReconnect << ' ' << options.interval
       << ' ' << options.useProxy << ';';
  for (const shell::ProxyEntry& proxy : options.proxies)
    text << proxy.address << ' ' << proxy.port << ' ' << proxy.type << ' ' << proxy.userCheck << ' ' << proxy.password
         << ';';
  return text.str() + std::to_string(options.currentProxy);
}

// A save killed at any moment leaves the stored options as they were or as
// the save meant them, never a site's name with another site's address.
TEST_F(CommOptionsTest, ASaveKilledAtAnyMomentLeavesTheListsWhole) {
  shell::CCommOptions versions[2] = {Stored(), Stored()};
  shell::CCommOptions& other = versions[1];
  for (int i = 0; i < 4; ++i) {
    const std::string number = std::to_string(i + 5);
    other.sites.push_back({"站" + number, "10.0.9." + number, 9000 + i, "u" + number, "p" + number, {}});
  }
  other.sites.erase(other.sites.begin(), other.sites.begin() + 2);
  other.proxies = {{"10.0.8.1", 3128, "pu", "pp", kProxyTypeSocks5, 1, {}}};
  other.currentSite = 3;
  other.currentProxy = 0;
  other.autoConnect = 0;
  other.autoReconnect = 1;
  other.interval = 9;
  other.useProxy = 0;
  const auto save = [&](int version) { return versions[version].Save(); };
  std::array<std::string, 2> texts;
  for (int version : {1, 0}) {
    ASSERT_TRUE(save(version));
    texts[version] = Text(Stored());
  }
  ASSERT_NE(texts[0], texts[1]);

  EXPECT_EQ(hollis::test::ReadingsAfterKills(save, [this] { return Text(Stored()); }, texts), "");
}

// Lists the dialog could not read from the store (it could not open it
// then) are not saved over the stored ones: neither OK nor a new site
// replaces the user's sites and proxies.
TEST_F(CommOptionsTest, ListsTheStoreCouldNotGiveAreNotSavedOverTheStoredOnes) {
  const std::string before = Text(Stored());
  platform::ScriptedMessageBoxes boxes;
  hollis::test::UnreadableStore unreadable;
  Dlg dialog(false, Runner(), Added());
  unreadable.Restore();  // the store can be written again by the time the user acts
  EXPECT_TRUE(Items(dialog, Dlg::IDC_SITES).empty());
  answers.entries = {{"新站", "10.0.0.9", "8009", "pw"}};
  QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, Dlg::IDC_SITE_ADD), Qt::LeftButton);
  dialog.show();
  QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, 1), Qt::LeftButton);
  EXPECT_EQ(Text(Stored()), before);
  EXPECT_TRUE(dialog.isVisible()) << "nothing was saved: the dialog stays open";
  ASSERT_EQ(boxes.Shown().size(), 2u);
  for (const auto& box : boxes.Shown()) EXPECT_EQ(box.text, "读取注册表失败!");
}

// A store that does not take a write (a full disk) never passes for a
// saved one: each road says so, the stored lists are as they were, and
// OK keeps the dialog open with the user's edits.
TEST_F(CommOptionsTest, WritesTheStoreDoesNotTakeAreShownAndLoseNothing) {
  struct Road {
    const char* what;
    int button;
    std::vector<Entry> entries;
    std::vector<std::string> sitesShown;  // the site box afterwards
  };
  const std::vector<std::string> stored{"[上海]10.0.0.1:8001", "[深圳]10.0.0.2:8002"};
  const Road roads[] = {
      {"add a site", Dlg::IDC_SITE_ADD, {{"北京", "10.0.0.9", "7709", ""}}, stored},
      {"modify a site", Dlg::IDC_SITE_MODIFY, {{"深圳二", "10.0.0.8", "8008", ""}}, stored},
      {"modify a proxy", Dlg::IDC_PROXY_MODIFY, {{"", "10.0.1.9", "3128", "pw"}}, stored},
      {"OK after a delete", 1, {}, {"[上海]10.0.0.1:8001"}},
  };
  const std::string before = Text(Stored());
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    platform::ScriptedMessageBoxes boxes;
    Dlg dialog(false, Runner(), Added());
    dialog.show();
    answers = EntryAnswers{road.entries};
    if (road.button == 1) QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, Dlg::IDC_SITE_DELETE), Qt::LeftButton);
    {
      const platform::WriteFault full(platform::RegistryFilePath());
      QTest::mouseClick(platform::FindControlAs<QPushButton>(&dialog, road.button), Qt::LeftButton);
    }
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "保存设置失败!");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Items(dialog, Dlg::IDC_SITES), road.sitesShown);
    EXPECT_EQ(Text(Stored()), before);
    EXPECT_TRUE(added.empty());
  }
}

}  // namespace
