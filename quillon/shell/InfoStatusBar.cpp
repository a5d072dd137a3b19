/*
 * Keeps the information bar's five panes up to date and turns mouse actions on them into menus and
 * calls to the owner. Icon, trade state and clock are painted here, while progress and news are
 * child controls that Relayout places over their panes. Setters that change a text's width only
 * set relayout_, and the next paint does the layout before it draws. Create builds the progress
 * control and starts the clock; InitPanes sets the pane count, without which Relayout does
 * nothing.
 */
#include "quillon/shell/InfoStatusBar.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include <ctime>

#include "platform/CodePage.h"
#include "platform/FolderNames.h"
#include "platform/ProgramFolder.h"
#include "platform/WholeFile.h"
#include "platform/qt/Gdi.h"
#include "quillon/market/records/DataPaths.h"
#include "quillon/market/settings/ConfigIni.h"
#include "quillon/market/settings/HqSrvRegKey.h"
#include "quillon/market/settings/IniFile.h"
#include "quillon/shell/FrameMenus.h"
#include "quillon/shell/StatusOptionDlg.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/HtmlCtrl.h"
#include "quillon/uikit/TextProgressCtrl.h"

namespace shell {

namespace {

constexpr int kClockInterval = 1000;
constexpr char kNewsKey[] = "滚动新闻";
constexpr char kNewsFile[] = "SCROLL.HTM";
// The icon colours: connected, not connected.
constexpr COLORREF kOnlineColour = RGB(0, 176, 0), kOfflineColour = RGB(160, 160, 160);

}  // namespace

CInfoStatusBar::CInfoStatusBar(StatusBarOwner& owner, std::string programFolder, QWidget* parent)
    : CStatusBarEx(owner, parent), programFolder_(std::move(programFolder)) {
  // Move events must arrive with no button held, or mouseMoveEvent could not change the cursor
  // over the icon.
  setMouseTracking(true);
}

CInfoStatusBar::~CInfoStatusBar() {
  KillTimer(kSpeedTimer);
  KillTimer(kClockTimer);
}

bool CInfoStatusBar::Create() {
  connected_ = false;
  const CConfigIni config(programFolder_);
  SetScrollSpeed(config.GetStatusBarSpeed());
  ShowBar(config.GetShowStatusBar() != 0);
  progress_ = new CTextProgressCtrl(this);
  progress_->setProperty("ctrlId", kProgressId);
  progress_->setGeometry(QRect());
  // Must follow the making of the progress control, as ReloadColors skips its font and colours
  // while the pointer is null.
  ReloadColors();
  LoadScrollNews();
  SetTimer(kClockTimer, kClockInterval);
  UpdateClock();
  return true;
}

void CInfoStatusBar::InitPanes() {
  SetIndicators(kPaneCount);
  SetPaneStretch(kNewsPane, true);
  SetProgressText("");
  title_ = kWelcomeTitle;
  Relayout();
}

// Runs from Create, from MakeNewsControl and from a paint with a reload pending, so either control
// may still be absent. A new font changes the text widths, hence the relayout mark.
void CInfoStatusBar::ReloadColors() {
  CStatusBarEx::ReloadColors();
  relayout_ = true;
  if (news_) news_->page()->setBackgroundColor(platform::ToQColor(GetBkColor()));
  if (!progress_) return;
  progress_->setFont(GetBarFont());
  progress_->SetBkColor(GetBkColor());
  progress_->SetTextColor(GetTextColor());
  progress_->SetBarColor(GetScheme().GetColor(kProgressColor));
}

void CInfoStatusBar::SetConnected(bool connected) {
  connected_ = connected;
  update(GetItemRect(kIconPane));
}

int CInfoStatusBar::SetProgressRange(int lower, int upper) {
  if (!progress_) return 0;
  progress_->SetRange(lower, upper);
  return 1;
}

void CInfoStatusBar::SetProgressPos(int position) {
  if (progress_) progress_->SetPos(position);
}

void CInfoStatusBar::SetProgressText(const std::string& text) {
  if (progress_) progress_->SetText(text);
  relayout_ = true;
  update();
}

void CInfoStatusBar::SetTradeState(const std::string& text) {
  tradeState_ = text;
  relayout_ = true;
  update();
}

void CInfoStatusBar::SetTitleText(const std::string& text) {
  if (text == title_) return;
  title_ = text;
  relayout_ = true;
}

// The old timer goes first, so a speed of zero or less leaves none running. A speed of 2.5 gives
// an interval of 25 ms: larger numbers mean slower ticks.
void CInfoStatusBar::SetScrollSpeed(double speed) {
  KillTimer(kSpeedTimer);
  speedTimer_ = false;
  speed_ = speed;
  if (speed > 0) speedTimer_ = SetTimer(kSpeedTimer, static_cast<int>(speed * 10));
}

void CInfoStatusBar::ShowBar(bool show) { setVisible(show); }

void CInfoStatusBar::LoadScrollNews() {
  const std::string menuPath = ServerFilePath(programFolder_, "NETMENU.INI");
  const CIniFile menu(platform::ResolvePath(menuPath));
  std::vector<std::string> sections;
  menu.GetSectionNames(sections);
  const std::string url = sections.empty() ? std::string() : menu.ReadString(kNewsKey, sections.front(), "");
  if (IsWebAddress(url)) {
    // A web page already on show is not loaded again; the address is compared without regard to
    // case.
    if (QString::fromStdString(url).compare(QString::fromStdString(newsLocation_), Qt::CaseInsensitive) == 0) return;
    // The location is kept only once the control exists. After a failure the next call therefore
    // does not take the address for one already loaded, and tries again.
    if (!MakeNewsControl()) return;
    KeepNewsLocation(url);
    news_->GetWebPage().Navigate(url);
  } else {
    // The local page, read again every time: the server may have sent a
    // new one. It is shown as text, so it reaches no other local file.
    const std::string path = programFolder_ + "/" + platform::kConfigFolderName + "/" + kNewsFile;
    std::vector<uint8_t> bytes;
    platform::ReadWholeFile(platform::ResolvePath(path), bytes);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Kept even if there is no page to show, so a web address that comes back later differs from
    // it and is loaded anew.
    KeepNewsLocation(QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString());
    // Without a page there is nothing to show, unless an earlier one must
    // go.
    if ((!bytes.empty() || (news_ && !news_->url().isEmpty())) && MakeNewsControl())
      news_->GetWebPage().ShowText(QString::fromStdString(platform::AnsiToUtf8(text)));
  }
  Relayout();
}

bool CInfoStatusBar::MakeNewsControl() {
  // Made with the first page to show: a web view starts the web engine,
  // tens of megabytes the program does without while there is no news.
  if (news_) return true;
  news_ = new CHtmlCtrl(this);
  if (!news_->CreateInParent(kNewsId, this)) {
    // Clearing the pointer matters: the other methods test it before use, and the next page to
    // show makes a fresh attempt.
    delete news_;
    news_ = nullptr;
    return false;
  }
  news_->GetWebPage().SetOpener([this](const std::string& address) {
    return GetOwner().GetDesktopHooks().openDocument(address);
  });
  // Gives the new page the bar's background. LoadScrollNews ends with Relayout, which then puts
  // the view over its pane.
  ReloadColors();
  return true;
}

void CInfoStatusBar::KeepNewsLocation(const std::string& location) {
  newsLocation_ = location;
  ++newsLoads_;
}

// Anything but OK leaves the bar as it was. The owner is told last, when speed and visibility
// already apply.
void CInfoStatusBar::OnStatusBarOptions() {
  CStatusOptionDlg dialog(GetScheme(), programFolder_, this);
  if (GetOwner().GetDesktopHooks().runDialog(dialog) != QDialog::Accepted) return;
  SetScrollSpeed(dialog.GetSpeed());
  ShowBar(dialog.GetShow());
  GetOwner().OnBarOptionsSaved();
}

void CInfoStatusBar::UpdateClock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
  SetPaneText(kClockPane, text);
  const QRect pane = GetItemRect(kClockPane);
  // Repaints from the clock pane's left edge to the end of the bar, so the strip right of the last
  // pane is refreshed too.
  update(QRect(pane.topLeft(), QPoint(width(), pane.bottom())));
}

