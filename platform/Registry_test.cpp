#include "platform/Registry.h"
#include "platform/RegistryBatch.h"

#include "platform/Process.h"
#include "platform/WriteFault.h"
#include "testing/PipeText.h"
#include "testing/RefusingDisk.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace platform;
using Bytes = std::vector<uint8_t>;

Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A fresh key for one test, so tests do not see each other's values when
// the whole executable runs in one process.
RegKey TestKey(std::string_view name) {
  RegKey key;
  RegKey software;
  EXPECT_EQ(software.Create(RegRoot::CurrentUser, "Software\\Tests"), kRegSuccess);
  software.RecurseDeleteKey(name);
  EXPECT_EQ(key.Create(software, name), kRegSuccess);
  return key;
}

// A store of its own in a fresh folder of that name, which HOLLIS_REGISTRY
// names, with the key Software\Tests\<keyName> holding the site 10.0.0.1;
// the store stays open. Returns the store's path.
std::string StoreWithASite(const char* folderName, const std::string& keyName, RegKey& key) {
  const std::string store = hollis::test::MakeTempDir(folderName) + "/registry.sqlite";
  setenv("HOLLIS_REGISTRY", store.c_str(), 1);
  EXPECT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Tests\\" + keyName), kRegSuccess);
  EXPECT_EQ(key.SetStringValue("site", "10.0.0.1"), kRegSuccess);
  return store;
}

TEST(Registry, ValuesKeepTheirExactBytesAndType) {
  RegKey key = TestKey("Exact");
  const std::string padded = std::string("0021") + std::string(96, '\0');  // fixed 100 bytes
  const Bytes withNuls = {0, 1, 0, 0xff, 0};
  ASSERT_EQ(key.SetStringValue("Name", "岚曜版行情"), kRegSuccess);
  ASSERT_EQ(key.SetValue("Bare", RegType::String, "abc", 3), kRegSuccess);
  ASSERT_EQ(key.SetValue("BrokerCode", RegType::String, padded.data(), padded.size()), kRegSuccess);
  ASSERT_EQ(key.SetValue("Empty", RegType::String, std::string(20, '\0').data(), 20), kRegSuccess);
  ASSERT_EQ(key.SetBinaryValue("Blob", withNuls.data(), withNuls.size()), kRegSuccess);
  ASSERT_EQ(key.SetBinaryValue("NoBytes", nullptr, 0), kRegSuccess);
  ASSERT_EQ(key.SetDWORDValue("Port", 0xFFFFFFFFu), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("", "default"), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("a'b\"c;--%_", "quoted"), kRegSuccess);

  struct Case {
    const char* name;
    RegType type;
    Bytes bytes;
    const char* text;  // what QueryStringValue gives, for texts
  };
  const Case cases[] = {
      {"Name", RegType::String, ToBytes(std::string_view("岚曜版行情", 16)), "岚曜版行情"},
      {"Bare", RegType::String, ToBytes("abc"), "abc"},
      {"BrokerCode", RegType::String, ToBytes(padded), "0021"},
      {"Empty", RegType::String, Bytes(20, 0), ""},
      {"Blob", RegType::Binary, withNuls, nullptr},
      {"NoBytes", RegType::Binary, {}, nullptr},
      {"Port", RegType::Dword, {0xff, 0xff, 0xff, 0xff}, nullptr},
      {"", RegType::String, ToBytes(std::string_view("default", 8)), "default"},
      {"A'B\"C;--%_", RegType::String, ToBytes(std::string_view("quoted", 7)), "quoted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RegType type = RegType::None;
    Bytes bytes;
    ASSERT_EQ(key.QueryValue(c.name, type, bytes), kRegSuccess);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(bytes, c.bytes);
    std::string text;
    const RegResult asText = key.QueryStringValue(c.name, text);
    EXPECT_EQ(asText, c.text ? kRegSuccess : kRegInvalidData);
    if (c.text) {
      EXPECT_EQ(text, c.text);
    }
  }

  uint32_t number = 0;
  EXPECT_EQ(key.QueryDWORDValue("Port", number), kRegSuccess);
  EXPECT_EQ(number, 0xFFFFFFFFu);
  EXPECT_EQ(key.SetDWORDValue("Port", 8001), kRegSuccess);
  EXPECT_EQ(key.QueryDWORDValue("Port", number), kRegSuccess);
  EXPECT_EQ(number, 8001u);
  Bytes blob;
  EXPECT_EQ(key.QueryBinaryValue("Blob", blob), kRegSuccess);
  EXPECT_EQ(blob, withNuls);

  // Type and size checks of the typed reads.
  EXPECT_EQ(key.QueryDWORDValue("Bare", number), kRegInvalidData);
  EXPECT_EQ(key.QueryBinaryValue("Port", blob), kRegInvalidData);
  ASSERT_EQ(key.SetValue("Short", RegType::Dword, "\1\2", 2), kRegSuccess);
  EXPECT_EQ(key.QueryDWORDValue("Short", number), kRegInvalidData);
  std::string text;
  EXPECT_EQ(key.QueryStringValue("Bare", text, 2), kRegMoreData);
  EXPECT_EQ(key.QueryStringValue("Bare", text, 3), kRegSuccess);

  // Rewriting with another type replaces the value.
  ASSERT_EQ(key.SetStringValue("Port", "x"), kRegSuccess);
  EXPECT_EQ(key.QueryDWORDValue("Port", number), kRegInvalidData);
}

TEST(Registry, NamesMatchIgnoringCaseAndKeepTheFirstSpelling) {
  RegKey key;
  ASSERT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Tests\\Case\\VIPSvr"), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("IP0", "10.0.0.1"), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("站点", "一"), kRegSuccess);

  RegKey other;
  ASSERT_EQ(other.Open(RegRoot::CurrentUser, "SOFTWARE\\tests\\case\\vipSvr"), kRegSuccess);
  std::string text;
  EXPECT_EQ(other.QueryStringValue("Ip0", text), kRegSuccess);
  EXPECT_EQ(text, "10.0.0.1");
  ASSERT_EQ(other.SetStringValue("ip0", "10.0.0.2"), kRegSuccess);
  EXPECT_EQ(key.QueryStringValue("IP0", text), kRegSuccess);
  EXPECT_EQ(text, "10.0.0.2");
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"IP0", "站点"}));

  RegKey parent;
  ASSERT_EQ(parent.Create(RegRoot::CurrentUser, "software\\TESTS\\CASE"), kRegSuccess);
  EXPECT_EQ(parent.SubKeyNames(), std::vector<std::string>{"VIPSvr"});
  EXPECT_EQ(key.QueryStringValue("站点", text), kRegSuccess);
  EXPECT_EQ(text, "一");
}

