// The update archive: LZHUF streams and whole archives made by the test
// encoder come back byte for byte; damaged and hostile archives are refused
// and leave the destination as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/Lzhuf.h"
#include "platform/WriteFault.h"
#include "quillon/shell/UpdatePackage.h"
#include "testing/TestSupport.h"
#include "testing/UpdateArchives.h"

namespace {

using Bytes = std::vector<uint8_t>;
using platform::lzhuf::DecodeResult;
namespace fs = std::filesystem;

Bytes ToBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Text with long repeats and noise: enough symbols to halve the tree's
// frequencies more than once, and matches at every distance.
Bytes MixedBytes(size_t size) {
  // The seed is fixed and std::mt19937 gives the same sequence everywhere, so a failing size fails
  // again with the same bytes.
  std::mt19937 random(7);
  Bytes bytes;
  while (bytes.size() < size) {
    // Copying starts once more than 100 bytes are there. About one round in three then repeats 1
    // to 70 bytes from at most 5000 bytes back; the other rounds add one byte out of 40 values
    // from 'A' up.
    if (random() % 3 == 0 && bytes.size() > 100) {
      const size_t back = 1 + random() % std::min<size_t>(bytes.size(), 5000);
      const size_t length = 1 + random() % 70;
      // The index counts from the end of a growing vector, so the distance stays the same through
      // the run. With back 1 and length 5 the last byte is repeated five times.
      for (size_t i = 0; i < length; ++i) bytes.push_back(bytes[bytes.size() - back]);
    } else {
      bytes.push_back(static_cast<uint8_t>(random() % 40 + 'A'));
    }
  }
  // The last copied run can overshoot the wanted size by up to 69 bytes, which are cut off here.
  bytes.resize(size);
  return bytes;
}

TEST(Lzhuf, RoundTrips) {
  const struct {
    const char* what;
    Bytes plain;
  } cases[] = {
      {"empty", {}},
      {"one byte", {'x'}},
      {"spaces match the ring's first bytes", Bytes(100, ' ')},
      // After the first byte, one match at distance 1 repeats it.
      {"a match overlapping its own output", ToBytes("q" + std::string(16, 'z'))},
      {"longer than a match", Bytes(1000, 0)},
      {"every byte value", [] { Bytes b; for (int i = 0; i < 256; ++i) b.push_back(static_cast<uint8_t>(i)); return b; }()},
      {"beyond the ring and a tree rebuild", MixedBytes(150000)},
  };
  for (const auto& c : cases) {
    const Bytes coded = sim::LzhufEncode(c.plain);
    Bytes plain;
    EXPECT_EQ(platform::lzhuf::Decode(coded.data(), coded.size(), plain), DecodeResult::kDone) << c.what;
    EXPECT_EQ(plain, c.plain) << c.what;
  }
}

TEST(Lzhuf, RefusesCutStreamsAndImpossibleSizes) {
  const Bytes plain = MixedBytes(5000);
  Bytes coded = sim::LzhufEncode(plain);
  Bytes out;
  // The size field at the front stays whole and only the end of the code stream is missing, so the
  // decoder runs out of codes before it has made 5000 bytes.
  const Bytes cut(coded.begin(), coded.end() - 3);
  EXPECT_EQ(platform::lzhuf::Decode(cut.data(), cut.size(), out), DecodeResult::kCut);
  EXPECT_EQ(platform::lzhuf::Decode(coded.data(), 3, out), DecodeResult::kCut) << "no size field";
  // Only the four bytes of the plain size change. The decoder must refuse the size itself, since
  // the code stream behind it is still complete.
  platform::StoreLE<uint32_t>(coded.data(), 0xFFFFFFFF);
  EXPECT_EQ(platform::lzhuf::Decode(coded.data(), coded.size(), out), DecodeResult::kTooLarge);
  // The vector served the two cut decodes before, so this also holds whatever they left in it.
  EXPECT_TRUE(out.empty());
}

// Google Test builds a new fixture for each test, so every test has its own temporary folder and
// an empty progress list. The archive lies beside the destination, not in it, and so does not show
// up in Tree().
class UpdatePackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hollis::test::WriteFile(up + "/keep.txt", "old");
  }

  // Writes the archive over the one of the call before and unpacks it with a new CUpdatePackage.
  // The progress list is not cleared between calls: two extractions of two entries each would
  // leave 1, 2, 1, 2.
  int Extract(const Bytes& archive) {
    hollis::test::WriteFile(archivePath, ToText(archive));
    return shell::CUpdatePackage([this](int n) { progress.push_back(n); }).ExtractArchive(archivePath, up);
  }

  // The whole tree below the destination: paths and contents.
  std::vector<std::string> Tree() const {
    std::vector<std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(up)) {
      const std::string relative = fs::relative(entry.path(), up).string();
      // A file gives "keep.txt=old" and anything else gives its path with a slash, such as "sub/".
      // A changed byte, a new folder or a staging folder left behind therefore changes the list.
      tree.push_back(relative + (entry.is_regular_file() ? "=" + hollis::test::ReadFile(entry.path().string()) : "/"));
    }
    // The directory iterator promises no order, so two listings can be compared only after
    // sorting.
    std::sort(tree.begin(), tree.end());
    return tree;
  }

  // Members are initialised in the order they are declared, so root must stay above the two paths
  // built from it.
  const std::string root = hollis::test::MakeTempDir("archive");
  const std::string up = root + "/Up";
  const std::string archivePath = root + "/LANYAO.LZH";
  std::vector<int> progress;
};

