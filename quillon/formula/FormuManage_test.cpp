/*
 * Checks the formula store in memory, as archive bytes and through formu.dat and formu.sav in the
 * config folder. The helpers build formulas and small file images; Read hands bytes straight to
 * Serialize, while LoadFile takes the whole path with registry groups, file and backup. The config
 * folder and the registry keys are state that outlives a test, so tests that depend on them set
 * them up first. A store saves in its destructor, which is why many tests call SetRestored(true)
 * to keep it off the disk, and others close a block just to make it write.
 */
#include "quillon/formula/FormuManage.h"

#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "platform/Registry.h"
#include "quillon/formula/Archive.h"
#include "quillon/formula/DefaultFormuFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Formuate::CFormu;
using Formuate::CFormuManage;
using Formuate::CParam;
using Bytes = std::vector<uint8_t>;

// An empty config folder under the program folder.
void FreshConfigFolder() {
  // Removing the folder first keeps a formu.dat or formu.sav of an earlier test from being loaded
  // or taken as a backup. The ASSERT ends only this helper when it fails; the calling test goes
  // on.
  const std::string folder = platform::ProgramFolder() + "/config";
  platform::RemoveFolder(folder);
  ASSERT_TRUE(platform::CreateFolders(folder));
}

// A missing file gives an empty vector, just as an empty file does, so a test that must tell the
// two apart also asks std::filesystem::exists.
Bytes ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The folder must exist already, because an ofstream creates the file but no folders, and a failed
// open goes unreported here. The stream closes on return, so the bytes are on disk before a
// following LoadFile.
void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes DefaultBytes() {
  const auto bytes = Formuate::DefaultFormuFile();
  return {bytes.begin(), bytes.end()};
}

// Serialize clears the lists before it reads, so one store can be read into several times. This
// path sets neither loaded_ nor modified_, so a store filled only this way is not written by its
// destructor.
CFormuManage::ReadResult Read(CFormuManage& store, const Bytes& bytes) {
  ArchiveReader reader(bytes.data(), bytes.size());
  return store.Serialize(reader);
}

// The store picks the list from the type passed to AddFormu and never looks at formula->type, so
// callers give the type in both places to keep them equal.
std::unique_ptr<CFormu> MakeFormu(const std::string& name, int32_t type = 1, const std::string& source = "X=1;") {
  auto formula = std::make_unique<CFormu>();
  formula->name = name;
  formula->type = type;
  formula->source = source;
  return formula;
}

// The type must be 1-4: GetList returns null for others, and the result is dereferenced unchecked.
std::vector<std::string> Names(const CFormuManage& store, int32_t type) {
  std::vector<std::string> names;
  for (const auto& formula : *store.GetList(type)) names.push_back(formula->name);
  return names;
}

std::vector<std::string> OutputNames(const CFormu& formula) {
  std::vector<std::string> names;
  for (const FormuOutput& output : formula.display.outputs) names.emplace_back(output.name);
  return names;
}

// ---- the default file ---------------------------------------------------------