TEST(Registry, EnumeratesSubkeysByNameAndValuesInWriteOrder) {
  RegKey key = TestKey("Enum");
  for (const char* name : {"b", "C", "a"}) {
    RegKey sub;
    ASSERT_EQ(sub.Create(key, name), kRegSuccess);
  }
  for (const char* name : {"2", "1", "3"}) ASSERT_EQ(key.SetDWORDValue(name, 0), kRegSuccess);
  ASSERT_EQ(key.SetStringValue("1", "again"), kRegSuccess);  // keeps its place

  EXPECT_EQ(key.SubKeyNames(), (std::vector<std::string>{"a", "b", "C"}));
  EXPECT_EQ(key.ValueNames(), (std::vector<std::string>{"2", "1", "3"}));
  std::string name;
  RegType type = RegType::None;
  EXPECT_EQ(key.EnumKey(2, name), kRegSuccess);
  EXPECT_EQ(name, "C");
  EXPECT_EQ(key.EnumKey(3, name), kRegNoMoreItems);
  EXPECT_EQ(key.EnumValue(1, name, &type), kRegSuccess);
  EXPECT_EQ(name, "1");
  EXPECT_EQ(type, RegType::String);
  EXPECT_EQ(key.EnumValue(3, name), kRegNoMoreItems);
}

TEST(Registry, DeletesValuesKeysAndSubtrees) {
  RegKey key = TestKey("Delete");
  RegKey deep;
  ASSERT_EQ(deep.Create(key, "Top\\Middle\\Leaf"), kRegSuccess);
  ASSERT_EQ(deep.SetStringValue("v", "x"), kRegSuccess);
  RegKey middle;
  ASSERT_EQ(middle.Open(key, "top\\middle"), kRegSuccess);
  ASSERT_EQ(middle.SetDWORDValue("n", 1), kRegSuccess);

  ASSERT_EQ(deep.DeleteValue("V"), kRegSuccess);
  std::string text;
  EXPECT_EQ(deep.QueryStringValue("v", text), kRegNotFound);
  EXPECT_EQ(deep.DeleteValue("v"), kRegNotFound);

  // A plain delete refuses a key that still has subkeys.
  EXPECT_EQ(key.DeleteSubKey("Top"), kRegAccessDenied);
  EXPECT_EQ(middle.DeleteSubKey("Leaf"), kRegSuccess);
  EXPECT_EQ(deep.SetStringValue("v", "x"), kRegKeyDeleted);
  EXPECT_EQ(middle.DeleteSubKey("Leaf"), kRegNotFound);

  ASSERT_EQ(middle.Create(key, "Top\\Middle\\Leaf2\\Deeper"), kRegSuccess);
  ASSERT_EQ(middle.Open(key, "Top\\Middle"), kRegSuccess);
  EXPECT_EQ(key.RecurseDeleteKey("TOP"), kRegSuccess);
  EXPECT_TRUE(key.SubKeyNames().empty());
  RegKey gone;
  EXPECT_EQ(gone.Open(key, "Top\\Middle\\Leaf2\\Deeper"), kRegNotFound);
  uint32_t number = 0;
  EXPECT_EQ(middle.QueryDWORDValue("n", number), kRegKeyDeleted);
  EXPECT_EQ(middle.EnumKey(0, text), kRegKeyDeleted);

  // The same path created again is a new, empty key; the old object stays
  // deleted.
  RegKey again;
  ASSERT_EQ(again.Create(key, "Top\\Middle"), kRegSuccess);
  EXPECT_EQ(again.QueryDWORDValue("n", number), kRegNotFound);
  EXPECT_EQ(middle.QueryDWORDValue("n", number), kRegKeyDeleted);
  EXPECT_EQ(key.RecurseDeleteKey(""), kRegInvalidParameter);
}