TEST_F(UpdatePackageTest, UnpacksFoldersAndFilesWithProgress) {
  fs::create_directories(up + "/lanyao");
  const Bytes program = MixedBytes(40000);
  const Bytes archive = sim::BuildUpdateArchive({
      {true, "lanyao", {}},  // already there: nothing changes
      {false, "lanyao\\说明.txt", ToBytes("新版本")},
      {false, "Quillon", program},
      {false, "empty.dat", {}},
      {false, "keep.txt", ToBytes("new")},
  });
  ASSERT_EQ(Extract(archive), shell::CUpdatePackage::kDone);
  EXPECT_EQ(hollis::test::ReadFile(up + "/lanyao/说明.txt"), "新版本");
  EXPECT_EQ(hollis::test::ReadFile(up + "/Quillon"), ToText(program));
  EXPECT_TRUE(fs::is_regular_file(up + "/empty.dat"));
  EXPECT_EQ(fs::file_size(up + "/empty.dat"), 0u);
  EXPECT_EQ(hollis::test::ReadFile(up + "/keep.txt"), "new");
  // Unpack reports after every entry, the folder included, so five entries give five calls.
  EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(hollis::test::FolderEntries(up),
            (std::vector<std::string>{"Quillon", "empty.dat", "keep.txt", "lanyao"}))
      << "the unpacking folder is gone";
}

// With no byte after the marker the reading loop does not run, and ReadUpdatePackage returns an
// empty list, which counts as success, unlike the missing list of a damaged archive.
TEST_F(UpdatePackageTest, MarkerAloneUnpacksNothing) {
  EXPECT_EQ(Extract({shell::kArchiveMarker}), shell::CUpdatePackage::kDone);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"keep.txt=old"}));
}