TEST(FormuStore, DefaultFileReadsWholeWithItsTellingRows) {
  const Bytes bytes = DefaultBytes();
  // Header, then the first list's count and the first object record.
  ASSERT_GT(bytes.size(), 25u);
  EXPECT_EQ(std::memcmp(bytes.data(), "quorvek200\0", 11), 0);
  // The first object of a class carries its full tag: the marker FF FF, the schema 0 and the name
  // length 6 as low-byte-first 16-bit numbers, then the six letters, 12 bytes in all. It starts at
  // 13, after the 11 header bytes and the 2-byte count, and ends at 25, which is why the size is
  // asserted above.
  const Bytes firstRecord = {0xFF, 0xFF, 0, 0, 6, 0, 'C', 'F', 'o', 'r', 'm', 'u'};
  EXPECT_EQ(Bytes(bytes.begin() + 13, bytes.begin() + 25), firstRecord);

  CFormuManage store;
  ASSERT_EQ(Read(store, bytes), CFormuManage::ReadResult::kWhole);
  EXPECT_EQ(store.GetList(2)->size(), 16u);
  EXPECT_EQ(store.GetList(3)->size(), 12u);
  EXPECT_EQ(store.GetList(1)->size(), 53u);
  EXPECT_EQ(store.GetList(4)->size(), 14u);
  // The order is by bytes, so a name that begins another comes first: KD before KDJ, MA before
  // MACD.
  EXPECT_EQ(Names(store, 3), (std::vector<std::string>{"BOLL", "CCI", "DMI", "KD", "KDJ", "MA", "MACD", "MTM",
                                                        "PSY", "ROC", "RSI", "W&R"}));

  const CFormu& ma = *store.Find(1, "MA");
  EXPECT_EQ(ma.description, "均价");
  EXPECT_EQ(ma.group, 6);
  EXPECT_EQ(ma.display.mainChart, 1);
  EXPECT_EQ(OutputNames(ma), (std::vector<std::string>{"MA1", "MA2", "MA3", "MA4"}));
  ASSERT_EQ(ma.params.size(), 4u);
  const float defaults[] = {5, 10, 20, 60};
  for (size_t k = 0; k < 4; ++k) {
    const CParam& p = *ma.params[k];
    EXPECT_EQ(p.name, "P" + std::to_string(k + 1));
    EXPECT_EQ(p.minimum, 1);
    EXPECT_EQ(p.maximum, 300);
    EXPECT_EQ(p.step, 1);
    EXPECT_EQ(p.defaultValue, defaults[k]);
    EXPECT_EQ(p.current, defaults[k]);
  }

  const CFormu& vol = *store.Find(1, "VOL");
  EXPECT_EQ(vol.description, "成交量");
  EXPECT_EQ(vol.group, 7);
  EXPECT_EQ(OutputNames(vol), (std::vector<std::string>{"VOLUME0", "MA1", "MA2", "MA3", "MA4"}));
  EXPECT_EQ(vol.display.outputs[0].lineStyle, 1);
  EXPECT_EQ(vol.params[3]->defaultValue, 40);

  const CFormu& macd = *store.Find(1, "MACD");
  EXPECT_EQ(OutputNames(macd), (std::vector<std::string>{"DIFF", "DEA", "MACD"}));
  EXPECT_EQ(macd.display.outputs[2].lineStyle, 2);
  EXPECT_EQ(macd.params[0]->name + macd.params[1]->name + macd.params[2]->name, "MSHORTLONG");

  const CFormu& kd = *store.Find(1, "KD");
  EXPECT_EQ(kd.display.axisCount, 5);
  // Only the first axisCount entries of axisValues are compared, here five.
  EXPECT_EQ(std::vector<int32_t>(kd.display.axisValues, kd.display.axisValues + 5),
            (std::vector<int32_t>{0, 20, 50, 80, 100}));

  const CFormu& sar = *store.Find(1, "SAR");
  EXPECT_EQ(sar.display.mainChart, 1);
  ASSERT_EQ(sar.params.size(), 3u);
  EXPECT_EQ(sar.params[0]->name, "N");
  EXPECT_EQ(sar.params[0]->step, 4);
  EXPECT_EQ(sar.params[1]->name, "STEP");
  EXPECT_EQ(sar.params[1]->maximum, 5);
  EXPECT_EQ(sar.params[2]->name, "MAXP");
  EXPECT_EQ(sar.params[2]->defaultValue, 20);

  const CFormu& bias = *store.Find(2, "BIAS");
  EXPECT_EQ(bias.description, "乖离率条件选股");
  EXPECT_EQ(bias.params[0]->name, "LL");
  EXPECT_EQ(bias.params[0]->minimum, -40);
  EXPECT_EQ(bias.params[0]->defaultValue, -6);
  EXPECT_EQ(bias.params[1]->name, "N");
  EXPECT_EQ(bias.params[1]->defaultValue, 12);
}

