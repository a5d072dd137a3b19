#include "tools/tessmar/TessmarDlg.h"

#include "platform/Ascii.h"
#include "platform/DataProtection.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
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

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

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

// Clicks row `row` of the branch list and the radio "网通".
void ChooseOnTheSecondProvider(CTessmarDlg& dialog, int row) {
  auto* list = Control<QListWidget>(&dialog, CTessmarDlg::IDC_SITE_LIST);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
  QTest::mouseClick(Control<QRadioButton>(&dialog, CTessmarDlg::IDC_NETCOM), Qt::LeftButton);
}

void ClickOk(CTessmarDlg& dialog) { QTest::mouseClick(Control<QAbstractButton>(&dialog, 1), Qt::LeftButton); }

// The dialog still shows row `row` on "网通".
void ExpectChoiceShown(CTessmarDlg& dialog, int row) {
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Control<QListWidget>(&dialog, CTessmarDlg::IDC_SITE_LIST)->currentRow(), row);
  EXPECT_TRUE(Control<QRadioButton>(&dialog, CTessmarDlg::IDC_NETCOM)->isChecked());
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

// On 确定 a registry that does not take the choice is told once: the
// dialog stays open with the choice, nothing of it is written, a second
// 确定 on the same refusal says nothing more, and a 确定 once the store
// has room writes it and closes.
TEST(CTessmarDlg, OkKeepsTheChoiceTheRegistryRefused) {
  CTessmarDlg dialog(tessmar::kModeDefault);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_TRUE(dialog.Complete());
  ChooseOnTheSecondProvider(dialog, 2);
  const uint32_t seededSite = Dword(tessmar::kQuoteKey, "CurrentSel");
  {
    const platform::WriteFault full(platform::RegistryFilePath());
    platform::ScriptedMessageBoxes boxes;
    ClickOk(dialog);
    ClickOk(dialog);
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].text, brevane::kWriteKeyError);
  }
  ExpectChoiceShown(dialog, 2);
  EXPECT_FALSE(dialog.Complete());
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), seededSite);
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), std::string(20, '\0'));

  ClickOk(dialog);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.Complete());
  const tessmar::SiteTableRow& row = SiteTable()[2];
  EXPECT_EQ(Dword(tessmar::kQuoteKey, "CurrentSel"), static_cast<uint32_t>(row.quoteSite[1]));
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), row.name);
}

// The store's path on a disk that takes no write, set for the run of the
// test below inside the mount namespace that holds that disk.
constexpr char kStoreOnItsDisk[] = "HOLLIS_TEST_STORE_ON_ITS_DISK";

// The tool on a store that a real disk refuses to write: a full disk that
// holds no store yet (a small tmpfs, filled up) and a seeded store on a
// read-only disk. The test runs again in a mount namespace of its own that
// holds that disk (skipped where none can be made). One box tells the
// refusal as the dialog opens; 确定 then says nothing more and the dialog
// stays open with the choice, of which nothing is written. The full disk
// is left without an empty store, and once it has room the next run makes
// the store and seeds it.
TEST(TessmarProgram, AStoreThatTakesNoWriteIsToldOnceAndTheChoiceStays) {
  if (const char* store = std::getenv(kStoreOnItsDisk)) {
    setenv("HOLLIS_REGISTRY", store, 1);
    const std::filesystem::path fill = std::filesystem::path(store).parent_path() / "fill";
    const bool full = std::filesystem::exists(fill);
    platform::ScriptedMessageBoxes boxes;
    {
      CTessmarDlg dialog(tessmar::kModeDefault);
      dialog.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
      ASSERT_EQ(boxes.Shown().size(), 1u);
      EXPECT_EQ(boxes.Shown()[0].text, brevane::kWriteKeyError);
      ChooseOnTheSecondProvider(dialog, 2);
      ClickOk(dialog);
      ClickOk(dialog);
      EXPECT_EQ(boxes.Shown().size(), 1u);
      ExpectChoiceShown(dialog, 2);
      EXPECT_FALSE(dialog.Complete());
      EXPECT_NE(Bytes(tessmar::kTradeLoginKey, "BrokerName"), SiteTable()[2].name);
    }
    if (!full) return;
    EXPECT_FALSE(std::filesystem::exists(store)) << "an empty store stays behind";
    std::filesystem::remove(fill);
    const CTessmarDlg later(tessmar::kModeDefault);
    EXPECT_TRUE(later.Complete());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(Dword(tessmar::kQuoteKey, "HqServerCount"), 4u);
    return;
  }
  if (platform::RunProgram("unshare", {"-Urm", "true"}) != 0) GTEST_SKIP() << "no mount namespace of our own";
  const std::string shared = platform::RegistryFilePath();
  const std::string stored = hollis::test::MakeTempDir("stored");
  setenv("HOLLIS_REGISTRY", (stored + "/registry.sqlite").c_str(), 1);
  {
    const CTessmarDlg seeding(tessmar::kModeDefault);
    ASSERT_TRUE(seeding.Complete());
  }
  const std::string full = hollis::test::MakeTempDir("full");
  const struct {
    const char* disk;
    std::string folder;  // where the store is on that disk
    const char* mount;   // $0 the folder
  } cases[] = {
      {"full", full, "mount -t tmpfs -o size=512k tmpfs \"$0\" && { dd if=/dev/zero of=\"$0/fill\" bs=4k 2>/dev/null; true; }"},
      {"read-only", stored, "mount --bind \"$0\" \"$0\" && mount -o remount,ro,bind \"$0\""},
  };
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string test = std::string("--gtest_filter=TessmarProgram.") +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.disk);
    setenv(kStoreOnItsDisk, (c.folder + "/registry.sqlite").c_str(), 1);
    const std::optional<int> run = platform::RunProgram(
        "unshare", {"-Urm", "sh", "-c", std::string(c.mount) + " || exit 77; exec \"$1\" \"$2\"", c.folder, self, test});
    unsetenv(kStoreOnItsDisk);
    if (run == 77) {
      setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
      GTEST_SKIP() << "no " << c.disk << " disk of our own";
    }
    EXPECT_EQ(run, 0) << "the run on that disk failed (its output is above)";
  }
  EXPECT_EQ(Bytes(tessmar::kTradeLoginKey, "BrokerName"), std::string(20, '\0'));
  setenv("HOLLIS_REGISTRY", shared.c_str(), 1);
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
