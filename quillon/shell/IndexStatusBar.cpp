/*
 * Paints the two index rows and drives their roll with two timers that take turns. The roll timer
 * moves the rows a pixel at a time until Tick reports rest; then the pause timer runs once and
 * starts the roll again. Entries come in through AddEntry and SetEntry, which change the rows and
 * ask for a repaint, and PaintRow draws what the rows currently show.
 */
#include "quillon/shell/IndexStatusBar.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/Gdi.h"
#include "quillon/shell/IndexStatusOptDlg.h"
#include "quillon/uikit/DrawHelpers.h"
#include "quillon/uikit/FontColor.h"

namespace shell {

namespace {

constexpr unsigned kPriceStyle = 1, kChangeStyle = 5, kPercentStyle = 1;
constexpr int kPaneMargin = 6, kSmallestBar = 10, kSmallestPane = 7;

}  // namespace

CIndexStatusBar::CIndexStatusBar(StatusBarOwner& owner, std::string programFolder, const MarketDirectory& directory,
                                 QWidget* parent)
    : CStatusBarEx(owner, parent), programFolder_(std::move(programFolder)), directory_(directory) {
  // One pane for each row, so a row number also serves as the pane number in GetItemRect.
  SetIndicators(CIndexRows::kRowCount);
  ReloadColors();
}

CIndexStatusBar::~CIndexStatusBar() {
  KillTimer(kRollTimer);
  KillTimer(kPauseTimer);
}

bool CIndexStatusBar::AddEntry(int row, IndexEntry entry) {
  if (!rows_.AddEntry(row, std::move(entry))) return false;
  // The roll starts with a row's second entry. The flag keeps a running roll timer from being set
  // again; during a pause it is false, so an entry added to a rolling row then starts the roll at
  // once.
  if (rows_.IsRolling(row) && !rollTimer_) StartRolling();
  update();
  return true;
}

bool CIndexStatusBar::AddIndex(int row, const StockEntry31& stock, const QuoteRecord129& quote) {
  return AddEntry(row, BuildIndexEntry(directory_, stock, quote));
}

bool CIndexStatusBar::SetEntry(int row, int index, IndexEntry entry, bool) {
  if (!rows_.SetEntry(row, index, std::move(entry))) return false;
  update();
  return true;
}

bool CIndexStatusBar::UpdateIndex(int row, int index, const StockEntry31& stock, const QuoteRecord129& quote,
                                  bool erase) {
  return SetEntry(row, index, BuildIndexEntry(directory_, stock, quote), erase);
}

void CIndexStatusBar::Clear() {
  rows_.Clear();
  update();
}

// PaintRow uses the three colours kept here, so they must be read again whenever the scheme
// changes.
void CIndexStatusBar::ReloadColors() {
  CStatusBarEx::ReloadColors();
  CFontColor& scheme = GetScheme();
  nameColour_ = scheme.GetColor(kNameColor);
  amountColour_ = scheme.GetColor(kAmountColor);
  volumeColour_ = scheme.GetColor(kVolumeColor);
}

bool CIndexStatusBar::OnMonitorBarOptions() {
  CIndexStatusOptDlg dialog(programFolder_, directory_, this);
  GetOwner().GetDesktopHooks().runDialog(dialog);
  return dialog.GetSaved();
}

void CIndexStatusBar::StartRolling() { rollTimer_ = SetTimer(kRollTimer, kRollMs); }

void CIndexStatusBar::OnTimer(uint32_t id) {
  if (id == kPauseTimer) {
    // Stopped on its first tick, so that each rest is followed by one start of the roll.
    KillTimer(kPauseTimer);
    if (rows_.AnyRolling()) StartRolling();
    return;
  }
  if (id != kRollTimer) return;
  if (rows_.Tick(rowHeight_)) {
    KillTimer(kRollTimer);
    rollTimer_ = false;
    SetTimer(kPauseTimer, kPauseMs);
  }
  // Both panes are repainted on the resting tick as well, so the entries are drawn at offset 0
  // before the pause.
  for (int row = 0; row < CIndexRows::kRowCount; ++row) update(GetItemRect(row));
}

void CIndexStatusBar::resizeEvent(QResizeEvent*) {
  // With two panes and a width of 412 each pane gets 412 / 2 - 6 = 200. A bar too small for this
  // keeps its former pane widths.
  const int share = width() / GetPaneCount() - kPaneMargin;
  if (width() <= kSmallestBar || share < kSmallestPane) return;
  for (int pane = 0; pane < GetPaneCount(); ++pane) SetPaneWidth(pane, share);
}

void CIndexStatusBar::paintEvent(QPaintEvent*) {
  ApplyPendingReload();
  if (firstPaint_) {
    // The roll distance for Tick is measured once, at the first paint, from the first pane.
    rowHeight_ = GetItemRect(0).height();
    firstPaint_ = false;
  }
  QPainter painter(this);
  painter.fillRect(rect(), platform::ToQColor(GetBkColor()));
  for (int row = 0; row < CIndexRows::kRowCount; ++row) PaintRow(painter, row);
}

void CIndexStatusBar::PaintRow(QPainter& painter, int row) {
  const QRect pane = GetItemRect(row);
  const QRect grown = pane.adjusted(0, -2, 0, 2);
  painter.fillRect(grown, platform::ToQColor(GetBkColor()));
  const IndexEntry* entry = rows_.GetShown(row);
  // The background is already filled here, so a row without entries shows as blank. An empty pane
  // would give a null pixmap, which cannot be painted on.
  if (!entry || pane.isEmpty()) return;
  // Drawn off screen in the pane's own coordinates, so that the sliding
  // text is cut at the pane's edges.
  QPixmap bitmap(pane.size());
  bitmap.fill(platform::ToQColor(GetBkColor()));
  QPainter offscreen(&bitmap);
  offscreen.setFont(GetBarFont());
  platform::Dc dc(offscreen);
  dc.SetBkMode(platform::TRANSPARENT);
  // Tick moves the offset of a row with a single entry too, but such a row is drawn in place.
  const int offset = rows_.IsRolling(row) ? rows_.GetOffset(row) : 0;
  int x = 0;
  // Each text takes its own width, then a gap.
  const auto next = [&](const std::string& text) {
    // The cell reaches two pixels past the pane above and below and is shifted as a whole: a pane
    // height of 20 and an offset of 5 give 3 to 27, so the centred text sits 5 pixels lower.
    const RECT area{x, -2 + offset, x + TextWidth(text), pane.height() + 2 + offset};
    x = area.right + kTextGap;
    return area;
  };
  const unsigned line = platform::DT_VCENTER | platform::DT_SINGLELINE;
  const SignColours signs = GetSignColours(&GetScheme());
  dc.SetTextColor(nameColour_);
  RECT cell = next(entry->texts[0]);
  dc.DrawText(entry->texts[0], cell, platform::DT_RIGHT | line);
  const unsigned styles[3] = {kPriceStyle, kChangeStyle, kPercentStyle};
  // Texts 1 to 3 are price, change and percent; each is drawn in the colours for its sign, with
  // its own style.
  for (int i = 0; i < 3; ++i) {
    cell = next(entry->texts[static_cast<size_t>(i + 1)]);
    DrawSignedValue(dc, cell, line, entry->texts[static_cast<size_t>(i + 1)], styles[i], signs);
  }
  dc.SetTextColor(amountColour_);
  cell = next(entry->texts[4]);
  dc.DrawText(entry->texts[4], cell, line);
  dc.SetTextColor(volumeColour_);
  cell = next(entry->texts[5]);
  dc.DrawText(entry->texts[5], cell, line);
  // Painting on the pixmap must be finished before the pixmap is drawn on the bar.
  offscreen.end();
  painter.drawPixmap(pane.topLeft(), bitmap);
}

void CIndexStatusBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::RightButton) return;
  QMenu menu(this);
  menu.addAction("监视栏属性  (&L)")->setData(kIndexBarOptions);
  menu.addAction("状态栏属性  (&S)")->setData(kStatusBarOptions);
  // Each action carries its command number as data, which goes to the owner; a menu closed without
  // a choice gives null and sends nothing.
  if (QAction* chosen = GetOwner().GetDesktopHooks().trackMenu(menu, event->globalPosition().toPoint()))
    GetOwner().OnBarCommand(chosen->data().toUInt());
}

}  // namespace shell