// Writing a store and reading it back gives the same bytes, lists and
// fields; current values come back as the defaults.
// The smallest formula record (a class reference, five empty texts, three
// numbers, no parameter) is 21 bytes; one that ends the file reads back.
TEST(FormuStore, SmallestFormulaAtTheEndReadsBack) {
  CFormuManage store;
  // This formula makes the later one smallest: the class name is written in full with the first
  // record only, and the next record refers back to it in 2 bytes.
  ASSERT_TRUE(store.AddFormu(2, MakeFormu("A", 2)));
  // Type 4 comes last in the file, so this record ends it with 2 + 5 + 12 + 2 = 21 bytes. The
  // reader accepts a count of 1 only if at least 21 bytes remain, and 21 / 21 = 1 just passes; a
  // minimum set one byte too high would give 0 and refuse the file.
  ASSERT_TRUE(store.AddFormu(4, MakeFormu("", 4, "")));
  // AddFormu marks the store as modified, so without this its destructor would write formu.dat
  // into the config folder.
  store.SetRestored(true);
  const Bytes written = store.Store();
  CFormuManage back;
  ASSERT_EQ(Read(back, written), CFormuManage::ReadResult::kWhole);
  EXPECT_EQ(Names(back, 4), std::vector<std::string>{""});
}

TEST(FormuStore, WriteReadBackByteForByte) {
  CFormuManage store;
  ASSERT_EQ(Read(store, DefaultBytes()), CFormuManage::ReadResult::kWhole);
  // The current value is changed in place to show that it is not kept in the file: MA comes back
  // below with its default of 5, not 33.
  store.Find(1, "MA")->params[0]->current = 33;
  auto extra = MakeFormu("中文指标", 1, "A=CLOSE;");
  // A length of 300 does not fit in one byte, so the text needs the wider length form, which the
  // shorter texts do not reach.
  extra->description = std::string(300, 'd');  // the long text form
  extra->flag = 1;
  extra->display.outputs.push_back({"A", 0});
  ASSERT_TRUE(store.AddFormu(1, std::move(extra)));
  const Bytes written = store.Store();

  CFormuManage back;
  ASSERT_EQ(Read(back, written), CFormuManage::ReadResult::kWhole);
  // Comparing the bytes again covers every stored field, including those that are not checked one
  // by one below.
  EXPECT_EQ(back.Store(), written);
  for (int32_t type = 1; type <= 4; ++type) EXPECT_EQ(Names(back, type), Names(store, type));
  const CFormu& added = *back.Find(1, "中文指标");
  EXPECT_EQ(added.description, std::string(300, 'd'));
  EXPECT_EQ(added.flag, 1);
  EXPECT_EQ(OutputNames(added), std::vector<std::string>{"A"});
  EXPECT_EQ(back.Find(1, "MA")->params[0]->current, 5);

  // Through the file, too: the program's end writes it, start-up reads it.
  FreshConfigFolder();
  WriteFile(CFormuManage::FilePath(), written);
  {
    // The block ends the store's life, because the write happens in the destructor. LoadFile has
    // by then copied the whole file to formu.sav, which the fresh folder did not hold, so both
    // files must equal the written bytes.
    CFormuManage loaded;
    ASSERT_TRUE(loaded.LoadFile());
    loaded.MarkModified();
  }  // written again at the end
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), written);
  EXPECT_EQ(ReadFile(CFormuManage::BackupPath()), written);
}

// ---- start-up -------------------------------------------------------------------

// A small store: a whole formula file well under 20,480 bytes.
Bytes SmallFile(const std::string& name) {
  CFormuManage store;
  store.AddFormu(2, MakeFormu(name, 2));
  // Without this the helper's own store would write formu.dat when it goes, over the file that a
  // calling test has prepared or is about to compare.
  store.SetRestored(true);
  return store.Store();
}

