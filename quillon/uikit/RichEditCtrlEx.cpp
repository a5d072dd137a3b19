/*
 * Displays read-only text with clickable addresses and maps keys and menu choices onto the same
 * few commands. SetText builds the document, a left-button release over a link leads to OnLink,
 * and a right-button press runs the menu and hands its result to OnCommand. The save dialog, link
 * opener and menu are function members set in the constructor; an empty one turns its step off.
 */
#include "quillon/uikit/RichEditCtrlEx.h"

#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QUrl>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/Printf.h"
#include "platform/Process.h"
#include "platform/qt/ChineseLocale.h"
#include "platform/qt/MessageBox.h"
#include "platform/qt/SaveFileDialog.h"
#include "platform/qt/WebAddress.h"
#include "quillon/uikit/RichFindDialog.h"

bool IsOpenableLink(const std::string& address) {
  if (platform::IsWebAddress(address)) return true;
  // StrictMode rejects a malformed address instead of repairing it. A mailto address with only a
  // query has an empty path and is refused, although LinkPattern marks it as a link.
  const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
  return url.isValid() && url.scheme() == "mailto" && !url.path().isEmpty();
}

// A carriage return already followed by a line feed stays as it is: "a\rb\r\nc\r" becomes
// "a\r\nb\r\nc\r\n".
std::string AddLineFeeds(std::string text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) out += '\n';
  }
  return out;
}

namespace {

// What a link in a text looks like: a web or mail address up to the next
// blank, quote or angle bracket.
const QRegularExpression& LinkPattern() {
  // Static, so the expression is built once and shared by all windows.
  static const QRegularExpression pattern(QStringLiteral(R"((?:https?://|mailto:)[^\s<>"']+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// The save-as-text dialog: asks before overwriting; a name that is only
// an extension is refused with a box.
bool AskSavePathOnScreen(QWidget* parent, std::string& path) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("txt");
  dialog.setNameFilters({"文本文件 (*.txt)", "所有文件 (*)"});
  platform::UseDefaultLocaleDates(dialog);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
  return platform::ExecSaveDialog(dialog, path);
}

}  // namespace

CRichEditCtrlEx::CRichEditCtrlEx(QWidget* parent) : QTextEdit(parent) {
  setReadOnly(true);
  // Must follow setReadOnly, which resets the interaction flags and would drop keyboard selection.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // The right-button press shows this control's own menu; the context-menu
  // event the platform sends after the press must not open the edit's
  // standard menu beside it, nor reach the window around.
  setContextMenuPolicy(Qt::PreventContextMenu);
  askSavePath = [this](std::string& path) { return AskSavePathOnScreen(this, path); };
  openLink = platform::OpenDocument;
  trackMenu = [this](const QPoint& global) { return ShowMenu(global); };
}

// The QPointer reads null if the dialog is already gone, and deleting null does nothing. Otherwise
// the dialog goes while this control is still whole.
CRichEditCtrlEx::~CRichEditCtrlEx() { delete findDialog_; }

CRichFindDialog* CRichEditCtrlEx::GetFindDialog() const { return findDialog_; }

void CRichEditCtrlEx::SetText(const std::string& text) {
  clear();
  const QString all = QString::fromStdString(text);
  QTextCursor cursor(document());
  // Start of the text not yet inserted. With a link at characters 4 to 14, the loop inserts 0 to
  // 3, then the link, and sets this to 15 for the rest.
  qsizetype at = 0;
  QRegularExpressionMatchIterator links = LinkPattern().globalMatch(all);
  while (links.hasNext()) {
    const QRegularExpressionMatch link = links.next();
    // The empty format is given explicitly; otherwise text after a link would take on its
    // underline and anchor.
    cursor.insertText(all.mid(at, link.capturedStart() - at), QTextCharFormat());
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setAnchorHref(link.captured());
    anchor.setFontUnderline(true);
    cursor.insertText(link.captured(), anchor);
    at = link.capturedEnd();
  }
  cursor.insertText(all.mid(at), QTextCharFormat());
  moveCursor(QTextCursor::Start);
}

// Other ids do nothing, including the 0 that a dismissed menu returns.
void CRichEditCtrlEx::OnCommand(unsigned id) {
  switch (id) {
    case ID_RICH_SELECT_ALL: SelectAll(); break;
    case ID_RICH_COPY: Copy(); break;
    case ID_RICH_FIND: Find(); break;
    case ID_RICH_SAVE: Save(); break;
    default: break;
  }
}

void CRichEditCtrlEx::SelectAll() {
  setFocus();
  selectAll();
}

void CRichEditCtrlEx::Copy() { copy(); }

void CRichEditCtrlEx::Find() {
  // Also makes a new dialog if the former one was destroyed, since the QPointer is then null.
  if (!findDialog_) findDialog_ = new CRichFindDialog(this, this);
  findDialog_->show();
  findDialog_->raise();
}

void CRichEditCtrlEx::Save() {
  std::string path;
  if (!askSavePath || !askSavePath(path)) return;
  // The text goes beside the target and is renamed over it: a full disk
  // leaves the file that was there whole.
  platform::AtomicFile file(path);
  if (!file.Open()) {
    platform::MessageBox(this, platform::Printf("无法打开文件:%s!", path.c_str()), {}, platform::MB_ICONERROR);
    return;
  }
  // The window's paragraphs end in a carriage return, as the text came;
  // each gets its line feed on disk.
  std::string text = toPlainText().toStdString();
  // toPlainText separates paragraphs with line feeds, so "a\nb" becomes "a\rb" here and "a\r\nb"
  // in AddLineFeeds.
  for (char& c : text)
    if (c == '\n') c = '\r';
  const std::string bytes = AddLineFeeds(platform::Utf8ToAnsi(text));
  // Commit runs only after a complete write, so a failed write does not replace the target.
  if (!file.Write(bytes.data(), bytes.size()) || !file.Commit())
    platform::MessageBox(this, platform::UnwrittenFileText(path), {}, platform::MB_ICONERROR);
}

void CRichEditCtrlEx::OnLink(const std::string& address) {
  // Checked again here because LinkPattern is looser than the rule for what may be opened.
  if (!IsOpenableLink(address) || !openLink) return;
  openLink(address);
}

void CRichEditCtrlEx::PassToParent(QKeyEvent* event) {
  if (!parentWidget()) return;
  // The parent gets its own event, so its accepting or ignoring it does not alter the original.
  // Callers leave the original accepted, which keeps Qt from delivering the key to the parent a
  // second time.
  QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text());
  QCoreApplication::sendEvent(parentWidget(), &copy);
}

void CRichEditCtrlEx::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  // Tested before Shift alone, so Ctrl+Shift+A also selects all.
  if (mods & Qt::ControlModifier) {
    switch (event->key()) {
      case Qt::Key_A: SelectAll(); return;
      case Qt::Key_C: Copy(); return;
      case Qt::Key_F: Find(); return;
      case Qt::Key_S: Save(); return;
      default: PassToParent(event); return;
    }
  }
  // Only Shift is left here: shifted keys, arrows included, go to the parent and not to the edit.
  if (mods) {
    PassToParent(event);
    return;
  }
  const int key = event->key();
  const bool arrows = key == Qt::Key_Up || key == Qt::Key_Down;
  if (key == Qt::Key_Tab || key == Qt::Key_Left || key == Qt::Key_Right || (arrows && !(flags_ & kOwnArrows))) {
    PassToParent(event);
    return;
  }
  QTextEdit::keyPressEvent(event);
  // A typed character and Escape reach the parent too, once.
  if (key == Qt::Key_Escape || !event->text().isEmpty()) {
    PassToParent(event);
    // A read-only edit ignores typed characters, and Qt would then offer the ignored event to the
    // parent again.
    event->accept();
  }
}