TEST_F(UpdatePackageTest, RefusesDamagedAndHostileArchivesWithoutWriting) {
  const Bytes good = sim::BuildUpdateArchive({{false, "new.txt", ToBytes("fresh")}});
  const Bytes coded = sim::LzhufEncode(MixedBytes(3000));
  // Each change works on a copy of the good archive, so the bad part follows a valid new.txt. An
  // unchanged tree then also shows that the valid entry before the damage was not placed.
  auto with = [&](auto change) {
    Bytes archive = good;
    change(archive);
    return archive;
  };
  auto entry = [&](bool folder, const std::string& name) {
    return with([&](Bytes& a) { sim::AppendArchiveEntry(a, {folder, name, ToBytes("x")}); });
  };
  // The rows reach different stages. Bad names, lengths and headers stop in ReadUpdatePackage
  // before a staging folder exists, the two bad code streams stop in Unpack, and the last three
  // rows decode well and stop at the checks of MoveIntoPlace.
  const struct {
    const char* what;
    Bytes archive;
  } cases[] = {
      {"wrong marker", with([](Bytes& a) { a[0] = 0xE3; })},
      {"parent step", entry(false, "..\\evil.txt")},
      {"parent step inside", entry(false, "a/../../evil.txt")},
      {"parent step in a folder", entry(true, "..")},
      {"absolute path", entry(false, "/tmp/evil.txt")},
      {"rooted path", entry(false, "\\evil.txt")},
      {"drive name", entry(false, "C:evil.txt")},
      {"empty name", entry(true, "")},
      {"name of 260 bytes", entry(false, std::string(260, 'n'))},
      {"name beyond the file", with([](Bytes& a) { a.push_back(0); platform::AppendLE<uint32_t>(a, 50); a.push_back('n'); })},
      {"packed length beyond the file",
       with([&](Bytes& a) { sim::AppendRawFileEntry(a, "big.dat", static_cast<uint32_t>(coded.size() + 1), coded); })},
      {"cut code stream", with([&](Bytes& a) {
         // The packed length is that of the shortened stream, so the entry reads as whole and only
         // the decoder can notice the cut.
         const Bytes cut(coded.begin(), coded.end() - 2);
         sim::AppendRawFileEntry(a, "cut.dat", static_cast<uint32_t>(cut.size()), cut);
       })},
      {"plain size beyond the stream", with([&](Bytes& a) {
         // The size field claims 0x7FFFFFFF bytes while the stream codes 3000.
         Bytes bomb = coded;
         platform::StoreLE<uint32_t>(bomb.data(), 0x7FFFFFFF);
         sim::AppendRawFileEntry(a, "bomb.dat", static_cast<uint32_t>(bomb.size()), bomb);
       })},
      {"cut entry header", with([](Bytes& a) { a.insert(a.end(), {0, 3, 0}); })},
      {"a file where a folder is", entry(false, "sub")},
      {"a folder where a file is", entry(true, "keep.txt")},
      {"below a file", entry(false, "keep.txt/x")},
  };
  // The folder must exist before the tree is listed, as the row that puts a file at "sub" needs
  // it.
  fs::create_directories(up + "/sub");
  const std::vector<std::string> before = Tree();
  for (const auto& c : cases) {
    EXPECT_EQ(Extract(c.archive), shell::CUpdatePackage::kFailed) << c.what;
    EXPECT_EQ(Tree(), before) << c.what;
  }
  // One step up from the destination is root, where both parent-step names would have landed;
  // Tree() does not look there.
  EXPECT_FALSE(fs::exists(root + "/evil.txt"));
  EXPECT_EQ(Extract(good), shell::CUpdatePackage::kDone) << "the good part alone is taken";
}

// The name holds no parent step, so reading and decoding accept it. Only the check of the resolved
// place against the destination can find the link.
TEST_F(UpdatePackageTest, NeverFollowsALinkOutOfTheDestination) {
  const std::string outside = hollis::test::MakeTempDir("outside");
  fs::create_directory_symlink(outside, up + "/link");
  EXPECT_EQ(Extract(sim::BuildUpdateArchive({{false, "link/evil.txt", ToBytes("x")}})),
            shell::CUpdatePackage::kFailed);
  EXPECT_TRUE(hollis::test::FolderEntries(outside).empty());
}

