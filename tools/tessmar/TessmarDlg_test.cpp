#include "tools/tessmar/TessmarDlg.h"

#include "platform/Ascii.h"
#include "platform/DataProtection.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/RegistryKeys.h"
#include "platform/WriteFault.h"
#include "testing/RegistryFixture.h"
#include "tools/brevane/RegText.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

#include <cstring>

namespace {

using platform::RegRoot;
using platform::RegType;
using tessmar::SiteTable;

template <typename T>
T* Control(QWidget* parent, int id) {
  for (T* child : parent->findChildren<T*>()) {
    if (child->property("ctrlId").toInt() == id) return child;
  }
  return nullptr;
}

std::string Bytes(std::string_view key, std::string_view name) {
  platform::RegKey open;
  RegType type;
  std::vector<uint8_t> data;
  if (open.Open(RegRoot::CurrentUser, key) != platform::kRegSuccess ||
      open.QueryValue(name, type, data) != platform::kRegSuccess) {
    return "<missing>";
  }
  return std::string(data.begin(), data.end());
}

uint32_t Dword(std::string_view key, std::string_view name) {
  platform::RegKey open;
  uint32_t value = 0xFFFFFFFF;
  if (open.Open(RegRoot::CurrentUser, key) == platform::kRegSuccess) {
    open.QueryDWORDValue(name, value);
  }
  return value;
}

TEST(ParseTessmarMode, TheCharacterAfterTheFirstDash) {
  const std::pair<const char*, tessmar::TessmarMode> cases[] = {
      {"-w", tessmar::kModeW}, {"-m", tessmar::kModeM},       {"-x", tessmar::kModeDefault},
      {"", tessmar::kModeDefault}, {"-", tessmar::kModeDefault}, {"a-m -w", tessmar::kModeM},
      {"-W", tessmar::kModeDefault},
  };
  for (const auto& [line, mode] : cases) EXPECT_EQ(tessmar::ParseTessmarMode(line), mode) << line;
}

TEST(CTessmarDlg, OpeningSeedsTheRegistryAndOkWritesTheChosenBranch) {
  platform::ScriptedMessageBoxes boxes;
  CTessmarDlg dialog(tessmar::kModeDefault);
  dialog.show();
  EXPECT_TRUE(boxes.Shown().empty());  // the built-in text imports cleanly
  // Seeded from the built-in text.
  EXPECT_EQ(Dword("Software\\Hollis\\HqSvr", "HqServerCount"), 4u);
  EXPECT_EQ(Bytes("Software\\Hollis\\HqSvr", "Ip0"), "127.0.0.1");
  EXPECT_EQ(Dword("Software\\Hollis\\VIPSvr", "HqServerCount"), 2u);
  // A new site's login password, stored protected for the user.
  const std::string stored = Bytes("Software\\Hollis\\VIPSvr", "DefaultPassword");
  const auto password = platform::HexToBytes(stored.c_str());  // the text before its terminator
  ASSERT_TRUE(password);
  EXPECT_EQ(platform::UnprotectData(*password), "plomb");
  EXPECT_EQ(Bytes("Software\\Hollis\\formuGroup\\技术指标", "6"), "主图指标");
  EXPECT_EQ(Dword(tessmar::kTradeLoginKey, "TrojCheckVersion"), 0u);

  auto* telecom = Control<QRadioButton>(&dialog, CTessmarDlg::IDC_TELECOM);
  auto* list = Control<QListWidget>(&dialog, CTessmarDlg::IDC_SITE_LIST);
  ASSERT_TRUE(telecom && list);
  EXPECT_TRUE(telecom->isChecked());
  ASSERT_EQ(static_cast<size_t>(list->count()), SiteTable().size());
  EXPECT_EQ(list->currentRow(), 0);

  list->setCurrentRow(2);
  Control<QAbstractButton>(&dialog, 1)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const tessmar::SiteTableRow& row = SiteTable()[2];
  EXPECT_EQ(Dword(tessmar::kTradeQuoteKey, "CurrentSel"), static_cast<uint32_t>(row.quoteSite[0]));
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), static_cast<uint32_t>(row.quoteSite[0]));
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), row.name);
  std::string code(tessmar::kBrokerCodeSize, '\0');
  std::memcpy(code.data(), row.code, std::strlen(row.code));
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerCode"), code);
  EXPECT_EQ(Dword(tessmar::kTradeLoginKey, "CurrentSel"), static_cast<uint32_t>(row.tradeSite));
}

