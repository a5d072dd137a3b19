/*
 * Shows a broadcast message in a small tool window at the frame's corner and makes the web
 * addresses in its body clickable. FindTextLinks cuts the body into links and plain stretches,
 * from which ShowBroadcast builds escaped HTML. The addresses stay in links_, and an anchor
 * carries just an index into it. A click brings that index back to OnLinkClicked, which checks the
 * address before passing it to the opener.
 */
#include "quillon/shell/DialogPrompt.h"

#include <QLabel>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "platform/Ascii.h"
#include "platform/qt/FindControl.h"
#include "platform/qt/WidgetKit.h"
#include "quillon/shell/DesktopHooks.h"

namespace shell {

namespace {

constexpr std::array<std::string_view, 3> kLinkStarts = {"http://", "https://", "www."};
constexpr int kPromptWidth = 300, kPromptHeight = 200;

// Bytes from 0x7F up end a link too, so Chinese text in UTF-8 written straight after an address is
// not drawn into it.
bool EndsLink(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte <= ' ' || byte >= 0x7F || c == '"' || c == '\'' || c == '<' || c == '>';
}

bool IsClosingPunctuation(char c) { return std::string_view(".,;:!?)]}").find(c) != std::string_view::npos; }

bool IsWordCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The length of the link that starts at `at`, 0 when none does.
size_t LinkAt(std::string_view text, size_t at) {
  // A start inside a word does not count: "awww.x.cn" holds no link.
  if (at > 0 && IsWordCharacter(text[at - 1])) return 0;
  const std::string_view rest = text.substr(at);
  for (std::string_view start : kLinkStarts) {
    if (!platform::StartsWithIgnoringAsciiCase(rest, start)) continue;
    size_t end = start.size();
    while (end < rest.size() && !EndsLink(rest[end])) ++end;
    while (end > start.size() && IsClosingPunctuation(rest[end - 1])) --end;
    return end > start.size() ? end : 0;
  }
  return 0;
}

}  // namespace

std::vector<TextLink> FindTextLinks(std::string_view text) {
  std::vector<TextLink> links;
  for (size_t at = 0; at < text.size();) {
    const size_t length = LinkAt(text, at);
    if (length == 0) {
      ++at;
      continue;
    }
    links.push_back({at, length});
    // Going on behind the link keeps the results in text order and free of overlaps, which
    // ShowBroadcast needs to cut the text between them.
    at += length;
  }
  return links;
}

CDialogPrompt::CDialogPrompt(QWidget& frame, LinkOpener openLink)
    : QDialog(&frame, Qt::Tool), frame_(frame), openLink_(std::move(openLink)) {
  setWindowTitle(QString::fromUtf8("岚曜行情 即时播报"));
  // The window comes up by itself, so it must not take the keyboard focus from what the user is
  // doing.
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_Line1 = new QLabel(this);
  m_Line2 = new QLabel(this);
  m_Message = new QTextBrowser(this);
  // Server text is shown as text: only the links found here are anchors.
  m_Line1->setTextFormat(Qt::PlainText);
  m_Line2->setTextFormat(Qt::PlainText);
  // The browser would otherwise try to load "#0" itself; anchorClicked is still emitted.
  m_Message->setOpenLinks(false);
  platform::SetControlIds({{m_Line1, IDC_LINE1}, {m_Line2, IDC_LINE2}, {m_Message, IDC_MESSAGE}});
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_Line1);
  layout->addWidget(m_Line2);
  layout->addWidget(m_Message, 1);
  resize(kPromptWidth, kPromptHeight);
  connect(m_Message, &QTextBrowser::anchorClicked, this, &CDialogPrompt::OnLinkClicked);
}

void CDialogPrompt::ShowBroadcast(const std::string& line1, const std::string& line2, const std::string& body) {
  m_Line1->setText(QString::fromStdString(line1));
  m_Line2->setText(QString::fromStdString(line2));
  // The message as HTML: every piece escaped, each link an anchor that
  // names its place in links_.
  links_.clear();
  // pre-wrap keeps the line breaks and runs of spaces that HTML would fold together.
  QString html = "<div style=\"white-space: pre-wrap\">";
  size_t done = 0;
  for (const TextLink& link : FindTextLinks(body)) {
    html += QString::fromStdString(body.substr(done, link.start - done)).toHtmlEscaped();
    const std::string address = body.substr(link.start, link.length);
    html += QString("<a href=\"#%1\">%2</a>").arg(links_.size()).arg(QString::fromStdString(address).toHtmlEscaped());
    links_.push_back(address);
    done = link.start + link.length;
  }
  html += QString::fromStdString(body.substr(done)).toHtmlEscaped() + "</div>";
  m_Message->setHtml(html);
  // The bottom right corner meets the frame's, the size stays; placed
  // once shown, when the window's own frame is known.
  show();
  const QRect corner = frame_.frameGeometry();
  const QSize size = frameGeometry().size();
  // QRect's right() and bottom() are the last pixel inside, hence the + 1: with right() 999 and a
  // width of 300 the window starts at 700 and covers 700 to 999.
  move(corner.right() - size.width() + 1, corner.bottom() - size.height() + 1);
}

void CDialogPrompt::OnLinkClicked(const QUrl& link) {
  bool valid = false;
  const int n = link.fragment().toInt(&valid);
  if (!valid || n < 0 || static_cast<size_t>(n) >= links_.size() || !openLink_) return;
  std::string address = links_[static_cast<size_t>(n)];
  if (platform::StartsWithIgnoringAsciiCase(address, "www.")) address = "http://" + address;
  if (IsWebAddress(address)) openLink_(address);
}

}  // namespace shell
