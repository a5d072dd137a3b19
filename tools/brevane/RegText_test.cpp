#include "tools/brevane/RegText.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace brevane {
namespace {

using Kind = RegTextOp::Kind;

}  // namespace

void PrintTo(const RegTextOp& op, std::ostream* os) {
  *os << "{" << static_cast<int>(op.kind) << " key=" << op.key << " name=" << op.name
      << " text=" << ::testing::PrintToString(op.text) << " title=" << op.title
      << " dword=" << op.dword << "}";
}

namespace {

RegTextOp Key(std::string path) {
  RegTextOp op;
  op.kind = Kind::kKey;
  op.key = std::move(path);
  return op;
}

RegTextOp Text(std::string key, std::string name, std::string text) {
  RegTextOp op;
  op.kind = Kind::kText;
  op.key = std::move(key);
  op.name = std::move(name);
  op.text = std::move(text);
  return op;
}

RegTextOp Dword(std::string key, std::string name, uint32_t value) {
  RegTextOp op;
  op.kind = Kind::kDword;
  op.key = std::move(key);
  op.name = std::move(name);
  op.dword = value;
  return op;
}

RegTextOp Message(std::string text, std::string_view title) {
  RegTextOp op;
  op.kind = Kind::kMessage;
  op.text = std::move(text);
  op.title = title;
  return op;
}

std::vector<RegTextOp> ParseFile(std::string_view text) {
  return ParseRegText(text, RegTextSource::kFile, RegTextUse::kImport);
}

// One value line under an open key, as a file reads it.
TEST(ParseRegText, ValueLineForms) {
  const std::string key = "Software\\Hollis";
  const std::string head = "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\" + key + "]\r\n";
  const std::string longText = "\"T\"=\"" + std::string(200, 'x') + "\"";
  std::string cjk99, cjk100;
  for (int i = 0; i < 99; ++i) cjk99 += "行";
  cjk100 = cjk99 + "行";
  struct Case {
    std::string line;
    std::vector<RegTextOp> ops;  // after the key
  } cases[] = {
      {"\"RunOnce\"=dword:00000001", {Dword(key, "RunOnce", 1)}},
      {"\"X\"=DWORD:1a", {Message("\"X\"=DWORD:1a", kLineFormatTitle), Dword(key, "X", 26)}},
      {"\"D\"=dword:12zz", {Dword(key, "D", 0x12)}},
      {"\"D\"=dword:", {Dword(key, "D", 0)}},
      {"\"S\"=\"abc\"", {Text(key, "S", "abc")}},
      {"\"E\"=\"\"", {Text(key, "E", std::string(20, '\0'))}},
      {"\"P\"=\"c:\\\\dir\\n\"", {Text(key, "P", "c:\\\\dir\\n")}},
      {"\"Q\"=\"say \"hi\"\"", {Text(key, "Q", "say \"hi\"")}},
      {"\"N\"=\"abc", {Message("\"N\"=\"abc", kLineFormatTitle), Text(key, "N", "abc")}},
      {"\"名称\"=\"" + cjk99 + "\"", {Text(key, "名称", cjk99)}},
      // refused: another value form, no separator, over-long text
      {"\"H\"=hex:01,02", {Message("\"H\"=hex:01,02", kLineFormatTitle)}},
      {"\"noequals\"", {Message("\"noequals\"", kLineFormatTitle)}},
      {longText, {Message(longText, kLineFormatTitle)}},
      {"\"T\"=\"" + cjk100 + "\"", {Message("\"T\"=\"" + cjk100 + "\"", kLineFormatTitle)}},
      // not a key or value line: skipped
      {"@=\"default\"", {}},
      {"; comment", {}},
  };
  for (const Case& c : cases) {
    std::vector<RegTextOp> expected{Key(key)};
    expected.insert(expected.end(), c.ops.begin(), c.ops.end());
    EXPECT_EQ(ParseFile(head + c.line + "\r\n"), expected) << c.line;
  }
}