void CInfoStatusBar::OnTimer(uint32_t id) {
  if (id == kClockTimer) UpdateClock();
}

// Sets the pane widths first, since the controls are then placed by the rectangles that result.
// Until the five panes exist it returns with relayout_ still set, so a later paint tries again.
void CInfoStatusBar::Relayout() {
  if (GetPaneCount() != kPaneCount) return;
  const int paneHeight = GetItemRect(kIconPane).height();
  SetPaneWidth(kIconPane, paneHeight - 2);
  if (progress_ && !progress_->GetText().empty()) {
    // The control draws its text in a font of its own height, which may be
    // wider than the bar's: the pane makes room for whichever is wider.
    const std::string text = progress_->GetText() + "  ";
    // The height is the pane's plus 2 because the control is placed one pixel beyond the pane on
    // every side: a pane 20 high holds a control 22 high. The two spaces added to the text leave
    // some room after it.
    SetPaneWidth(kProgressPane, std::max(TextWidth(text), progress_->TextWidthAt(text, paneHeight + 2)));
  }
  SetPaneWidth(kTradePane, TextWidth(tradeState_));
  SetPaneWidth(kClockPane, TextWidth(kClockSample));
  // Half the bar less the clock, the trade state and 24 pixels. A bar of 1000 with texts of 60 and
  // 80 gives 500 - 60 - 80 - 24 = 336. On a bar too narrow for a positive result the pane keeps
  // its earlier width.
  const int news = width() / 2 - TextWidth(kClockSample) - TextWidth(tradeState_) - 24;
  if (news > 0) SetPaneWidth(kNewsPane, news);
  relayout_ = false;
  // With no usable pane size the controls stay where they are. The mark is already cleared, so
  // paints do not repeat the layout until something sets it or the bar is resized.
  if (paneHeight < 3 || GetItemRect(kIconPane).width() <= 0) return;
  if (progress_) progress_->setGeometry(GetItemRect(kProgressPane).adjusted(-1, -1, 1, 1));
  if (news_) news_->setGeometry(GetItemRect(kNewsPane));
}

