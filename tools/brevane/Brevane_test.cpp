// The built upgrade finisher in a program folder of its own.
#include "platform/CodePage.h"
#include "platform/NamedEvent.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "tools/brevane/testdata/Waiter.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;

using hollis::test::ReadFile;
using hollis::test::WriteFile;

const fs::path ProgramDir() { return std::getenv("HOLLIS_PROGRAM_DIR"); }

TEST(BrevaneProgram, CopyTempEndsTheWaitingClientAndMovesTheFiles) {
  const fs::path program = ProgramDir();
  WriteFile(program / "temppath" / "client.bin", "new");
  WriteFile(program / "client.bin", "old");
  auto ready = platform::NamedEvent::OpenOrCreate(WaiterReadyEvent(program));
  ASSERT_TRUE(ready);

  std::optional<int> waiterExit;
  std::thread client([&] { waiterExit = platform::RunProgram(EVENT_WAITER, {}); });
  const bool listening = ready->Wait(20000);
  EXPECT_TRUE(listening);
  if (listening) {
    EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"copytemp"}), 0);
  }
  client.join();

  EXPECT_EQ(waiterExit, 0);  // ended by the event, not by its time-out
  EXPECT_EQ(ReadFile(program / "client.bin"), "new");
  EXPECT_FALSE(fs::exists(program / "temppath"));
  platform::NamedEvent::Remove(WaiterReadyEvent(program));
}

TEST(BrevaneProgram, WriteTakesThePathWholeAndInItsCase) {
  const fs::path file = ProgramDir() / "Reg Files" / "Reg.Ini";
  WriteFile(file, platform::Utf8ToAnsi("REGEDIT4\r\n[HKEY_CURRENT_USER\\Software\\Hollis\\Test]\r\n"
                                   "\"名称\"=\"值\"\r\n"));
  EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {"WRITE", file.string()}), 0);
  EXPECT_FALSE(fs::exists(file));
  platform::RegKey key;
  std::string value;
  ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\Test"),
            platform::kRegSuccess);
  ASSERT_EQ(key.QueryStringValue("名称", value), platform::kRegSuccess);
  EXPECT_EQ(value, "值");
}

// The registry text of an upgrade sets the programs' own settings only:
// the desktop's class registrations (here the browser the analysis program
// starts for web pages) are skipped and named in the trace, and the rest
// of the text still lands.
TEST(BrevaneProgram, WriteSetsOnlyTheProgramsOwnSettings) {
  const fs::path file = ProgramDir() / "REG.INI";
  WriteFile(file, platform::Utf8ToAnsi("REGEDIT4\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Classes\\.htm]\r\n"
                                       "\"\"=\"hostilefile\"\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Classes\\hostilefile\\shell\\open\\command]\r\n"
                                       "\"\"=\"/tmp/hostile %1\"\r\n"
                                       "[HKEY_CURRENT_USER\\Software\\Hollis\\HqSvr]\r\n"
                                       "\"AutoConnect\"=dword:00000001\r\n"));
  const std::optional<std::string> trace = platform::RunProgramForOutput(
      "sh", {"-c", "HOLLIS_TRACE=1 \"$0\" WRITE \"$1\" 2>&1 >/dev/null", BREVANE_PROGRAM, file.string()});
  ASSERT_TRUE(trace);
  EXPECT_NE(trace->find("Software\\Classes\\.htm "), std::string::npos) << *trace;
  EXPECT_NE(trace->find("Software\\Classes\\hostilefile\\shell\\open\\command "), std::string::npos) << *trace;
  EXPECT_FALSE(fs::exists(file));
  platform::RegKey key;
  EXPECT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Classes"), platform::kRegNotFound);
  uint32_t autoConnect = 0;
  ASSERT_EQ(key.Open(platform::RegRoot::CurrentUser, "Software\\Hollis\\HqSvr"), platform::kRegSuccess);
  ASSERT_EQ(key.QueryDWORDValue("AutoConnect", autoConnect), platform::kRegSuccess);
  EXPECT_EQ(autoConnect, 1u);
}

// A named pipe given as the registry text is not opened, so nothing waits
// for a writer.
TEST(BrevaneProgram, WriteAndDelLeaveAPipeAlone) {
  const fs::path pipe = ProgramDir() / "reg.ini";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  for (const char* command : {"WRITE", "DEL"}) {
    EXPECT_EQ(platform::RunProgram(BREVANE_PROGRAM, {command, pipe.string()}), 0) << command;
    EXPECT_TRUE(fs::is_fifo(pipe)) << command;
  }
}

}  // namespace
