/*
 * Answers each message box by the first route that applies: the innermost live script, the
 * installed presenter, or a trace and the default button. The current script and the presenter are
 * process-wide state with no lock of their own. Scripts form a stack through their outer_ links,
 * so they must be destroyed in the reverse order of their creation.
 */
#include "platform/MessageBox.h"

#include "platform/Trace.h"

namespace platform {
namespace {

MessageBoxPresenter& Presenter() {
  static MessageBoxPresenter presenter;
  return presenter;
}

ScriptedMessageBoxes*& Script() {
  static ScriptedMessageBoxes* script = nullptr;
  return script;
}

}  // namespace

std::vector<int> MessageBoxButtons(unsigned flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    default: return {IDOK};
  }
}

int DefaultMessageBoxAnswer(unsigned flags) {
  const std::vector<int> buttons = MessageBoxButtons(flags);
  // The default button counts in steps of 0x100, so the shift gives a zero-based index: MB_YESNO |
  // MB_DEFBUTTON2 gives 1, which is IDNO. An index past the last button falls back to the first.
  const std::size_t index = (flags & MB_DEFMASK) >> 8;
  return index < buttons.size() ? buttons[index] : buttons.front();
}

MessageBoxPresenter SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  MessageBoxPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

int ShowMessageBox(const MessageBoxRequest& request) {
  if (ScriptedMessageBoxes* script = Script()) {
    script->shown_.push_back(request);
    // A scripted answer is returned as given, without a check that the box has such a button.
    if (script->next_ < script->answers_.size()) return script->answers_[script->next_++];
    return DefaultMessageBoxAnswer(request.flags);
  }
  if (Presenter()) return Presenter()(request);
  Trace("message box without presenter: %s", request.text.c_str());
  return DefaultMessageBoxAnswer(request.flags);
}

int MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  return ShowMessageBox({nullptr, text, caption, flags});
}

ScriptedMessageBoxes::ScriptedMessageBoxes(std::vector<int> answers)
    : answers_(std::move(answers)), outer_(Script()) {
  Script() = this;
}

ScriptedMessageBoxes::~ScriptedMessageBoxes() { Script() = outer_; }

std::string UnwrittenFileText(const std::string& path) { return "无法写入文件:" + path + "!"; }

}  // namespace platform
