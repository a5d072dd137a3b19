// Message boxes with the Windows flags and answers. Logic code asks through
// platform::MessageBox without knowing how the box is shown: the Qt layer
// installs a presenter that shows a dialog (platform/qt/MessageBox.h), and
// tests script the answers with ScriptedMessageBoxes so that every flow
// that asks the user runs headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Buttons (low four bits), icons and default button of the flags.
enum : unsigned {
  MB_OK = 0x0,
  MB_OKCANCEL = 0x1,
  MB_ABORTRETRYIGNORE = 0x2,
  MB_YESNOCANCEL = 0x3,
  MB_YESNO = 0x4,
  MB_RETRYCANCEL = 0x5,
  MB_TYPEMASK = 0xF,
  MB_ICONERROR = 0x10,
  MB_ICONHAND = MB_ICONERROR,
  MB_ICONSTOP = MB_ICONERROR,
  MB_ICONQUESTION = 0x20,
  MB_ICONWARNING = 0x30,
  MB_ICONEXCLAMATION = MB_ICONWARNING,
  MB_ICONINFORMATION = 0x40,
  MB_ICONASTERISK = MB_ICONINFORMATION,
  MB_ICONMASK = 0xF0,
  MB_DEFBUTTON1 = 0x000,
  MB_DEFBUTTON2 = 0x100,
  MB_DEFBUTTON3 = 0x200,
  MB_DEFMASK = 0xF00,
  MB_APPLMODAL = 0x0000,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
  MB_SETFOREGROUND = 0x10000,
  MB_TOPMOST = 0x40000,
};

// Answers.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
};

struct MessageBoxRequest {
  const void* owner = nullptr;  // the owner window (a QWidget*) or null
  std::string text;             // UTF-8
  std::string caption;          // UTF-8; empty shows "错误" as Windows does
  unsigned flags = MB_OK;
};

// The buttons of a flags value, in the order they are shown.
std::vector<int> MessageBoxButtons(unsigned flags);

// The answer of the default button (MB_DEFBUTTONn of the buttons shown).
int DefaultMessageBoxAnswer(unsigned flags);

using MessageBoxPresenter = std::function<int(const MessageBoxRequest&)>;

// Replaces the presenter; returns the previous one. Without a presenter a
// box is traced and answered with its default button.
MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter);

// Shows a box and returns the answer (IDOK ...).
int MessageBox(const std::string& text, const std::string& caption = {},
               unsigned flags = MB_OK);
int ShowMessageBox(const MessageBoxRequest& request);

// The programs' one text for a file that could not be written:
// "无法写入文件:<path>!".
std::string UnwrittenFileText(const std::string& path);

// While one exists, boxes are not shown: each is recorded and answered with
// the next scripted answer, or with its default button once the script is
// used up. Scripts nest; the innermost answers.
class ScriptedMessageBoxes {
 public:
  explicit ScriptedMessageBoxes(std::vector<int> answers = {});
  ~ScriptedMessageBoxes();
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  void Answer(int answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  int Pending() const { return static_cast<int>(answers_.size() - next_); }

 private:
  friend int ShowMessageBox(const MessageBoxRequest& request);
  std::vector<int> answers_;
  std::size_t next_ = 0;
  std::vector<MessageBoxRequest> shown_;
  ScriptedMessageBoxes* outer_;  // not owned: the script this one replaced, restored on destruction
};

}  // namespace platform