TEST(CTessmarDlg, ModeWChoosesTheSecondProvider) {
  CTessmarDlg dialog(tessmar::kModeW);
  dialog.show();
  EXPECT_TRUE(Control<QRadioButton>(&dialog, CTessmarDlg::IDC_NETCOM)->isChecked());
  dialog.accept();
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), static_cast<uint32_t>(SiteTable()[0].quoteSite[1]));
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), SiteTable()[0].name);
}

TEST(CTessmarDlg, ModeMWritesTheTrojanFlagEvenWhenCancelled) {
  CTessmarDlg dialog(tessmar::kModeM);
  dialog.show();
  Control<QAbstractButton>(&dialog, 2)->click();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(Dword(tessmar::kTradeLoginKey, "TrojCheckVersion"), 1u);
  // Only the seeded empty branch: OK never ran.
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), std::string(20, '\0'));
}

// A registry that does not take the writes at opening: one box says so,
// the seeding's "Write key error!" whether a key cannot be created or the
// keys stand but refuse their values, and the tool will end with exit
// code 1.
class TessmarOpening : public hollis::test::RegistryFixture {};

TEST_F(TessmarOpening, ARefusedWriteIsToldInOneBox) {
  const struct {
    const char* registry;
    const char* text;
    const char* caption;
  } cases[] = {
      {"without the programs' keys", "Write key error!", " "},
      {"seeded", "Write key error!", " "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.registry);
    {
      const platform::WriteFault full(platform::RegistryFilePath());
      platform::ScriptedMessageBoxes boxes;
      const CTessmarDlg dialog(tessmar::kModeM);
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, c.text);
      EXPECT_EQ(boxes.Shown()[0].caption, c.caption);
      EXPECT_FALSE(dialog.Complete());
    }
    const CTessmarDlg seeding(tessmar::kModeDefault);
    ASSERT_TRUE(seeding.Complete());
  }
}

// On 确定 a registry that does not take the choice is told: the dialog
// stays open with the choice, nothing of it is written, and a 确定 once
// the store has room writes it and closes.
TEST(CTessmarDlg, OkKeepsTheChoiceTheRegistryRefused) {
  CTessmarDlg dialog(tessmar::kModeDefault);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.Complete());
  auto* list = Control<QListWidget>(&dialog, CTessmarDlg::IDC_SITE_LIST);
  auto* netcom = Control<QRadioButton>(&dialog, CTessmarDlg::IDC_NETCOM);
  auto* ok = Control<QAbstractButton>(&dialog, 1);
  ASSERT_TRUE(list && netcom && ok);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  QTest::mouseClick(netcom, Qt::LeftButton);
  const uint32_t seededSite = Dword(tessmar::kQuoteKey, "CurrentSel");
  {
    const platform::WriteFault full(platform::RegistryFilePath());
    platform::ScriptedMessageBoxes boxes;
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, "写注册表失败!");
  }
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_FALSE(dialog.Complete());
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_TRUE(netcom->isChecked());
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), seededSite);
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), std::string(20, '\0'));

  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Complete());
  const tessmar::SiteTableRow& row = SiteTable()[2];
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), static_cast<uint32_t>(row.quoteSite[1]));
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), row.name);
}

// The demo's sites are all on this machine, and every branch's quote sites
// exist in both seeded lists.
TEST(SiteRegistryText, LoopbackSitesThatTheTableCanReach) {
  const std::string_view text = tessmar::SiteRegistryText();
  for (size_t at = text.find("\"Ip"); at != std::string_view::npos; at = text.find("\"Ip", at + 1)) {
    const size_t value = text.find("=\"", at) + 2;
    EXPECT_EQ(text.substr(value, 10), "127.0.0.1\"") << text.substr(at, 30);
  }
  CTessmarDlg dialog(tessmar::kModeDefault);
  for (const tessmar::SiteTableRow& row : SiteTable()) {
    for (int32_t site : row.quoteSite) {
      EXPECT_LT(static_cast<uint32_t>(site), Dword(tessmar::kTradeQuoteKey, "HqServerCount"));
      EXPECT_LT(static_cast<uint32_t>(site), Dword(tessmar::kQuoteKey, "HqServerCount"));
    }
  }
}

}  // namespace

// The built-in text writes only the programs' own settings: the trees an
// upgrade's registry text may set are the ones it writes.
TEST(SiteRegistryText, WritesOnlyTheProgramsOwnSettings) {
  int keys = 0;
  for (const brevane::RegTextOp& op : brevane::ParseRegText(tessmar::SiteRegistryText(), brevane::RegTextSource::kResource,
                                                            brevane::RegTextUse::kImport)) {
    if (op.kind != brevane::RegTextOp::Kind::kKey) continue;
    ++keys;
    EXPECT_TRUE(platform::IsProgramSettingsKey(op.key)) << op.key;
  }
  EXPECT_GT(keys, 10);
}