TEST(Registry, MissingKeysValuesAndClosedKeys) {
  RegKey key;
  EXPECT_EQ(key.Open(RegRoot::CurrentUser, "Software\\Tests\\NoSuchKey"), kRegNotFound);
  EXPECT_FALSE(key.IsOpen());
  std::string text;
  uint32_t number = 0;
  EXPECT_EQ(key.QueryStringValue("x", text), kRegInvalidHandle);
  EXPECT_EQ(key.SetDWORDValue("x", 1), kRegInvalidHandle);
  EXPECT_EQ(key.EnumKey(0, text), kRegInvalidHandle);
  RegKey child;
  EXPECT_EQ(child.Create(key, "x"), kRegInvalidHandle);

  key = TestKey("Missing");
  EXPECT_EQ(key.QueryStringValue("x", text), kRegNotFound);
  EXPECT_EQ(key.QueryDWORDValue("x", number), kRegNotFound);
  EXPECT_EQ(key.EnumKey(0, text), kRegNoMoreItems);
  EXPECT_EQ(key.EnumValue(0, text), kRegNoMoreItems);
  // Empty path parts are skipped, so a trailing backslash names the key itself.
  RegKey same;
  ASSERT_EQ(same.Open(RegRoot::CurrentUser, "Software\\Tests\\Missing\\"), kRegSuccess);
  ASSERT_EQ(same.SetDWORDValue("y", 5), kRegSuccess);
  EXPECT_EQ(key.QueryDWORDValue("y", number), kRegSuccess);
  key.Close();
  EXPECT_EQ(key.QueryDWORDValue("y", number), kRegInvalidHandle);
}

