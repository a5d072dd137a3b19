/*
 * Drives the quote-site and proxy dialogs through their Qt controls as a user would: member values
 * go in before show(), text goes into fields found by control id, and the button with id 1 is
 * clicked. What the dialog decided is then read from its result and its members. Refused input is
 * counted through ScriptedMessageBoxes, which records text, caption and flags for the checks. One
 * test also stores default credentials through the registry key object before it builds a dialog.
 */
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/qt/FindControl.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/ProxySrvRegKey.h"
#include "quillon/market/settings/ui/HQSvrDlg.h"
#include "quillon/market/settings/ui/ProxyDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

std::string Text(QWidget* dialog, int id) {
  return platform::FindControlAs<QLineEdit>(dialog, id)->text().toStdString();
}
void SetText(QWidget* dialog, int id, const char* text) {
  platform::FindControlAs<QLineEdit>(dialog, id)->setText(QString::fromUtf8(text));
}
bool Enabled(QWidget* dialog, int id) { return platform::FindControl(dialog, id)->isEnabled(); }

TEST(HQSvrDlg, ANewSiteStartsFromTheInstallationDefaultsAndAnOldOneKeepsItsValues) {
  CHqSrvRegKey list;
  ASSERT_EQ(list.Open(false), platform::kRegSuccess);
  ASSERT_EQ(list.SetStringValue("DefaultUserName", "guest"), platform::kRegSuccess);
  ASSERT_EQ(list.SetStringValue("DefaultPassword", "seeded"), platform::kRegSuccess);

  CHQSvrDlg fresh(list.GetNewSiteDefaults());
  fresh.show();
  EXPECT_EQ(fresh.windowTitle().toStdString(), "站点信息");
  // Neither name nor port is written by this test, so 营业部 and 8001 come from the defaults
  // themselves, while guest and seeded show that the two stored values reach the dialog.
  EXPECT_EQ(Text(&fresh, CHQSvrDlg::IDC_NAME), "营业部");
  EXPECT_EQ(Text(&fresh, CHQSvrDlg::IDC_PORT), "8001");
  EXPECT_EQ(Text(&fresh, CHQSvrDlg::IDC_USERNAME), "guest");
  EXPECT_EQ(Text(&fresh, CHQSvrDlg::IDC_PASSWORD), "seeded");
  EXPECT_EQ(platform::FindControlAs<QLineEdit>(&fresh, CHQSvrDlg::IDC_PASSWORD)->echoMode(), QLineEdit::Password);

  CHQSvrDlg old(list.GetNewSiteDefaults());
  // With these members set before show(), the dialog treats the site as an existing one: its empty
  // user name and password are shown empty, and guest and seeded are not filled in.
  old.m_strName = "上海";
  old.m_strIp = "10.0.0.1";
  old.m_nPort = 7709;
  old.show();
  EXPECT_EQ(Text(&old, CHQSvrDlg::IDC_NAME), "上海");
  EXPECT_EQ(Text(&old, CHQSvrDlg::IDC_IP), "10.0.0.1");
  EXPECT_EQ(Text(&old, CHQSvrDlg::IDC_PORT), "7709");
  EXPECT_EQ(Text(&old, CHQSvrDlg::IDC_USERNAME), "");
  EXPECT_EQ(Text(&old, CHQSvrDlg::IDC_PASSWORD), "");
}

TEST(HQSvrDlg, RefusesToCloseWithoutANameOrAnAddress) {
  platform::ScriptedMessageBoxes boxes;
  // The credentials stay empty up to the accepted click at the end, so neither is required to
  // close the dialog.
  CHQSvrDlg dialog(HqSiteDefaults{"营业部", 8001, "", ""});
  dialog.show();
  auto* ok = platform::FindControlAs<QPushButton>(&dialog, 1);
  ok->click();  // the address is still empty
  SetText(&dialog, CHQSvrDlg::IDC_IP, "10.0.0.9");
  SetText(&dialog, CHQSvrDlg::IDC_NAME, "");
  ok->click();
  // One box per refused click. The ASSERT leaves the test before Shown()[0] is read from an empty
  // list.
  ASSERT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(boxes.Shown()[0].text, "请输入完整信息!");
  EXPECT_EQ(boxes.Shown()[0].caption, "输入出错");
  EXPECT_EQ(boxes.Shown()[0].flags, platform::MB_ICONERROR | platform::MB_OKCANCEL);
  EXPECT_TRUE(dialog.isVisible());

  SetText(&dialog, CHQSvrDlg::IDC_NAME, "深圳");
  SetText(&dialog, CHQSvrDlg::IDC_PORT, "7000");
  ok->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(boxes.Shown().size(), 2u);
  EXPECT_EQ(dialog.m_strName, "深圳");
  EXPECT_EQ(dialog.m_strIp, "10.0.0.9");
  EXPECT_EQ(dialog.m_nPort, 7000);
}