void CInfoStatusBar::resizeEvent(QResizeEvent*) { Relayout(); }

void CInfoStatusBar::paintEvent(QPaintEvent*) {
  // Reloading comes before the layout test because ReloadColors itself sets relayout_; the new
  // font is then measured before anything is drawn.
  if (IsReloadPending()) ReloadColors();
  if (relayout_) Relayout();
  QPainter painter(this);
  painter.fillRect(rect(), platform::ToQColor(GetBkColor()));
  painter.setFont(GetBarFont());
  // The connection icon: a lamp stretched over its pane.
  const QRect icon = GetItemRect(kIconPane).adjusted(0, -1, 0, 1);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(platform::ToQColor(connected_ ? kOnlineColour : kOfflineColour));
  // The two adjustments together take one pixel off the left and right and none off the height: a
  // pane of 18 by 20 gets a lamp of 16 by 20.
  painter.drawEllipse(icon.adjusted(1, 1, -1, -1));
  // The lamp was drawn without a pen, and text needs one.
  painter.setPen(platform::ToQColor(GetTextColor()));
  painter.drawText(GetItemRect(kClockPane), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(GetPaneText(kClockPane)));
  painter.drawText(GetItemRect(kTradePane), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::fromStdString(tradeState_));
}

void CInfoStatusBar::mousePressEvent(QMouseEvent* event) {
  const int pane = PaneAt(event->position().toPoint());
  const QPoint at = event->globalPosition().toPoint();
  const bool sites = pane == kIconPane || pane == kProgressPane;
  if (event->button() == Qt::LeftButton && sites) ShowSiteMenu(at);
  // A left press is finished by now; only the right button goes on, to the sites on the first two
  // panes and to the options elsewhere.
  if (event->button() != Qt::RightButton) return;
  if (sites) {
    ShowSiteMenu(at);
    return;
  }
  ShowOptionsMenu(at);
}

void CInfoStatusBar::mouseDoubleClickEvent(QMouseEvent* event) {
  // Passes on the present state and leaves connected_ alone; the lamp changes when SetConnected is
  // called.
  if (event->button() == Qt::LeftButton && PaneAt(event->position().toPoint()) == kIconPane)
    GetOwner().OnToggleConnect(connected_);
}

void CInfoStatusBar::mouseMoveEvent(QMouseEvent* event) {
  setCursor(PaneAt(event->position().toPoint()) == kIconPane ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CInfoStatusBar::ShowSiteMenu(const QPoint& at) {
  CHqSrvRegKey sites;
  if (sites.Open(false) != platform::kRegSuccess) return;
  QMenu menu(this);
  const int current = sites.GetCurrentSel();
  // The cap keeps each command number, kQuoteSiteFirst plus the site's index, from passing
  // kQuoteSiteLast and running into other commands.
  const int count = std::min(sites.GetHqServerCount(), static_cast<int>(kQuoteSiteLast - kQuoteSiteFirst + 1));
  for (int site = 0; site < count; ++site) {
    // Labels count from 1 and indexes from 0: site 0 reads "(&1)" and its name, and carries
    // kQuoteSiteFirst.
    QAction* action = menu.addAction(QString("(&%1) %2").arg(site + 1).arg(QString::fromStdString(sites.GetName(site))));
    action->setData(kQuoteSiteFirst + static_cast<unsigned>(site));
    if (site == current) menu.setDefaultAction(action);
  }
  if (QAction* chosen = GetOwner().GetDesktopHooks().trackMenu(menu, at)) GetOwner().OnBarCommand(chosen->data().toUInt());
}

void CInfoStatusBar::ShowOptionsMenu(const QPoint& at) {
  QMenu menu(this);
  menu.addAction("监视栏属性  (&S)")->setData(kIndexBarOptions);
  menu.addAction("状态栏属性  (&L)")->setData(kStatusBarOptions);
  QAction* chosen = GetOwner().GetDesktopHooks().trackMenu(menu, at);
  if (!chosen) return;
  // The bar runs its own dialog itself; the monitor bar's command goes to the owner.
  if (chosen->data().toUInt() == kStatusBarOptions) {
    OnStatusBarOptions();
    return;
  }
  GetOwner().OnBarCommand(chosen->data().toUInt());
}

}  // namespace shell