TEST(ParseRegText, KeyLines) {
  // Another root is reported and still lands in the current user's tree.
  EXPECT_EQ(ParseFile("[HKEY_LOCAL_MACHINE\\Software\\A]\n\"v\"=dword:2\n"),
            (std::vector<RegTextOp>{
                Message("[HKEY_LOCAL_MACHINE\\Software\\A]", kRootTitle),
                Key("Software\\A"), Dword("Software\\A", "v", 2)}));
  // A key line without its bracket is reported and used as it stands.
  EXPECT_EQ(ParseFile("[HKEY_CURRENT_USER\\Software\\B\n"),
            (std::vector<RegTextOp>{
                Message("[HKEY_CURRENT_USER\\Software\\B", kLineFormatTitle),
                Key("Software\\B")}));
  // A refused key line closes the key before it: the values after it have
  // no key and are refused too.
  const std::string overlong = "[HKEY_CURRENT_USER\\" + std::string(200, 'k') + "]";
  for (const std::string& bad :
       {std::string("[HKEY_CURRENT_USER]"), std::string("[HKEY_CURRENT_USER\\]"),
        std::string("[HKEY_CURRENT_USER\\Software\\]"), std::string("[HKEY_CURRENT_USER\\\\A]"),
        std::string("[HKEY_CURRENT_USER\\A\\\\B]"), overlong}) {
    EXPECT_EQ(ParseFile("[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n" + bad + "\n\"y\"=dword:2\n"),
              (std::vector<RegTextOp>{Key("A"), Dword("A", "x", 1),
                                      Message(bad, kLineFormatTitle),
                                      Message("\"y\"=dword:2", kLineFormatTitle)}))
        << bad;
  }
  // A value line before any key line is refused.
  EXPECT_EQ(ParseFile("\"x\"=dword:1\n"),
            (std::vector<RegTextOp>{Message("\"x\"=dword:1", kLineFormatTitle)}));
}

TEST(ParseRegText, LineEndsOfFilesAndResources) {
  const std::string text = "[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n\"y\"=\"2\"";
  // A file's last line counts without its line feed (and is reported, as
  // its quote was the line's end only after the line feed was removed).
  EXPECT_EQ(ParseRegText(text, RegTextSource::kFile, RegTextUse::kImport),
            (std::vector<RegTextOp>{Key("A"), Text("A", "x", "1"), Text("A", "y", "2")}));
  // A resource's last line without a line feed is not applied.
  EXPECT_EQ(ParseRegText(text, RegTextSource::kResource, RegTextUse::kImport),
            (std::vector<RegTextOp>{Key("A"), Text("A", "x", "1")}));
  // Resources report no format errors, but do report another root.
  EXPECT_EQ(ParseRegText("[HKEY_USERS\\B\n\"z\"=\"q\n", RegTextSource::kResource,
                         RegTextUse::kImport),
            (std::vector<RegTextOp>{Message("[HKEY_USERS\\B", kRootTitle), Key("B"),
                                    Text("B", "z", "q")}));
}

TEST(ParseRegText, DeletionUsesKeyLinesOnly) {
  EXPECT_EQ(ParseRegText("[HKEY_LOCAL_MACHINE\\A\\B]\n\"x\"=\"1\n[HKEY_CURRENT_USER\\C]\n",
                         RegTextSource::kFile, RegTextUse::kDelete),
            (std::vector<RegTextOp>{Key("A\\B"), Message("\"x\"=\"1", kLineFormatTitle),
                                    Key("C")}));
}

// Records what is applied; fails on the keys and values it is told to.
class FakeTarget : public RegistryTarget {
 public:
  bool CreateKey(const std::string& path) override {
    if (failKeys.count(path)) return false;
    keys.insert(path);
    return true;
  }
  bool SetText(const std::string& path, const std::string& name,
               const std::string& bytes) override {
    if (failValues.count(name)) return false;
    values[path + "|" + name] = bytes;
    return true;
  }
  bool SetDword(const std::string& path, const std::string& name, uint32_t value) override {
    return SetText(path, name, std::to_string(value));
  }
  Deletion DeleteLeafKey(const std::string& parent, const std::string& name) override {
    const auto answer = deletions.find(name);
    if (answer != deletions.end()) return answer->second;
    deleted.push_back(parent + "|" + name);
    return Deletion::kGone;
  }
  std::map<std::string, Deletion> deletions;  // by key name; others are deleted
  std::set<std::string> failKeys, failValues, keys;
  std::map<std::string, std::string> values;
  std::vector<std::string> deleted;
};