TEST(ProxyDlg, ANewProxyStartsAsPlainHttp) {
  CProxyDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "代理服务器");
  EXPECT_EQ(platform::FindControlAs<QComboBox>(&dialog, CProxyDlg::IDC_TYPE)->currentIndex(), 0);
  EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_PORT), "80");
  EXPECT_FALSE(Enabled(&dialog, CProxyDlg::IDC_USERNAME));
  EXPECT_FALSE(Enabled(&dialog, CProxyDlg::IDC_PASSWORD));
  EXPECT_EQ(dialog.GetProxyType(), kProxyTypeHttp);
}

TEST(ProxyDlg, AStoredProxyKeepsItsPortAndCredentials) {
  CProxyDlg dialog;
  // ProxyKindOf gives combo index 3 here, and GetProxyType leads from it back to SOCKS5. The port
  // has to stay 8888 through show(), although choosing kind 3 by hand sets 1080.
  dialog.m_nType = ProxyKindOf(kProxyTypeSocks5, true);
  dialog.m_nPort = 8888;
  dialog.m_strUserName = "u";
  dialog.m_strPassword = "p";
  dialog.m_strIp = "127.0.0.1";
  dialog.show();
  EXPECT_EQ(platform::FindControlAs<QComboBox>(&dialog, CProxyDlg::IDC_TYPE)->currentIndex(), 3);
  EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_PORT), "8888");
  EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_USERNAME), "u");
  EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_PASSWORD), "p");
  EXPECT_TRUE(Enabled(&dialog, CProxyDlg::IDC_USERNAME));
  platform::FindControlAs<QPushButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.m_nPort, 8888);
  EXPECT_EQ(dialog.m_strPassword, "p");
  EXPECT_EQ(dialog.GetProxyType(), kProxyTypeSocks5);
}

// The steps run on one dialog, so their order matters. From kind 0 to 1 and on to 3 the
// credentials are unlocked and emptied; from 3 to 2 and on to 0 they are locked but keep their
// text. No step repeats the current index, because QComboBox signals only a real change.
TEST(ProxyDlg, ChangingTheKindSetsItsPortAndClearsOrLocksTheCredentials) {
  CProxyDlg dialog;
  dialog.show();
  auto* kind = platform::FindControlAs<QComboBox>(&dialog, CProxyDlg::IDC_TYPE);
  struct Step {
    int kind;
    const char* port;
    bool enabled;
    const char* userName;  // shown after the change
  };
  // The user types "typed" after each change.
  const Step steps[] = {
      {1, "80", true, ""}, {3, "1080", true, ""}, {2, "1080", false, "typed"}, {0, "80", false, "typed"},
  };
  for (const Step& step : steps) {
    kind->setCurrentIndex(step.kind);
    EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_PORT), step.port) << step.kind;
    EXPECT_EQ(Enabled(&dialog, CProxyDlg::IDC_USERNAME), step.enabled) << step.kind;
    EXPECT_EQ(Enabled(&dialog, CProxyDlg::IDC_PASSWORD), step.enabled) << step.kind;
    EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_USERNAME), step.userName) << step.kind;
    EXPECT_EQ(Text(&dialog, CProxyDlg::IDC_PASSWORD), step.userName) << step.kind;
    // setText works on locked fields too, so the next step always finds text that it must either
    // clear or keep.
    SetText(&dialog, CProxyDlg::IDC_USERNAME, "typed");
    SetText(&dialog, CProxyDlg::IDC_PASSWORD, "typed");
  }
}

TEST(SiteDialogs, RefuseAnAddressOrPortThatCannotBeConnectedTo) {
  struct Case {
    const char* ip;
    const char* port;
    bool accepted;
  };
  const Case cases[] = {
      {"10.0.0.1", "8001", true}, {"hq.example.com", "65535", true}, {"10.0.0.300", "8001", false},
      {"bad host", "8001", false}, {"10.0.0.1", "0", false},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so a refused case counts exactly two boxes, one per dialog.
    platform::ScriptedMessageBoxes boxes;
    CHQSvrDlg site(HqSiteDefaults{"营业部", 8001, "", ""});
    CProxyDlg proxy;
    // Both dialogs are reached through CHQSvrDlg's ids, so the loop relies on CProxyDlg using the
    // same numbers for its address and port fields.
    for (CFieldsDlg* dialog : {static_cast<CFieldsDlg*>(&site), static_cast<CFieldsDlg*>(&proxy)}) {
      dialog->show();
      SetText(dialog, CHQSvrDlg::IDC_IP, c.ip);
      SetText(dialog, CHQSvrDlg::IDC_PORT, c.port);
      platform::FindControlAs<QPushButton>(dialog, 1)->click();
      EXPECT_EQ(dialog->result() == QDialog::Accepted, c.accepted) << c.ip << ":" << c.port;
    }
    ASSERT_EQ(boxes.Shown().size(), c.accepted ? 0u : 2u) << c.ip;
    if (!c.accepted) {
      EXPECT_EQ(boxes.Shown()[0].text, kBadAddressText);
    }
  }
}

}  // namespace
