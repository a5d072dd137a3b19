/*
 * Holds the panes and the scheme's look for a status bar and works out where each pane lies.
 * RequestReload only sets a flag and asks for a repaint; the paint code has to call
 * ApplyPendingReload first to take the new colours and font. SetIndicators must precede the pane
 * setters, which ignore an index outside the current count.
 */
#include "quillon/shell/StatusBarEx.h"

#include <QFontMetrics>

#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

namespace shell {

namespace {

constexpr int kBackColor = 0, kTextColor = 54, kBarFont = 5;
// Pixels between panes and around them.
constexpr int kPaneGap = 2, kBarMargin = 2;

}  // namespace

CStatusBarEx::CStatusBarEx(StatusBarOwner& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
  setProperty("ctrlId", kControlId);
  // Qt does not erase the background of such a widget, so the paint code must cover the whole bar.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // A virtual call in a constructor runs this class's version, not an override.
  ReloadColors();
}

void CStatusBarEx::SetBkColor(COLORREF colour) {
  bkColor_ = colour;
  update();
}

void CStatusBarEx::ReloadColors() {
  reload_ = false;
  CFontColor& scheme = owner_.GetScheme();
  bkColor_ = scheme.GetColor(kBackColor);
  textColor_ = scheme.GetColor(kTextColor);
  // Without a font in the scheme the former one stays.
  if (const LOGFONT* font = scheme.GetFont(kBarFont)) font_ = ToQFont(*font);
  setFont(font_);
  updateGeometry();
}

void CStatusBarEx::RequestReload() {
  reload_ = true;
  update();
}

void CStatusBarEx::ApplyPendingReload() {
  if (reload_) ReloadColors();
}

// Replaces all panes, so widths, texts and stretch flags set before are lost.
void CStatusBarEx::SetIndicators(int count) { panes_.assign(static_cast<size_t>(std::max(count, 0)), Pane{}); }

void CStatusBarEx::SetPaneWidth(int pane, int width) {
  if (pane < 0 || pane >= GetPaneCount()) return;
  panes_[static_cast<size_t>(pane)].width = std::max(width, 0);
  update();
}

int CStatusBarEx::GetPaneWidth(int pane) const {
  return pane < 0 || pane >= GetPaneCount() ? 0 : panes_[static_cast<size_t>(pane)].width;
}

void CStatusBarEx::SetPaneStretch(int pane, bool stretch) {
  if (pane >= 0 && pane < GetPaneCount()) panes_[static_cast<size_t>(pane)].stretch = stretch;
}

void CStatusBarEx::SetPaneText(int pane, const std::string& text) {
  if (pane < 0 || pane >= GetPaneCount()) return;
  panes_[static_cast<size_t>(pane)].text = text;
}

std::string CStatusBarEx::GetPaneText(int pane) const {
  return pane < 0 || pane >= GetPaneCount() ? std::string() : panes_[static_cast<size_t>(pane)].text;
}

QRect CStatusBarEx::GetItemRect(int pane) const {
  if (pane < 0 || pane >= GetPaneCount()) return {};
  int fixed = 0;
  for (const Pane& p : panes_) fixed += (p.stretch ? 0 : p.width) + kPaneGap;
  // For a bar 200 wide with panes of 50, stretch and 30, fixed is 50 + 30 + 3 * 2 = 86 and spare
  // is 200 - 86 - 2 = 112. The stretch pane starts at 54, the last one at 168, and it ends at 198,
  // one gap before the edge.
  const int spare = std::max(width() - fixed - kPaneGap, 0);
  int x = kPaneGap;
  for (int i = 0; i < pane; ++i) {
    const Pane& p = panes_[static_cast<size_t>(i)];
    x += (p.stretch ? std::max(p.width, spare) : p.width) + kPaneGap;
  }
  const Pane& p = panes_[static_cast<size_t>(pane)];
  return QRect(x, kBarMargin, p.stretch ? std::max(p.width, spare) : p.width, height() - 2 * kBarMargin);
}

int CStatusBarEx::PaneAt(const QPoint& point) const {
  for (int i = 0; i < GetPaneCount(); ++i)
    if (GetItemRect(i).contains(point)) return i;
  return -1;
}

int CStatusBarEx::TextWidth(const std::string& text) const {
  return QFontMetrics(font_).horizontalAdvance(QString::fromStdString(text));
}

QSize CStatusBarEx::sizeHint() const { return QSize(200, QFontMetrics(font_).height() + 2 * kBarMargin + 4); }

}  // namespace shell
