#include "tools/brevane/BrevaneCommand.h"

#include <gtest/gtest.h>

namespace brevane {
namespace {

using Kind = BrevaneCommand::Kind;
using Args = std::vector<std::string>;

TEST(ParseBrevaneCommand, CommandsInTheirOrder) {
  struct Case {
    Args args;
    BrevaneCommand expected;
  } cases[] = {
      {{"copytemp"}, {Kind::kCopyTemp, "", {}}},
      {{"COPYTEMP", "Quillon", "-n"}, {Kind::kCopyTemp, "", {"Quillon", "-n"}}},
      {{"CopyTemp Quillon -n"}, {Kind::kCopyTemp, "", {"Quillon", "-n"}}},
      {{"COPYTEMPX"}, {Kind::kCopyTemp, "", {}}},
      {{"del_dir"}, {Kind::kDelDir, "", {}}},
      // DEL_DIR with a further word is a deletion of that file.
      {{"DEL_DIR", "X"}, {Kind::kDel, "X", {}}},
      // Only the presence of WRITE counts; the path keeps its case and blanks.
      {{"xwritex", "/tmp/a.ini"}, {Kind::kWrite, "/tmp/a.ini", {}}},
      {{"WRITE", "/opt/Prog Files/App/REG.INI"},
       {Kind::kWrite, "/opt/Prog Files/App/REG.INI", {}}},
      {{"WRITE", "/opt/Prog", "Files/Reg.ini"}, {Kind::kWrite, "/opt/Prog Files/Reg.ini", {}}},
      {{"WRITE /opt/Prog Files/Reg.ini"}, {Kind::kWrite, "/opt/Prog Files/Reg.ini", {}}},
      {{"WRITE"}, {Kind::kWrite, "", {}}},
      {{"Del", "old.ini"}, {Kind::kDel, "old.ini", {}}},
      // MOVEFILE holds neither WRITE nor DEL.
      {{"movefile"}, {Kind::kMoveFile, "", {}}},
      {{"help"}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseBrevaneCommand(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

}  // namespace
}  // namespace brevane
