#include "tools/brevane/RegText.h"

#include "platform/Ascii.h"
#include "platform/Trace.h"

#include <algorithm>
#include <optional>

namespace brevane {
namespace {

constexpr std::string_view kCurrentUserRoot = "HKEY_CURRENT_USER";

// Width of UTF-8 text in the ANSI code page: one byte for ASCII, two for
// every other character (the double-byte characters of GB2312). A byte
// that starts no valid sequence counts as a character of its own.
size_t AnsiWidth(std::string_view text) {
  size_t width = 0;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = 1;
    if (c >= 0xF0 && c <= 0xF7) {
      length = 4;
    } else if (c >= 0xE0) {
      length = 3;
    } else if (c >= 0xC0) {
      length = 2;
    }
    width += c < 0x80 ? 1 : 2;
    i += std::min(length, text.size() - i);
  }
  return width;
}

// Key names between backslashes may not be empty: "A\\B" or "A\" would
// name the key above them.
bool IsKeyPath(std::string_view path) {
  return !path.empty() && path.front() != '\\' && path.back() != '\\' &&
         path.find("\\\\") == std::string_view::npos;
}

bool FitsField(std::string_view field) { return AnsiWidth(field) <= kRegTextMaxField; }

// Hexadecimal digits up to the first other character; none give 0.
uint32_t ParseHex(std::string_view digits) {
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = platform::HexDigitValue(c);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  return value;
}

// Cuts the text into lines at each line feed, dropping a carriage return
// right before it. A last line without a line feed counts only for files.
std::vector<std::string_view> SplitLines(std::string_view text, RegTextSource source) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      if (source == RegTextSource::kFile) lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

class Parser {
 public:
  Parser(RegTextSource source, RegTextUse use) : source_(source), use_(use) {}

  void Line(std::string_view line) {
    if (line.empty() || (line[0] != '[' && line[0] != '"')) return;
    line_ = line;
    reported_ = false;
    // A key line ends with its bracket and a value line with a quote; that
    // last character is dropped. Only a dword value may end otherwise.
    std::string_view body = line;
    if (body.back() == ']' || body.back() == '"') {
      body.remove_suffix(1);
    } else if (body.find("dword") == std::string_view::npos) {
      Report();
    }
    if (AnsiWidth(line) > kRegTextMaxLine) {
      Refuse(line[0] == '[');
      return;
    }
    if (line[0] == '[') {
      KeyLine(body.substr(1));
    } else {
      ValueLine(body);
    }
  }

  std::vector<RegTextOp> Take() { return std::move(ops_); }

 private:
  void KeyLine(std::string_view content) {
    const size_t slash = content.find('\\');
    if (slash == std::string_view::npos) return Refuse(true);
    const std::string_view root = content.substr(0, slash);
    const std::string_view path = content.substr(slash + 1);
    if (!IsKeyPath(path) || !FitsField(root) || !FitsField(path)) return Refuse(true);
    if (use_ == RegTextUse::kImport && root != kCurrentUserRoot) {
      Message(std::string(kRootTitle));
    }
    RegTextOp op;
    op.kind = RegTextOp::Kind::kKey;
    op.key = path;
    ops_.push_back(op);
    openKey_ = std::string(path);
  }

  void ValueLine(std::string_view body) {
    if (use_ == RegTextUse::kDelete) return;
    if (!openKey_) return Refuse(false);
    const size_t separator = body.find("\"=", 1);
    if (separator == std::string_view::npos) return Refuse(false);
    const std::string_view name = body.substr(1, separator - 1);
    const std::string_view value = body.substr(separator + 2);
    if (!FitsField(name)) return Refuse(false);

    RegTextOp op;
    op.key = *openKey_;
    op.name = name;
    if (platform::StartsWithIgnoringAsciiCase(value, "dword:")) {
      op.kind = RegTextOp::Kind::kDword;
      op.dword = ParseHex(value.substr(6));
    } else if (!value.empty() && value[0] == '"' && FitsField(value.substr(1))) {
      op.kind = RegTextOp::Kind::kText;
      op.text = value.substr(1);
      if (op.text.empty()) op.text.assign(kRegTextEmptyTextSize, '\0');
    } else {
      return Refuse(false);
    }
    ops_.push_back(std::move(op));
  }

  // The line is not applied. A refused key line also closes the open key.
  void Refuse(bool keyLine) {
    Report();
    if (keyLine) openKey_.reset();
  }