struct Shown {
  std::vector<std::string> boxes;
  RegTextMessage Fn() {
    return [this](const std::string& text, const std::string& title) {
      boxes.push_back(title + ":" + text);
    };
  }
};

TEST(ApplyRegText, ImportStopsAtTheFirstFailureKeepingWhatCameBefore) {
  const auto ops = ParseFile(
      "[HKEY_CURRENT_USER\\A]\n\"a\"=\"1\"\n[HKEY_CURRENT_USER\\B]\n\"b\"=\"2\"\n");
  FakeTarget target;
  Shown shown;
  EXPECT_EQ(ApplyRegTextImport(ops, target, shown.Fn()), 0);
  EXPECT_EQ(target.values.size(), 2u);
  EXPECT_TRUE(shown.boxes.empty());

  FakeTarget keyFails;
  keyFails.failKeys = {"B"};
  EXPECT_EQ(ApplyRegTextImport(ops, keyFails, shown.Fn()), 1);
  EXPECT_EQ(keyFails.values, (std::map<std::string, std::string>{{"A|a", "1"}}));
  EXPECT_EQ(shown.boxes, std::vector<std::string>{" :Write key error!"});

  FakeTarget valueFails;
  valueFails.failValues = {"a"};
  shown.boxes.clear();
  EXPECT_EQ(ApplyRegTextImport(ops, valueFails, shown.Fn()), 1);
  EXPECT_EQ(valueFails.keys, std::set<std::string>{"A"});
  EXPECT_EQ(shown.boxes, std::vector<std::string>{" :Write key error!"});
}

TEST(ApplyRegText, DeletionOpensTheParentAndDeletesTheLastPart) {
  const auto ops = ParseRegText("[HKEY_CURRENT_USER\\Software\\Old\\Page]\n[HKEY_CURRENT_USER\\Top]\n",
                                RegTextSource::kFile, RegTextUse::kDelete);
  FakeTarget target;
  Shown shown;
  EXPECT_EQ(ApplyRegTextDelete(ops, target, shown.Fn()), 0);
  EXPECT_EQ(target.keys, std::set<std::string>{"Software\\Old"});
  EXPECT_EQ(target.deleted, (std::vector<std::string>{"Software\\Old|Page", "|Top"}));

  FakeTarget parentFails;
  parentFails.failKeys = {"Software\\Old"};
  EXPECT_EQ(ApplyRegTextDelete(ops, parentFails, shown.Fn()), 1);
  EXPECT_TRUE(parentFails.deleted.empty());
  EXPECT_EQ(shown.boxes, std::vector<std::string>{" :open key error!"});
}

// A key left standing for its subkeys is what the plain delete does; a
// delete the store refuses is told once and ends the deletion.
TEST(ApplyRegText, DeletionTellsARefusedDeleteFromAKeyWithSubkeys) {
  const auto ops = ParseRegText("[HKEY_CURRENT_USER\\A\\One]\n[HKEY_CURRENT_USER\\Two]\n[HKEY_CURRENT_USER\\Three]\n",
                                RegTextSource::kFile, RegTextUse::kDelete);
  using Deletion = RegistryTarget::Deletion;
  const struct {
    Deletion two;
    int result;
    std::vector<std::string> deleted;
    std::vector<std::string> boxes;
  } cases[] = {
      {Deletion::kHasSubkeys, 0, {"A|One", "|Three"}, {}},
      {Deletion::kRefused, 1, {"A|One"}, {" :Write key error!"}},
  };
  for (const auto& c : cases) {
    FakeTarget target;
    target.deletions["Two"] = c.two;
    Shown shown;
    EXPECT_EQ(ApplyRegTextDelete(ops, target, shown.Fn()), c.result);
    EXPECT_EQ(target.deleted, c.deleted);
    EXPECT_EQ(shown.boxes, c.boxes);
  }
}

}  // namespace
}  // namespace brevane