TEST(FormuStore, LoadKeepsAWholeFileAndFallsBackOnlyForADamagedOne) {
  const Bytes user = SmallFile("USER");
  const Bytes backup = SmallFile("BACKUP");
  // The image ends in three empty lists, 2 bytes of count each. Cutting 3 of those 6 bytes leaves
  // the count of type 3 whole and half of that of type 1, so reading fails outside the first list
  // (kFailed) after the formula of type 2 is already in the store.
  const Bytes damaged(user.begin(), user.end() - 3);
  Bytes wrongHeader = user;
  // One wrong byte in the magic is enough for kWrongHeader, which is found before any list is
  // read. LoadFile counts only kFailed as not loaded, so without a backup it returns true with
  // empty lists.
  wrongHeader[0] = 'x';
  ASSERT_LT(user.size(), 20480u);

  const struct Case {
    const char* what;
    const Bytes* file;    // null: missing
    const Bytes* saved;   // null: missing
    bool loaded;
    const char* formula;  // the condition formula loaded, "" for none
    const Bytes* fileAfter;
    const Bytes* savedAfter;
  } cases[] = {
      {"small whole file is kept and backed up", &user, &backup, true, "USER", &user, &user},
      {"missing file is restored from the backup", nullptr, &backup, true, "BACKUP", &backup, &backup},
      {"damaged file gives way to a whole backup", &damaged, &backup, true, "BACKUP", &backup, &backup},
      {"wrong header gives way to a whole backup", &wrongHeader, &backup, true, "BACKUP", &backup, &backup},
      // What was read before the fault stays loaded.
      {"damaged file without backup fails, nothing copied", &damaged, nullptr, false, "USER", &damaged, nullptr},
      {"damaged backup never replaces a damaged file", &damaged, &damaged, false, "USER", &damaged, &damaged},
      {"wrong header without backup: empty store", &wrongHeader, nullptr, true, "", &wrongHeader, nullptr},
      {"neither file", nullptr, nullptr, false, "", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshConfigFolder();
    if (c.file) WriteFile(CFormuManage::FilePath(), *c.file);
    if (c.saved) WriteFile(CFormuManage::BackupPath(), *c.saved);
    CFormuManage store;
    // With formu.dat missing, LoadFile copies the backup over it and reads again. With both
    // missing that copy fails and creates nothing, so the existence checks below must find neither
    // file.
    EXPECT_EQ(store.LoadFile(), c.loaded);
    const auto& list = *store.GetList(2);
    // The list is checked even where LoadFile returned false, since a failed read keeps the
    // formulas it took in before the fault.
    EXPECT_EQ(list.empty() ? "" : list.front()->name, c.formula);
    EXPECT_EQ(std::filesystem::exists(CFormuManage::FilePath()), c.fileAfter != nullptr);
    if (c.fileAfter) {
      EXPECT_EQ(ReadFile(CFormuManage::FilePath()), *c.fileAfter);
    }
    EXPECT_EQ(std::filesystem::exists(CFormuManage::BackupPath()), c.savedAfter != nullptr);
    if (c.savedAfter) {
      EXPECT_EQ(ReadFile(CFormuManage::BackupPath()), *c.savedAfter);
    }
    store.SetRestored(true);  // keep the files as the case left them
  }
}

// A fault inside the first list is passed over and reading goes on; the
// formulas read before it stay.
TEST(FormuStore, FaultInFirstListIsPassedOver) {
  CFormuManage store;
  store.AddFormu(2, MakeFormu("A", 2));
  store.AddFormu(2, MakeFormu("B", 2));
  store.SetRestored(true);
  Bytes bytes = store.Store();
  // Header 11, count 2, then "A"'s record: the class tag of 12 bytes, the
  // texts "A" and "", three numbers, the texts "", "X=1;", "" and an empty
  // parameter list. Break the tag of "B" into a null object, followed by
  // four empty lists.
  const size_t second = 11 + 2 + 12 + (2 + 1 + 12 + 1 + 5 + 1 + 2);
  ASSERT_EQ(bytes[second], 0x01);
  ASSERT_EQ(bytes[second + 1], 0x80);
  Bytes broken(bytes.begin(), bytes.begin() + second);
  // The zeros also keep the count of 2 believable: 46 bytes follow it, and 46 / 21 = 2 records
  // could fit. After the null tag stops the first list, the zeros left over read as counts of 0
  // for the three later lists.
  broken.insert(broken.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  CFormuManage back;
  EXPECT_EQ(Read(back, broken), CFormuManage::ReadResult::kFirstListError);
  EXPECT_EQ(Names(back, 2), std::vector<std::string>{"A"});

  // The same fault in a later list ends the reading.
  Bytes later = {'q', 'u', 'o', 'r', 'v', 'e', 'k', '2', '0', '0', 0, 0, 0, 1, 0, 0, 0};
  // The first list is empty and type 3 claims one formula with only 2 bytes left, more than the 2
  // / 21 = 0 records that could fit. Only a fault in type 2, first in the file order, is recovered
  // from.
  EXPECT_EQ(Read(back, later), CFormuManage::ReadResult::kFailed);
  // Only the first seven bytes of the header are checked.
  Bytes otherVersion = {'q', 'u', 'o', 'r', 'v', 'e', 'k', '9', '9', '9', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // After the 11 header bytes come four counts of 0, so an image of 19 bytes is a whole, empty
  // store.
  EXPECT_EQ(Read(back, otherVersion), CFormuManage::ReadResult::kWhole);
}

TEST(FormuStore, IndicatorsWithoutGroupGetOneByName) {
  CFormuManage store;
  const struct {
    const char* name;
    int32_t group;
  } cases[] = {{"DMA", 1}, {"SAR", 1}, {"KDJ", 8}, {"RSI", 8}, {"VOL", 7}, {"EXPMA", 6}, {"MA", 6}, {"OBV", -3}};
  for (const auto& c : cases) {
    auto formula = MakeFormu(c.name);
    // AddFormu stores the negative group as it is; the correction happens when the indicators are
    // read back. OBV has no rule by name and so keeps -3.
    formula->group = -3;
    // All get the same axis count, so that the check below shows VOL alone being reset to 0 along
    // with its group.
    formula->display.axisCount = 3;
    store.AddFormu(1, std::move(formula));
  }
  store.Find(1, "KDJ")->group = 4;  // a stored group stays
  store.SetRestored(true);
  CFormuManage back;
  ASSERT_EQ(Read(back, store.Store()), CFormuManage::ReadResult::kWhole);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CFormu& formula = *back.Find(1, c.name);
    EXPECT_EQ(formula.group, std::string(c.name) == "KDJ" ? 4 : c.group);
    EXPECT_EQ(formula.display.axisCount, std::string(c.name) == "VOL" ? 0 : 3);
  }
}

TEST(FormuStore, GroupNamesReadUntilTheFirstGap) {
  platform::RegKey key;
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\formuGroup\\技术指标"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("1", "趋向指标"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("2", "反趋向指标"), platform::kRegSuccess);
  // Number 3 is left out, and LoadGroups stops at the first number it cannot read, so this value
  // is never reached and two groups remain. The default groups step in only when none at all was
  // read.
  ASSERT_EQ(key.SetStringValue("4", "主图指标"), platform::kRegSuccess);
  ASSERT_EQ(key.Create(platform::RegRoot::CurrentUser, "Software\\Hollis\\formuGroup\\五彩K线"), platform::kRegSuccess);
  ASSERT_EQ(key.SetStringValue("1", "K线模式"), platform::kRegSuccess);
  ASSERT_EQ(key.SetDWORDValue("2", 7), platform::kRegSuccess);  // not a text: reading stops
  ASSERT_EQ(key.SetStringValue("3", "其它"), platform::kRegSuccess);

  FreshConfigFolder();
  CFormuManage store;
  // The result is not checked, because there is no file and LoadFile returns false; the groups are
  // loaded before it looks for one.
  store.LoadFile();
  const auto& indicators = store.GetGroups(1);
  ASSERT_EQ(indicators.size(), 2u);
  EXPECT_EQ(indicators[1].name, "反趋向指标");
  EXPECT_EQ(indicators[1].number, 2);
  EXPECT_EQ(store.GetGroups(4).size(), 1u);
  EXPECT_TRUE(store.GetGroups(5).empty());
}

// Without the installation's group keys each type gets the groups the setup
// tool seeds, and every formula of the default file lands in one of them.
TEST(FormuStore, WithoutGroupKeysEveryDefaultFormulaHasItsSeededGroup) {
  platform::RegKey root;
  ASSERT_EQ(root.Create(platform::RegRoot::CurrentUser, "Software\\Hollis"), platform::kRegSuccess);
  // This removes the keys that the group name test creates, which would otherwise be loaded in
  // place of the defaults. The result is ignored because the key may not be there.
  root.RecurseDeleteKey("formuGroup");
  FreshConfigFolder();
  WriteFile(CFormuManage::FilePath(), DefaultBytes());
  CFormuManage store;
  ASSERT_TRUE(store.LoadFile());
  const std::pair<int32_t, size_t> groupCounts[] = {{1, 9}, {2, 3}, {3, 3}, {4, 2}};
  for (const auto& [type, count] : groupCounts) {
    SCOPED_TRACE(type);
    const auto& groups = store.GetGroups(type);
    ASSERT_EQ(groups.size(), count);
    // Default groups are numbered from 1 without gaps, so the last number equals the count, and 1
    // to count is the range a formula's group must lie in.
    EXPECT_EQ(groups.back().number, static_cast<int32_t>(count));
    for (const auto& formula : *store.GetList(type))
      EXPECT_TRUE(formula->group >= 1 && formula->group <= static_cast<int32_t>(count)) << formula->name;
  }
  // Index 5 is group number 6, the one that CorrectIndicatorGroup gives to MA and EXPMA.
  EXPECT_EQ(store.GetGroups(1)[5].name, "主图指标");
  EXPECT_EQ(store.GetGroups(4)[0].name, "K线模式");
  store.SetRestored(true);
}

// ---- changes and the end --------------------------------------------------------

TEST(FormuStore, AddKeepsNameOrderAndAsksBeforeOverwriting) {
  CFormuManage store;
  store.SetRestored(true);
  // The names are added out of order, so each insertion has to find its own place. The bytes of
  // the Chinese name in the code page are above those of the Latin letters, and std::string
  // compares them as unsigned, which puts it last.
  for (const char* name : {"MA", "BOLL", "均线", "ZZ", "KDJ"}) ASSERT_TRUE(store.AddFormu(1, MakeFormu(name)));
  // Byte order of the GB2312 names: letters before the Chinese name.
  EXPECT_EQ(Names(store, 1), (std::vector<std::string>{"BOLL", "KDJ", "MA", "ZZ", "均线"}));
  EXPECT_FALSE(store.AddFormu(5, MakeFormu("X")));
  EXPECT_FALSE(store.AddFormu(0, MakeFormu("X")));

  // The answers are used in order, one for each question: Cancel for the first clash on MA, OK for
  // the second.
  platform::ScriptedMessageBoxes boxes({platform::IDCANCEL, platform::IDOK});
  EXPECT_FALSE(store.AddFormu(1, MakeFormu("MA", 1, "CANCELLED=1;")));
  EXPECT_EQ(store.Find(1, "MA")->source, "X=1;");
  ASSERT_EQ(boxes.Shown().size(), 1u);
  EXPECT_EQ(boxes.Shown()[0].text, "公式名存在，是否覆盖已有的公式？");
  EXPECT_EQ(boxes.Shown()[0].flags & platform::MB_TYPEMASK, platform::MB_OKCANCEL);
  EXPECT_TRUE(store.AddFormu(1, MakeFormu("MA", 1, "NEW=1;")));
  EXPECT_EQ(store.Find(1, "MA")->source, "NEW=1;");
  EXPECT_EQ(Names(store, 1).size(), 5u);

  // Replacing puts the new formula in its namesake's place; without a
  // namesake nothing changes.
  EXPECT_TRUE(store.ReplaceFormu(1, MakeFormu("KDJ", 1, "EDITED=1;")));
  EXPECT_EQ(store.Find(1, "KDJ")->source, "EDITED=1;");
  EXPECT_EQ(Names(store, 1), (std::vector<std::string>{"BOLL", "KDJ", "MA", "ZZ", "均线"}));
  EXPECT_FALSE(store.ReplaceFormu(1, MakeFormu("NONE")));
  EXPECT_FALSE(store.ReplaceFormu(7, MakeFormu("KDJ")));
  EXPECT_EQ(boxes.Shown().size(), 2u);  // replacing never asks
}

TEST(FormuStore, ReplacingAFormulaAsItselfSettlesANameClashFirst) {
  struct Case {
    const char* why;
    const char* newName;
    std::vector<int> answers;
    bool replaced;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"same name", "KDJ", {}, true, {"BOLL", "KDJ", "MA"}},
      {"renamed to a free name, kept in order", "AAA", {}, true, {"AAA", "BOLL", "MA"}},
      {"renamed onto MA, cancelled: nothing lost", "MA", {platform::IDCANCEL}, false, {"BOLL", "KDJ", "MA"}},
      {"renamed onto MA, confirmed: MA gives way", "MA", {platform::IDOK}, true, {"BOLL", "MA"}},
  };
  for (const Case& c : cases) {
    CFormuManage store;
    store.SetRestored(true);
    for (const char* name : {"MA", "BOLL", "KDJ"}) ASSERT_TRUE(store.AddFormu(1, MakeFormu(name)));
    // The pointer is good only until the replacement succeeds, which frees the formula; the checks
    // after it look formulas up by name.
    const CFormu* kdj = store.Find(1, "KDJ");
    platform::ScriptedMessageBoxes boxes(c.answers);
    EXPECT_EQ(store.ReplaceFormu(1, kdj, MakeFormu(c.newName, 1, "EDITED=1;")), c.replaced) << c.why;
    // Each case lists exactly the answers it needs, so this also checks that no question is asked
    // when the name is free or is the formula's own.
    EXPECT_EQ(boxes.Shown().size(), c.answers.size()) << c.why;
    EXPECT_EQ(Names(store, 1), c.names) << c.why;
    // After Cancel the formula found under MA is the stored one with its old source; after OK it
    // is the edited one.
    EXPECT_EQ(store.Find(1, c.newName)->source, c.replaced ? "EDITED=1;" : "X=1;") << c.why;
  }
  // A formula that is not (or no longer) stored is not replaced, and not
  // removed.
  CFormuManage store;
  store.SetRestored(true);
  ASSERT_TRUE(store.AddFormu(1, MakeFormu("MA")));
  const CFormu stranger;
  // Stored formulas are matched by address, not by name. That check comes before the one for a
  // name clash, so no question appears although MA is stored.
  EXPECT_FALSE(store.ReplaceFormu(1, &stranger, MakeFormu("MA")));
  EXPECT_FALSE(store.RemoveFormu(1, &stranger));
  EXPECT_TRUE(store.RemoveFormu(1, store.Find(1, "MA")));
  EXPECT_TRUE(Names(store, 1).empty());
}

TEST(FormuStore, WrittenAtTheEndOnlyWhenLoadedOrChanged) {
  FreshConfigFolder();
  const Bytes user = SmallFile("USER");
  WriteFile(CFormuManage::FilePath(), user);
  { CFormuManage neverLoaded; }  // start-up skipped the load: the file stays
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), user);
  {
    CFormuManage restored;
    ASSERT_TRUE(restored.LoadFile());
    restored.AddFormu(2, MakeFormu("MORE", 2));
    // This flag wins over both reasons to save: the store has been loaded and changed, and the
    // file still stays as it was.
    restored.SetRestored(true);
  }
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), user);
  {
    CFormuManage changed;
    // A change alone is enough for the write. The store never loaded the file, so the formula USER
    // is gone from it afterwards.
    changed.AddFormu(2, MakeFormu("ONLY", 2));
  }
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), SmallFile("ONLY"));

  // No config folder: nothing is written.
  platform::RemoveFolder(platform::ProgramFolder() + "/config");
  { CFormuManage changed; changed.AddFormu(2, MakeFormu("ONLY", 2)); }
  // The write fails without the folder and does not create it; the destructor only traces the
  // failure.
  EXPECT_FALSE(std::filesystem::exists(platform::ProgramFolder() + "/config"));
}

TEST(FormuStore, DefaultFileExtraction) {
  platform::RemoveFolder(platform::ProgramFolder() + "/config");
  EXPECT_FALSE(Formuate::ExtractDefaultFormuFile(true));  // no config folder

  FreshConfigFolder();
  EXPECT_TRUE(Formuate::ExtractDefaultFormuFile(true));
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), DefaultBytes());

  const Bytes user = SmallFile("USER");
  WriteFile(CFormuManage::FilePath(), user);
  // With true an existing file is left alone and the call still succeeds; with false, below, it is
  // replaced by the default.
  EXPECT_TRUE(Formuate::ExtractDefaultFormuFile(true));
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), user);  // an existing file is kept
  EXPECT_TRUE(Formuate::ExtractDefaultFormuFile(false));
  EXPECT_EQ(ReadFile(CFormuManage::FilePath()), DefaultBytes());
}

}  // namespace