// The update folder itself must be a folder of its own: a link there leads
// elsewhere, even when it names a folder beside it.
TEST_F(UpdatePackageTest, ALinkedUpdateFolderIsRefused) {
  const Bytes archive = sim::BuildUpdateArchive({{false, "Quillon", ToBytes("new")}});
  for (const std::string& elsewhere : {hollis::test::MakeTempDir("outside"), root + "/config"}) {
    // In the first round this removes the real folder made by SetUp, so that a link can take its
    // name.
    fs::remove_all(up);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, up);
    EXPECT_EQ(Extract(archive), shell::CUpdatePackage::kFailed) << elsewhere;
    EXPECT_TRUE(hollis::test::FolderEntries(elsewhere).empty()) << elsewhere;
    // Removes the link itself and not the folder it points to.
    fs::remove(up);
  }
}

// Folder entries carry no coded data, which keeps 20000 of them small. The count is tested before
// a further entry is read, so exactly 20000 pass and entry 20001 is refused.
TEST(UpdatePackageEntries, AnArchiveHoldsABoundedNumberOfEntries) {
  const auto archiveOf = [](size_t count) {
    Bytes archive{shell::kArchiveMarker};
    for (size_t i = 0; i < count; ++i) sim::AppendArchiveEntry(archive, {true, "f" + std::to_string(i), {}});
    return archive;
  };
  const auto whole = shell::ReadUpdatePackage(archiveOf(shell::kArchiveEntryLimit));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), shell::kArchiveEntryLimit);
  EXPECT_FALSE(shell::ReadUpdatePackage(archiveOf(shell::kArchiveEntryLimit + 1)));
}

TEST_F(UpdatePackageTest, MissingArchiveOrFileDestinationFails) {
  shell::CUpdatePackage package;
  EXPECT_EQ(package.ExtractArchive(root + "/none.lzh", up), shell::CUpdatePackage::kFailed);
  // A marker alone is a valid archive, so the next two results depend on the destination only: a
  // file is refused and a missing folder is created.
  hollis::test::WriteFile(archivePath, std::string(1, static_cast<char>(shell::kArchiveMarker)));
  EXPECT_EQ(package.ExtractArchive(archivePath, up + "/keep.txt"), shell::CUpdatePackage::kFailed);
  EXPECT_EQ(package.ExtractArchive(archivePath, root + "/fresh"), shell::CUpdatePackage::kDone);
  EXPECT_TRUE(fs::is_directory(root + "/fresh"));
}

// A disk that fails part-way, while the files are unpacked or while they
// are moved into place, leaves the update folder as it was, never old and
// new files side by side, and the unpacking says it failed.
TEST_F(UpdatePackageTest, AFailureAtAnyFileLeavesTheOldFilesWhole) {
  hollis::test::WriteFile(up + "/Quillon", "old program");
  hollis::test::WriteFile(up + "/lanyao/说明.txt", "旧版本");
  const Bytes archive = sim::BuildUpdateArchive({
      {false, "Quillon", MixedBytes(40000)},
      {false, "keep.txt", ToBytes("new")},
      {false, "added.dat", ToBytes("added")},
      {false, "lanyao\\说明.txt", ToBytes("新版本")},
  });
  const std::vector<std::string> before = Tree();
  // The first row gives just the start of the staging path, because mkdtemp picks the rest. In the
  // last row three files are already in place, so PutBack must remove added.dat, which had no old
  // file, and bring keep.txt and Quillon back from the aside folder.
  const struct {
    const char* what;
    std::string failing;
  } cases[] = {
      {"a file cannot be unpacked", up + "/.NEW-"},
      {"the first file cannot be moved in", up + "/Quillon"},
      {"a new file cannot be moved in", up + "/added.dat"},
      {"the last file cannot be moved in", up + "/lanyao"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The fault needs a name to last through the extraction. It ends with each round, which lets
    // the same archive succeed after the loop.
    const platform::WriteFault full(c.failing);
    EXPECT_EQ(Extract(archive), shell::CUpdatePackage::kFailed);
    EXPECT_EQ(Tree(), before);
  }
  EXPECT_EQ(Extract(archive), shell::CUpdatePackage::kDone);
  EXPECT_EQ(hollis::test::ReadFile(up + "/lanyao/说明.txt"), "新版本");
}

}  // namespace
