// The broadcast prompt: the small window in the main frame's bottom right
// corner that shows the quote server's instant broadcast (two header lines
// and a message whose web addresses are links) without taking the focus.
// Each broadcast replaces the one shown; closing only hides the window.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "quillon/shell/FrameParts.h"

class QLabel;
class QTextBrowser;
class QUrl;

namespace shell {

// A web address found in a message: its byte range in the text.
struct TextLink {
  size_t start = 0;
  size_t length = 0;
};

// The web addresses of a text: runs that start with "http://", "https://"
// or "www." (letter case ignored) and end before a blank, a control
// character, a quote or angle bracket or a non-ASCII byte; closing
// punctuation at the end is not part of the address.
std::vector<TextLink> FindTextLinks(std::string_view text);

class CDialogPrompt : public QDialog, public BroadcastPrompt {
  Q_OBJECT

 public:
  enum { IDD = 291, IDC_MESSAGE = 1194, IDC_LINE1 = 1196, IDC_LINE2 = 1197 };

  // Opens a link with the desktop's program.
  using LinkOpener = std::function<bool(const std::string&)>;

  // `frame` is the window whose bottom right corner the prompt meets.
  CDialogPrompt(QWidget& frame, LinkOpener openLink);

  // BroadcastPrompt.
  void ShowBroadcast(const std::string& line1, const std::string& line2, const std::string& body) override;

  // A link of the message was clicked: it is opened when it is a web
  // address.
  void OnLinkClicked(const QUrl& link);
  const std::vector<std::string>& GetLinks() const { return links_; }

 private:
  QWidget& frame_;
  LinkOpener openLink_;
  std::vector<std::string> links_;
  // Child widgets, owned by the dialog's widget tree.
  QLabel* m_Line1 = nullptr;
  QLabel* m_Line2 = nullptr;
  QTextBrowser* m_Message = nullptr;
};

}  // namespace shell
