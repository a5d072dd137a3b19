/*
 * Shows a greeting above a read-only text browser whose text comes from the owner. The constructor
 * fetches the text without the risk level, shows it and then has the branch notice saved;
 * WM_STARTPAGE_NOTICE later fetches it anew with the risk level. Either way the text passes
 * through LinkifyText, and a click on a link goes to OnLink.
 */
#include "client/frame/StartPage.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBrowser>

#include "client/shell/ColorLabel.h"
#include "client/shell/PageTypes.h"
#include "client/frame/LinkLabel.h"
#include "client/shell/SkinColours.h"
#include "platform/Trace.h"
#include "platform/qt/FindControl.h"

namespace {

constexpr char kGreeting[] = "您好！欢迎使用岚曜证券网上委托系统，请从左边选择各项功能。";
constexpr char kFace[] = "宋体";
const QColor kTextBackColour(250, 250, 250);
// The longest address a link of the text opens.
constexpr int kMaxLink = 511;

}  // namespace

QString LinkifyText(const QString& text) {
  static const QRegularExpression address(QStringLiteral(R"((?:https?://|www\.)[^\s<>"']+)"),
                                          QRegularExpression::CaseInsensitiveOption);
  QString html;
  qsizetype at = 0;
  for (auto found = address.globalMatch(text); found.hasNext();) {
    const QRegularExpressionMatch match = found.next();
    html += text.mid(at, match.capturedStart() - at).toHtmlEscaped();
    const QString shown = match.captured();
    const QString target = shown.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) ? "http://" + shown : shown;
    html += QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), shown.toHtmlEscaped());
    at = match.capturedEnd();
  }
  html += text.mid(at).toHtmlEscaped();
  // The pairs go first: replacing "\n" first would leave a stray "\r" before the break. Both come
  // after the escaping, which would otherwise turn the tags into text.
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
  html.replace(QStringLiteral("\n"), QStringLiteral("<br>"));
  return html;
}

CStartPage::CStartPage(CStartPageOwner& owner, bool skinned, QWidget* parent)
    : CFramePage(parent),
      owner_(owner),
      greeting_(new CColorLabel(skinned, this)),
      subtitle_(new CColorLabel(skinned, this)),
      text_(new QTextBrowser(this)) {
  setObjectName(QStringLiteral("CStartPage"));
  platform::SetControlId(greeting_, 1057);
  platform::SetControlId(subtitle_, 1058);
  // A text field of the form that nothing fills.
  auto* unused = new QLineEdit(this);
  platform::SetControlId(unused, 1059);
  unused->hide();
  platform::SetControlId(text_, 1035);
  greeting_->SetLabelFont(120, 800, false, false, kFace);
  subtitle_->SetLabelFont(100, 800, false, false, kFace);
  subtitle_->hide();
  subtitle_->setEnabled(false);
  greeting_->SetLabel(shell::kEmphasisColour, palette().color(QPalette::Button), QString::fromUtf8(kGreeting),
                      CColorLabel::kCentred);
  text_->setReadOnly(true);
  // Without this the text browser would try to load a clicked address into itself; anchorClicked
  // is still emitted.
  text_->setOpenLinks(false);
  text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QPalette colours = text_->palette();
  colours.setColor(QPalette::Base, kTextBackColour);
  text_->setPalette(colours);
  if (skinned) {
    // A child widget does not paint its own Window colour unless it fills its background.
    setAutoFillBackground(true);
    QPalette own = palette();
    own.setColor(QPalette::Window, shell::kChromeBackColour);
    setPalette(own);
  }
  // The page takes no focus when shown: its text is only read.
  setFocusPolicy(Qt::NoFocus);
  text_->setFocusPolicy(Qt::ClickFocus);
  connect(text_, &QTextBrowser::anchorClicked, this, &CStartPage::OnLink);
  ShowText(owner_.StartPageText(false));
  // The notice is seen: until its file is written the next login shows it
  // as new again, nothing worse.
  if (!owner_.SaveBranchNotice()) platform::Trace("start page: the branch notice could not be saved\n");
}

platform::LRESULT CStartPage::WindowProc(uint32_t message, platform::WPARAM wParam, platform::LPARAM lParam) {
  if (message != WM_STARTPAGE_NOTICE) return CFramePage::WindowProc(message, wParam, lParam);
  ShowText(owner_.StartPageText(true));
  return 0;
}

QString CStartPage::Text() const { return text_->toPlainText(); }

void CStartPage::ShowText(const std::string& text) { text_->setHtml(LinkifyText(QString::fromStdString(text))); }

void CStartPage::OnLink(const QUrl& link) {
  // Only a web address opens; the page stays as it is.
  OpenWebAddress(link.toString().left(kMaxLink));
}

void CStartPage::resizeEvent(QResizeEvent* event) {
  CFramePage::resizeEvent(event);
  greeting_->setGeometry(10, 10, width() - 10, 35);
  // The greeting ends at 10 + 35 = 45, so the text, starting at kTopBand, clears it by 8 pixels.
  text_->setGeometry(0, kTopBand, width(), height() - kTopBand);
}
