// The read-only text window in which information texts are read: Ctrl+A,
// C, F and S select all, copy, find and save; a context menu offers the
// same; web and mail addresses in the text are links that open with the
// desktop's program. Keys it does not use go on to its parent, so the view
// or dialog around it keeps its own navigation.
#pragma once

#include <QPointer>
#include <QTextEdit>

#include <functional>
#include <string>

class CRichFindDialog;

// Commands of the context menu (and of the information marks dialog's
// tool bar).
enum : unsigned {
  ID_RICH_SAVE = 57603,
  ID_RICH_FIND = 57636,
  ID_RICH_SELECT_ALL = 32907,
  ID_RICH_COPY = 57634,
};

// True for an address a link may open: a web address or a mailto address.
// Text from the server can name anything; nothing else is handed to the
// desktop.
bool IsOpenableLink(const std::string& address);
// The bytes a saved text is written as: every carriage return without a
// line feed after it gets one; lines of any length are kept whole.
std::string AddLineFeeds(std::string text);

class CRichEditCtrlEx : public QTextEdit {
  Q_OBJECT

 public:
  // Flag 0x1: Up and Down scroll the text; cleared, they go to the parent.
  static constexpr int kOwnArrows = 0x1;

  explicit CRichEditCtrlEx(QWidget* parent = nullptr);
  ~CRichEditCtrlEx() override;

  // Shows a plain text (UTF-8); web and mail addresses in it become links.
  void SetText(const std::string& text);
  int GetFlags() const { return flags_; }
  void SetFlags(int flags) { flags_ = flags; }

  // The commands: select all, copy, find (the modeless find dialog, made
  // on first use) and save as a text file. A save that fails says so in a
  // message box and leaves a file it would have replaced as it was.
  void OnCommand(unsigned id);
  void SelectAll();
  void Copy();
  void Find();
  void Save();
  CRichFindDialog* GetFindDialog() const;

  // Where a text is saved: asks the user; false when cancelled. A test
  // answers in place of the user.
  std::function<bool(std::string& path)> askSavePath;
  // Opens a link's address with the desktop's program, as one argument.
  std::function<bool(const std::string& address)> openLink;
  // Shows the context menu at the global point and gives the chosen
  // command, 0 for none.
  std::function<unsigned(const QPoint& global)> trackMenu;

  // A click on a link: opened only when it is an openable address.
  void OnLink(const std::string& address);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void PassToParent(QKeyEvent* event);
  unsigned ShowMenu(const QPoint& global);

  int flags_ = kOwnArrows;
  QPointer<CRichFindDialog> findDialog_;
};