// Puts HOLLIS_REGISTRY back as it was when the scope ends.
class RegistryEnvironment {
 public:
  RegistryEnvironment() : saved_(std::getenv("HOLLIS_REGISTRY")) {}
  ~RegistryEnvironment() { setenv("HOLLIS_REGISTRY", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST(Registry, StoreFileFollowsTheEnvironmentAndIsPrivate) {
  RegistryEnvironment restore;
  const std::string dir = hollis::test::MakeTempDir("store");
  const std::string other = dir + "/nested/other.sqlite";
  setenv("HOLLIS_REGISTRY", other.c_str(), 1);
  RegKey key;
  EXPECT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Elsewhere"), kRegSuccess);
  EXPECT_TRUE(std::filesystem::exists(other));

  // Without the variable the store is ~/.config/hollis/registry.sqlite, in
  // a folder only the user may enter, in a file only the user may read.
  const std::string home = std::getenv("HOME");
  unsetenv("HOLLIS_REGISTRY");
  EXPECT_EQ(RegistryFilePath(), home + "/.config/hollis/registry.sqlite");
  EXPECT_EQ(key.Open(RegRoot::CurrentUser, "Software\\Elsewhere"), kRegNotFound);
  EXPECT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Default"), kRegSuccess);
  struct stat info {};
  ASSERT_EQ(stat((home + "/.config/hollis").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(RegistryFilePath().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0077, 0u);

  setenv("HOLLIS_REGISTRY", other.c_str(), 1);
  EXPECT_EQ(key.Open(RegRoot::CurrentUser, "Software\\Elsewhere"), kRegSuccess);
}

// The writer half of the two-process test below: run in a child process,
// it writes many keys and values into the store the parent names.
constexpr int kWrites = 300;

void WriteMany(const char* writer) {
  const char* store = std::getenv("HOLLIS_REGISTRY_CHILD");
  if (!store) GTEST_SKIP() << "runs only as the child of Registry.TwoProcessesWriteAtOnce";
  setenv("HOLLIS_REGISTRY", store, 1);
  RegKey shared;
  ASSERT_EQ(shared.Create(RegRoot::CurrentUser, "Software\\Tests\\Shared"), kRegSuccess);
  for (int i = 0; i < kWrites; ++i) {
    const std::string name = std::string(writer) + std::to_string(i);
    RegKey own;
    ASSERT_EQ(own.Create(RegRoot::CurrentUser, "Software\\Tests\\Many\\" + name), kRegSuccess);
    ASSERT_EQ(own.SetDWORDValue("n", static_cast<uint32_t>(i)), kRegSuccess);
    ASSERT_EQ(shared.SetStringValue(name, name), kRegSuccess);
  }
}

TEST(RegistryChild, WriterA) { WriteMany("A"); }
TEST(RegistryChild, WriterB) { WriteMany("B"); }

TEST(Registry, TwoProcessesWriteAtOnce) {
  setenv("HOLLIS_REGISTRY_CHILD", RegistryFilePath().c_str(), 1);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  std::optional<int> results[2];
  std::thread writers[2];
  for (int i = 0; i < 2; ++i) {
    writers[i] = std::thread([&, i] {
      results[i] = RunProgram(self, {std::string("--gtest_filter=RegistryChild.Writer") + "AB"[i]});
    });
  }
  for (std::thread& writer : writers) writer.join();
  unsetenv("HOLLIS_REGISTRY_CHILD");
  EXPECT_EQ(results[0], 0);
  EXPECT_EQ(results[1], 0);

  RegKey shared;
  RegKey many;
  ASSERT_EQ(shared.Open(RegRoot::CurrentUser, "Software\\Tests\\Shared"), kRegSuccess);
  ASSERT_EQ(many.Open(RegRoot::CurrentUser, "Software\\Tests\\Many"), kRegSuccess);
  EXPECT_EQ(shared.ValueNames().size(), 2u * kWrites);
  EXPECT_EQ(many.SubKeyNames().size(), 2u * kWrites);
  for (const char* writer : {"A", "B"}) {
    for (int i = 0; i < kWrites; ++i) {
      const std::string name = writer + std::to_string(i);
      std::string text;
      uint32_t number = 0;
      RegKey own;
      EXPECT_EQ(shared.QueryStringValue(name, text), kRegSuccess);
      EXPECT_EQ(text, name);
      ASSERT_EQ(own.Open(many, name), kRegSuccess);
      EXPECT_EQ(own.QueryDWORDValue("n", number), kRegSuccess);
      EXPECT_EQ(number, static_cast<uint32_t>(i));
    }
  }
}

// True when `count` bytes arrived on `fd` within the time-out.
bool AwaitBytes(int fd, size_t count, int timeoutMs) {
  pollfd waiting{fd, POLLIN, 0};
  char byte = 0;
  while (count > 0 && poll(&waiting, 1, timeoutMs) == 1 && read(fd, &byte, 1) == 1) --count;
  return count == 0;
}

// The two pipes between a parent test and the child tests it starts, with
// the store they use named in `storeVariable`: each child says it is ready
// on one pipe and goes on when the parent closes the other. The children
// inherit the write end of the first and the read end of the second, and
// nothing else of the two pipes.
class Gate {
 public:
  Gate(const char* storeVariable, const std::string& store) : storeVariable_(storeVariable) {
    if (pipe2(ready_, O_CLOEXEC) != 0 || pipe2(release_, O_CLOEXEC) != 0) return;
    fcntl(ready_[1], F_SETFD, 0);
    fcntl(release_[0], F_SETFD, 0);
    setenv(storeVariable, store.c_str(), 1);
    setenv("HOLLIS_REGISTRY_GATE", (std::to_string(ready_[1]) + " " + std::to_string(release_[0])).c_str(), 1);
  }
  ~Gate() {
    for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) close(fd);
    unsetenv(storeVariable_);
    unsetenv("HOLLIS_REGISTRY_GATE");
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  bool AwaitReady(size_t children) { return AwaitBytes(ready_[0], children, 20000); }
  // Lets every child go on.
  void Release() {
    close(release_[1]);
    release_[1] = -1;
  }

 private:
  const char* storeVariable_;
  int ready_[2] = {-1, -1};
  int release_[2] = {-1, -1};
};

// The child's side of a Gate: makes the store the parent named this
// process's. Joined() is false when the test runs on its own.
class ChildGate {
 public:
  explicit ChildGate(const char* storeVariable) {
    const char* store = std::getenv(storeVariable);
    const char* gate = std::getenv("HOLLIS_REGISTRY_GATE");
    if (!store || !gate || std::sscanf(gate, "%d %d", &ready_, &release_) != 2) return;
    setenv("HOLLIS_REGISTRY", store, 1);
    joined_ = true;
  }
  bool Joined() const { return joined_; }
  bool SayReady() { return write(ready_, "r", 1) == 1; }
  void AwaitRelease() {
    char byte = 0;
    while (read(release_, &byte, 1) < 0 && errno == EINTR) {
    }
  }

 private:
  bool joined_ = false;
  int ready_ = -1;
  int release_ = -1;
};

// The child half of the fresh-store test below: says it is ready on one
// pipe, waits until the parent closes the other, then opens the store the
// parent names, which does not exist yet.
TEST(RegistryChild, OpensAFreshStoreWhenReleased) {
  ChildGate gate("HOLLIS_REGISTRY_FRESH");
  if (!gate.Joined()) GTEST_SKIP() << "runs only as a child of Registry.TwoProcessesOpenAFreshStoreAtOnce";
  ASSERT_TRUE(gate.SayReady());
  gate.AwaitRelease();
  RegKey key;
  EXPECT_EQ(key.Create(RegRoot::CurrentUser, "Software\\Tests\\Fresh"), kRegSuccess);
}

// Two processes that open a store that does not exist yet at the same
// moment both succeed, whichever of them meets the other's lock while it
// creates the store.
TEST(Registry, TwoProcessesOpenAFreshStoreAtOnce) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  const std::string dir = hollis::test::MakeTempDir("fresh");
  for (int round = 0; round < 50; ++round) {
    Gate gate("HOLLIS_REGISTRY_FRESH", dir + "/" + std::to_string(round) + ".sqlite");
    std::optional<int> results[2];
    std::thread children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = std::thread([&, i] {
        results[i] = RunProgram(self, {"--gtest_filter=RegistryChild.OpensAFreshStoreWhenReleased"});
      });
    }
    EXPECT_TRUE(gate.AwaitReady(2));
    gate.Release();  // both children go
    for (std::thread& child : children) child.join();
    ASSERT_EQ(results[0], 0) << "round " << round;
    ASSERT_EQ(results[1], 0) << "round " << round;
  }
}

// A missing key read in a snapshot is an empty list; a store that cannot
// be read is not, and the snapshot says so.
TEST(Registry, ASnapshotTellsAStoreItCouldNotReadFromAMissingKey) {
  RegistryEnvironment restore;
  RegKey key;
  {
    const RegistrySnapshot snapshot;
    EXPECT_EQ(key.Open(RegRoot::CurrentUser, "Software\\Tests\\Nowhere"), kRegNotFound);
    EXPECT_FALSE(snapshot.Failed());
  }
  const std::string notAStore = hollis::test::MakeTempDir("garbage") + "/registry.sqlite";
  hollis::test::WriteFile(notAStore, std::string(8192, 'x'));
  setenv("HOLLIS_REGISTRY", notAStore.c_str(), 1);
  const RegistrySnapshot snapshot;
  EXPECT_EQ(key.Open(RegRoot::CurrentUser, "Software\\Tests\\Nowhere"), kRegIoFailed);
  EXPECT_TRUE(snapshot.Failed());
}

// Lets this process meet file modes as any user does: root drops the
// capabilities that let it read and write past them. False when it could
// not.
bool MeetFileModes() {
  if (geteuid() != 0) return true;
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[2]{};
  if (syscall(SYS_capget, &header, caps) != 0) return false;
  for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
    caps[cap / 32].effective &= ~(1u << (cap % 32));
    caps[cap / 32].permitted &= ~(1u << (cap % 32));
  }
  return syscall(SYS_capset, &header, caps) == 0;
}

// What a process of its own finds in the store: "read", or what went wrong.
std::string ReadInAnotherProcess(const std::function<std::string()>& reading) {
  int result[2];
  if (pipe2(result, O_CLOEXEC) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    const std::string found = MeetFileModes() ? reading() : "cannot drop root's file capabilities";
    if (write(result[1], found.data(), found.size()) < 0) _exit(1);
    _exit(0);
  }
  close(result[1]);
  const std::string found = hollis::test::ReadToEnd(result[0]);
  waitpid(child, nullptr, 0);
  return found;
}

// A store whose file, folder or both the user may not write reads whole,
// with the log a running writer keeps beside it or without one; writes to
// it fail instead of being lost silently.
TEST(Registry, AStoreThatCannotBeWrittenStillReads) {
  RegistryEnvironment restore;
  struct Case {
    const char* name;
    mode_t file;
    mode_t folder;
    bool writerOpen;  // a process that wrote last still has the store open
  } cases[] = {
      {"read-only file", 0400, 0700, false},
      {"read-only folder", 0600, 0500, false},
      {"read-only file and folder", 0400, 0500, false},
      {"read-only folder beside an open writer", 0400, 0500, true},
  };
  for (const Case& c : cases) {
    RegKey key;
    const std::string store = StoreWithASite("readonly", "Kept", key);
    const std::string folder = std::filesystem::path(store).parent_path().string();
    if (!c.writerOpen) CloseRegistryStore();  // folds the log into the file and removes it
    for (const char* suffix : {"", "-wal", "-shm"}) chmod((store + suffix).c_str(), c.file);
    chmod(folder.c_str(), c.folder);

    const std::string found = ReadInAnotherProcess([] {
      RegKey kept;
      std::string site;
      if (kept.Open(RegRoot::CurrentUser, "Software\\Tests\\Kept") != kRegSuccess) return std::string("key not opened");
      if (kept.QueryStringValue("site", site) != kRegSuccess) return std::string("value not read");
      if (site != "10.0.0.1") return "value read as " + site;
      RegKey existing;
      if (existing.Create(RegRoot::CurrentUser, "Software\\Tests\\Kept") != kRegSuccess) {
        return std::string("existing key not created");
      }
      if (kept.SetStringValue("site", "10.0.0.2") != kRegIoFailed) return std::string("written");
      return std::string("read");
    });
    EXPECT_EQ(found, "read") << c.name;
    chmod(folder.c_str(), 0700);
    CloseRegistryStore();
  }
}

// A reader process of its own for a store whose folder it may not write:
// it opens a key once, as a program does, and reads one of its values each
// time it is asked.
class FolderlessReader {
 public:
  FolderlessReader(const char* key, const char* value) {
    int ask[2], answer[2];
    if (pipe2(ask, O_CLOEXEC) != 0 || pipe2(answer, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      close(ask[1]);
      close(answer[0]);
      Serve(ask[0], answer[1], key, value);
      _exit(0);
    }
    close(ask[0]);
    close(answer[1]);
    ask_ = ask[1];
    answer_ = answer[0];
  }
  ~FolderlessReader() {
    close(ask_);
    close(answer_);
    if (child_ > 0) waitpid(child_, nullptr, 0);
  }
  FolderlessReader(const FolderlessReader&) = delete;
  FolderlessReader& operator=(const FolderlessReader&) = delete;

  // The value as the reader finds it now, or what went wrong.
  std::string Read() {
    if (write(ask_, "r", 1) != 1) return "no reader";
    std::string found;
    char byte = 0;
    pollfd waiting{answer_, POLLIN, 0};
    while (poll(&waiting, 1, 20000) == 1 && read(answer_, &byte, 1) == 1 && byte != '\n') found += byte;
    return found;
  }

 private:
  static void Serve(int ask, int answer, const char* keyPath, const char* name) {
    const bool meets = MeetFileModes();
    RegKey key;
    const RegResult opened = key.Open(RegRoot::CurrentUser, keyPath);
    char byte = 0;
    while (read(ask, &byte, 1) == 1) {
      std::string found;
      if (!meets) {
        found = "cannot drop root's file capabilities";
      } else if (opened != kRegSuccess) {
        found = "key not opened";
      } else if (const RegResult read = key.QueryStringValue(name, found); read != kRegSuccess) {
        found = "read failed: " + std::to_string(read);
      }
      found += '\n';
      if (write(answer, found.data(), found.size()) != static_cast<ssize_t>(found.size())) return;
    }
  }

  pid_t child_ = -1;
  int ask_ = -1;
  int answer_ = -1;
};

// Sets the time a file was last changed, whole seconds.
void SetChangeTime(const std::string& path, time_t seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Folds the log of the store at `path` into its file and empties it, as a
// writer does before it replaces the file.
void CheckpointLog(const std::string& path) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  // The connection meets the log at its first read.
  EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// A process that reads a store from a folder it may not write reads the
// file as it stands; it still sees what another process writes later: a
// commit folded into the file, a file put in the store's place by rename
// (alike in size and time, another file), a commit still in the log, and,
// once it reads through that log, a file put in place again and a commit
// to that file.
TEST(Registry, AStoreReadFromAFolderItCannotWriteSeesLaterChanges) {
  RegistryEnvironment restore;
  RegKey key;
  const std::string store = StoreWithASite("readlater", "Later", key);
  const std::string folder = std::filesystem::path(store).parent_path().string();
  CloseRegistryStore();
  // Long unchanged: a reader could trust its stamp of the file, and only a
  // change to it makes the reader open it afresh.
  const time_t old = time(nullptr) - 100;
  SetChangeTime(store, old);
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);

  FolderlessReader reader("Software\\Tests\\Later", "site");
  ASSERT_EQ(reader.Read(), "10.0.0.1");
  for (int i = 0; i < 900; ++i) ASSERT_EQ(reader.Read(), "10.0.0.1") << "read " << i;

  // Each change is written with the folder writable, as by its owner.
  const auto change = [&](const std::function<void()>& writing) {
    ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
    writing();
    ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  };
  change([&] {
    ASSERT_EQ(key.SetStringValue("site", "10.0.0.2"), kRegSuccess);
    CloseRegistryStore();  // the last connection folds the log into the file
    SetChangeTime(store, old + 1);
  });
  EXPECT_EQ(reader.Read(), "10.0.0.2") << "a commit and a checkpoint";

  // A copy of the store with another site, alike in size and time, put in
  // its place by rename.
  const auto replace = [&](const char* site) {
    const std::string next = folder + "/next.sqlite";
    ASSERT_TRUE(std::filesystem::copy_file(store, next));
    setenv("HOLLIS_REGISTRY", next.c_str(), 1);
    RegKey copied;
    ASSERT_EQ(copied.Open(RegRoot::CurrentUser, "Software\\Tests\\Later"), kRegSuccess);
    ASSERT_EQ(copied.SetStringValue("site", site), kRegSuccess);
    CloseRegistryStore();
    setenv("HOLLIS_REGISTRY", store.c_str(), 1);
    ASSERT_EQ(std::filesystem::file_size(next), std::filesystem::file_size(store));
    SetChangeTime(next, old + 1);
    ASSERT_EQ(rename(next.c_str(), store.c_str()), 0);
  };
  change([&] { replace("10.0.0.3"); });
  EXPECT_EQ(reader.Read(), "10.0.0.3") << "a file replaced by rename";

  change([&] { ASSERT_EQ(key.SetStringValue("site", "10.0.0.4"), kRegSuccess); });
  EXPECT_EQ(reader.Read(), "10.0.0.4") << "a commit in the log of a writer still open";

  // The reader now reads through the log, beside the writer: the store is
  // replaced once the log is folded into the file, then written again.
  change([&] {
    CheckpointLog(store);
    replace("10.0.0.5");
  });
  EXPECT_EQ(reader.Read(), "10.0.0.5") << "a file replaced by rename while the reader reads through the log";
  change([&] { ASSERT_EQ(key.SetStringValue("site", "10.0.0.6"), kRegSuccess); });
  EXPECT_EQ(reader.Read(), "10.0.0.6") << "a commit to the file put in place";

  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  CloseRegistryStore();
}

// How the store's files lie when the disk stops taking writes: folded
// (the last writer folded its log into the file and removed it), with the
// log and the shared-memory file a writer keeps beside it (its last
// commits are only in the log), with that log alone, or with an empty log
// (left by a reader that could not make the shared-memory file).
enum class SideFiles { kFolded, kLogAndIndex, kLogAlone, kEmptyLog };

const struct DiskCase {
  const char* name;
  const hollis::test::RefusingDisk* disk;
  SideFiles sideFiles;
  // A log that holds commits cannot be read without its shared-memory
  // file, which a read-only disk cannot hold.
  bool readable;
} kDiskCases[] = {
    {"full, folded", &hollis::test::kFullDisk, SideFiles::kFolded, true},
    {"full, log and index", &hollis::test::kFullDisk, SideFiles::kLogAndIndex, true},
    {"full, log alone", &hollis::test::kFullDisk, SideFiles::kLogAlone, true},
    {"full, empty log", &hollis::test::kFullDisk, SideFiles::kEmptyLog, true},
    {"read-only, folded", &hollis::test::kReadOnlyDisk, SideFiles::kFolded, true},
    {"read-only, log and index", &hollis::test::kReadOnlyDisk, SideFiles::kLogAndIndex, true},
    {"read-only, log alone", &hollis::test::kReadOnlyDisk, SideFiles::kLogAlone, false},
    {"read-only, empty log", &hollis::test::kReadOnlyDisk, SideFiles::kEmptyLog, true},
};

constexpr char kDiskFolder[] = "HOLLIS_TEST_DISK_FOLDER";
constexpr char kDiskCaseName[] = "HOLLIS_TEST_DISK_CASE";

// The user's settings as the disk test stores them: a text, a number and
// bytes in two keys, one below the other.
void WriteUserSettings() {
  RegKey sites;
  ASSERT_EQ(sites.Create(RegRoot::CurrentUser, "Software\\Tests\\Disk\\Sites"), kRegSuccess);
  ASSERT_EQ(sites.SetStringValue("IP0", "10.0.0.1"), kRegSuccess);
  ASSERT_EQ(sites.SetDWORDValue("Port0", 7709), kRegSuccess);
  RegKey accounts;
  ASSERT_EQ(accounts.Create(RegRoot::CurrentUser, "Software\\Tests\\Disk"), kRegSuccess);
  ASSERT_EQ(accounts.SetBinaryValue("Account0", "\x01\x00\x02", 3), kRegSuccess);
}

// The child half of the disk test below: on the disk the parent made, every
// setting reads back and every write fails, or, where the store cannot be
// read, its reads say so rather than that the values are missing.
TEST(RegistryChild, ReadsAStoreOnADiskThatTakesNoWrite) {
  const char* folder = std::getenv(kDiskFolder);
  const char* name = std::getenv(kDiskCaseName);
  if (!folder || !name) GTEST_SKIP() << "runs only as the child of Registry.AStoreOnADiskThatTakesNoWriteReadsWhole";
  setenv("HOLLIS_REGISTRY", (std::string(folder) + "/registry.sqlite").c_str(), 1);
  const DiskCase* c = std::find_if(std::begin(kDiskCases), std::end(kDiskCases),
                                   [&](const DiskCase& each) { return each.name == std::string(name); });
  ASSERT_NE(c, std::end(kDiskCases));
  SCOPED_TRACE(c->name);
  const RegistrySnapshot snapshot;
  RegKey disk;
  RegKey sites;
  if (!c->readable) {
    EXPECT_EQ(disk.Open(RegRoot::CurrentUser, "Software\\Tests\\Disk"), kRegIoFailed);
    EXPECT_EQ(disk.Create(RegRoot::CurrentUser, "Software\\Tests\\Disk"), kRegIoFailed);
    EXPECT_TRUE(snapshot.Failed());
    return;
  }
  ASSERT_EQ(disk.Open(RegRoot::CurrentUser, "Software\\Tests\\Disk"), kRegSuccess);
  ASSERT_EQ(sites.Create(disk, "Sites"), kRegSuccess) << "an existing key opens also when created";
  std::string ip;
  uint32_t port = 0;
  Bytes account;
  EXPECT_EQ(sites.QueryStringValue("IP0", ip), kRegSuccess);
  EXPECT_EQ(ip, "10.0.0.1");
  EXPECT_EQ(sites.QueryDWORDValue("Port0", port), kRegSuccess);
  EXPECT_EQ(port, 7709u);
  EXPECT_EQ(disk.QueryBinaryValue("Account0", account), kRegSuccess);
  EXPECT_EQ(account, Bytes({1, 0, 2}));
  EXPECT_EQ(disk.SubKeyNames(), std::vector<std::string>{"Sites"});
  EXPECT_EQ(sites.QueryStringValue("IP1", ip), kRegNotFound);
  EXPECT_FALSE(snapshot.Failed());

  // A full disk may still take a write that fits where the store's files
  // already have room; any other fails, and says so.
  const bool full = c->disk == &hollis::test::kFullDisk;
  const RegResult written = sites.SetStringValue("IP0", "10.0.0.2");
  EXPECT_TRUE(written == kRegIoFailed || (full && written == kRegSuccess)) << written;
  EXPECT_EQ(sites.QueryStringValue("IP0", ip), kRegSuccess);
  EXPECT_EQ(ip, written == kRegSuccess ? "10.0.0.2" : "10.0.0.1");
  if (!full) {
    RegKey added;
    EXPECT_EQ(added.Create(disk, "Added"), kRegIoFailed);
    EXPECT_FALSE(WriteAsOne([&] { return sites.SetDWORDValue("Port0", 1) == kRegSuccess; }));
  }
}

// A store on a disk that takes no more writes, a full one or a read-only
// one, with each way its files may lie: it reads every value, and only its
// writes fail. Each case runs in a mount namespace of its own that holds
// that disk (skipped where none can be made).
TEST(Registry, AStoreOnADiskThatTakesNoWriteReadsWhole) {
  RegistryEnvironment restore;
  for (const DiskCase& c : kDiskCases) {
    SCOPED_TRACE(c.name);
    const std::string written = hollis::test::MakeTempDir("written");
    const std::string copied = hollis::test::MakeTempDir("copied");
    setenv("HOLLIS_REGISTRY", (written + "/registry.sqlite").c_str(), 1);
    WriteUserSettings();
    // This process's connection keeps the log beside the store until it
    // closes, which folds the log into the file.
    if (c.sideFiles != SideFiles::kLogAndIndex && c.sideFiles != SideFiles::kLogAlone) CloseRegistryStore();
    if (c.sideFiles == SideFiles::kLogAlone) {
      hollis::test::CopyStoreFiles(written, copied, {"-wal"});
    } else {
      hollis::test::CopyStoreFiles(written, copied, {"-wal", "-shm"});
    }
    CloseRegistryStore();
    if (c.sideFiles == SideFiles::kEmptyLog) hollis::test::WriteFile(copied + "/registry.sqlite-wal", "");
    setenv(kDiskCaseName, c.name, 1);
    const std::optional<int> run = hollis::test::RunTestOnDisk(
        *c.disk, copied, kDiskFolder, "RegistryChild.ReadsAStoreOnADiskThatTakesNoWrite");
    unsetenv(kDiskCaseName);
    if (!run) GTEST_SKIP() << "no " << c.disk->name << " disk of our own";
    EXPECT_EQ(run, 0) << "the run on that disk failed (its output is above)";
  }
}

// An empty log beside a store (a reader on a full disk leaves one, which
// could not make the log's index): a reader that cannot write the folder
// reads the file as the whole store, and still sees a commit that a writer
// then puts into that log.
TEST(Registry, AStoreReadBesideAnEmptyLogSeesACommitIntoIt) {
  RegistryEnvironment restore;
  RegKey key;
  const std::string store = StoreWithASite("emptylog", "EmptyLog", key);
  const std::string folder = std::filesystem::path(store).parent_path().string();
  CloseRegistryStore();
  hollis::test::WriteFile(store + "-wal", "");
  // Long unchanged, so that only a change the reader notices makes it read
  // the store afresh.
  SetChangeTime(store, time(nullptr) - 100);
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  FolderlessReader reader("Software\\Tests\\EmptyLog", "site");
  ASSERT_EQ(reader.Read(), "10.0.0.1");

  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  ASSERT_EQ(key.SetStringValue("site", "10.0.0.2"), kRegSuccess);  // this writer keeps its log
  ASSERT_EQ(chmod(folder.c_str(), 0500), 0);
  EXPECT_EQ(reader.Read(), "10.0.0.2");
  ASSERT_EQ(chmod(folder.c_str(), 0700), 0);
  CloseRegistryStore();
}

// Under the tests' write fault every write to the store fails, alone or in
// a batch, and what was stored still reads.
TEST(Registry, AWriteFaultFailsEveryWriteAndKeepsWhatIsStored) {
  RegKey key = TestKey("Faulted");
  ASSERT_EQ(key.SetStringValue("site", "10.0.0.1"), kRegSuccess);
  {
    const WriteFault fault(RegistryFilePath());
    EXPECT_EQ(key.SetStringValue("site", "10.0.0.2"), kRegIoFailed);
    EXPECT_EQ(key.DeleteValue("site"), kRegIoFailed);
    RegKey sub;
    EXPECT_EQ(sub.Create(key, "New"), kRegIoFailed);
    EXPECT_FALSE(WriteAsOne([&] { return key.SetDWORDValue("count", 1) == kRegSuccess; }));
    std::string site;
    EXPECT_EQ(key.QueryStringValue("site", site), kRegSuccess);
    EXPECT_EQ(site, "10.0.0.1");
  }
  EXPECT_EQ(key.SetStringValue("site", "10.0.0.3"), kRegSuccess);
}

// The child half of the reader test below: holds a batch that has written
// to the store the parent names, says so on one pipe and waits until the
// parent closes the other.
TEST(RegistryChild, HoldsABatchUntilReleased) {
  ChildGate gate("HOLLIS_REGISTRY_LOCKED");
  if (!gate.Joined()) GTEST_SKIP() << "runs only as the child of Registry.AReaderDoesNotWaitForAnotherProcesssBatch";
  RegistryBatch batch;
  ASSERT_TRUE(batch.IsOpen());
  RegKey locked;
  ASSERT_EQ(locked.Open(RegRoot::CurrentUser, "Software\\Tests\\Locked"), kRegSuccess);
  ASSERT_EQ(locked.SetStringValue("state", "during"), kRegSuccess);
  ASSERT_TRUE(gate.SayReady());
  gate.AwaitRelease();
}

// A program's first read of the store while another process holds the
// write lock in the middle of a batch: it neither waits for that process
// nor gives up, and sees the store as it was before the batch.
TEST(Registry, AReaderDoesNotWaitForAnotherProcesssBatch) {
  RegKey key = TestKey("Locked");
  ASSERT_EQ(key.SetStringValue("state", "before"), kRegSuccess);
  const std::string self = std::filesystem::read_symlink("/proc/self/exe");
  Gate gate("HOLLIS_REGISTRY_LOCKED", RegistryFilePath());
  std::optional<int> held;
  std::thread writer([&] { held = RunProgram(self, {"--gtest_filter=RegistryChild.HoldsABatchUntilReleased"}); });
  EXPECT_TRUE(gate.AwaitReady(1));

  CloseRegistryStore();  // the next operation opens the store as a program starting does
  const auto start = std::chrono::steady_clock::now();
  RegKey reader;
  std::string state;
  EXPECT_EQ(reader.Open(RegRoot::CurrentUser, "Software\\Tests\\Locked"), kRegSuccess);
  EXPECT_EQ(reader.QueryStringValue("state", state), kRegSuccess);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));  // a writer's wait is 30 s
  EXPECT_EQ(state, "before");

  gate.Release();
  writer.join();
  EXPECT_EQ(held, 0);
}

}  // namespace