  // The format message of files, once a line.
  void Report() {
    if (source_ != RegTextSource::kFile || reported_) return;
    reported_ = true;
    Message(std::string(kLineFormatTitle));
  }

  void Message(std::string title) {
    RegTextOp op;
    op.kind = RegTextOp::Kind::kMessage;
    op.text = line_;
    op.title = std::move(title);
    ops_.push_back(std::move(op));
  }

  const RegTextSource source_;
  const RegTextUse use_;
  std::string_view line_;
  bool reported_ = false;
  std::optional<std::string> openKey_;
  std::vector<RegTextOp> ops_;
};

}  // namespace

std::vector<RegTextOp> ParseRegText(std::string_view text, RegTextSource source,
                                    RegTextUse use) {
  Parser parser(source, use);
  for (std::string_view line : SplitLines(text, source)) parser.Line(line);
  return parser.Take();
}

namespace {

// The import's steps as one group of the target, ended before every
// message so that no other program waits on the store while a message box
// waits for the user.
class StepGroup {
 public:
  explicit StepGroup(RegistryTarget& target) : target_(target) { target_.BeginSteps(); }
  // Left open only on a failed step, which the import already reports:
  // what the steps before it wrote lands as far as the store takes it.
  ~StepGroup() {
    if (open_ && !target_.EndSteps()) {
      platform::Trace("registry text: the steps before the failed one did not land");
    }
  }
  StepGroup(const StepGroup&) = delete;
  StepGroup& operator=(const StepGroup&) = delete;

  // Ends the group; false when the store did not take its steps.
  [[nodiscard]] bool End() {
    open_ = false;
    return target_.EndSteps();
  }
  // Shows a message between two groups; false when the steps before it did
  // not land.
  [[nodiscard]] bool Show(const RegTextMessage& message, const std::string& text, const std::string& title) {
    const bool landed = End();
    message(text, title);
    target_.BeginSteps();
    open_ = true;
    return landed;
  }

 private:
  RegistryTarget& target_;
  bool open_ = true;
};

// The import ends at a key or value the store refused: "Write key error!"
// says so, whether or not the steps before it landed.
int RefusedStep(StepGroup& group, const RegTextMessage& message, const RegTextOp& op) {
  if (!group.Show(message, kWriteKeyError, " ")) {
    platform::Trace("registry text: the steps before %s %s did not land", op.key.c_str(), op.name.c_str());
  }
  return 1;
}

}  // namespace

int ApplyRegTextImport(const std::vector<RegTextOp>& ops, RegistryTarget& target,
                       const RegTextMessage& message) {
  StepGroup group(target);
  for (const RegTextOp& op : ops) {
    switch (op.kind) {
      case RegTextOp::Kind::kMessage:
        if (!group.Show(message, op.text, op.title)) {
          message(kWriteKeyError, " ");
          return 1;
        }
        break;
      case RegTextOp::Kind::kKey:
        if (!target.CreateKey(op.key)) return RefusedStep(group, message, op);
        break;
      case RegTextOp::Kind::kText:
        if (!target.SetText(op.key, op.name, op.text)) return RefusedStep(group, message, op);
        break;
      case RegTextOp::Kind::kDword:
        if (!target.SetDword(op.key, op.name, op.dword)) return RefusedStep(group, message, op);
        break;
    }
  }
  // A store that cannot grow refuses the writes only as they are
  // committed: reported as a write that failed, so the text stays.
  if (!group.End()) {
    message(kWriteKeyError, " ");
    return 1;
  }
  return 0;
}

int ApplyRegTextDelete(const std::vector<RegTextOp>& ops, RegistryTarget& target,
                       const RegTextMessage& message) {
  for (const RegTextOp& op : ops) {
    if (op.kind == RegTextOp::Kind::kMessage) {
      message(op.text, op.title);
      continue;
    }
    if (op.kind != RegTextOp::Kind::kKey) continue;
    // A key right under the root has the root itself as its parent.
    const size_t slash = op.key.rfind('\\');
    const std::string parent = slash == std::string::npos ? "" : op.key.substr(0, slash);
    const std::string name = slash == std::string::npos ? op.key : op.key.substr(slash + 1);
    if (!parent.empty() && !target.CreateKey(parent)) {
      message("open key error!", " ");
      return 1;
    }
    if (target.DeleteLeafKey(parent, name) == RegistryTarget::Deletion::kRefused) {
      message(kWriteKeyError, " ");
      return 1;
    }
  }
  return 0;
}

}  // namespace brevane