void CRichEditCtrlEx::mousePressEvent(QMouseEvent* event) {
  QTextEdit::mousePressEvent(event);
  if (event->button() != Qt::RightButton || !trackMenu) return;
  // trackMenu returns once the menu has closed, so the command runs after it.
  OnCommand(trackMenu(event->globalPosition().toPoint()));
}

void CRichEditCtrlEx::mouseReleaseEvent(QMouseEvent* event) {
  QTextEdit::mouseReleaseEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QString href = anchorAt(event->position().toPoint());
  // An address is cut to 511 characters before it is checked and opened.
  if (!href.isEmpty()) OnLink(href.left(511).toStdString());
}

unsigned CRichEditCtrlEx::ShowMenu(const QPoint& global) {
  QMenu menu(this);
  menu.setObjectName("richCtrlPopMenu");
  const std::pair<unsigned, const char*> items[] = {{ID_RICH_SAVE, "保存(&S)\tCtrl+S"},
                                                    {ID_RICH_FIND, "查找(&F)\tCtrl+F"},
                                                    {ID_RICH_SELECT_ALL, "全选(&A)\tCtrl+A"},
                                                    {ID_RICH_COPY, "复制(&C)\tCtrl+C"}};
  // The key names after the tab are only shown; keyPressEvent handles the keys. Each action
  // carries its command id as data, which is how the choice is returned.
  for (const auto& [id, text] : items) menu.addAction(QString::fromUtf8(text))->setData(id);
  QAction* chosen = menu.exec(global);
  return chosen ? chosen->data().toUInt() : 0;
}
