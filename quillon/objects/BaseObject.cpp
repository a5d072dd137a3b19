/*
 * Gives drawable objects that have no window of their own their shared state and default
 * behaviour. Changes of rectangle, visibility or colours raise the layout flag, invalidate an area
 * or do both, and the layout itself waits for the next Draw. A left press that hits grabs the
 * mouse and blocks in DragLoop, which turns application events into OnDrag calls until release,
 * cancel or lost capture; OnBeginDrag comes before the loop and OnEndDrag after it. Without an
 * owner, colours and fonts come from the built-in scheme, invalidation does nothing and no drag
 * starts.
 */
#include "quillon/objects/BaseObject.h"

#include "platform/qt/Gdi.h"
#include "quillon/market/model/MarketDirectory.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <cstring>

namespace {

// The nested loop of a drag: every event of the thread passes through the
// filter; those that steer the drag are taken, the rest dispatched as usual.
class DragLoop : public QObject {
 public:
  DragLoop(CBaseObject& object, QWidget* window, POINT start)
      : object_(object), window_(window), start_(start), last_(start) {}

  // Runs until the drag ends; gives the last point and whether to commit.
  bool Run(POINT& last) {
    QCoreApplication::instance()->installEventFilter(this);
    while (!done_) {
      if (!HoldsCapture()) break;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
    QCoreApplication::instance()->removeEventFilter(this);
    last = last_;
    return commit_;
  }

 protected:
  bool eventFilter(QObject* target, QEvent* event) override {
    // One processEvents call can deliver further events after the drag has ended; these go to
    // their usual targets.
    if (done_) return false;
    // Checked before the event is read, so a release that arrives after the capture was lost
    // cancels instead of committing.
    if (!HoldsCapture()) {
      Finish(false);
      return false;
    }
    switch (event->type()) {
      case QEvent::MouseMove: {
        last_ = PointOf(target, static_cast<QMouseEvent*>(event));
        // The comparison is with the press point, not the previous move: after a press at 20,20 a
        // move to 30,25 is reported, while a move back to 20,20 only updates last_.
        if (last_ != start_) object_.OnDrag(last_.x, last_.y);
        return true;
      }
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) return false;
        last_ = PointOf(target, mouse);
        Finish(true);
        return true;
      }
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        Finish(false);
        return true;
      }
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) Finish(false);
        return true;  // other keys reach nobody during a drag
      case QEvent::ShortcutOverride:
        return true;
      default:
        return false;
    }
  }

 private:
  bool HoldsCapture() const { return window_ && QWidget::mouseGrabber() == window_; }

  void Finish(bool commit) {
    commit_ = commit;
    done_ = true;
  }

  // The event's point in the window's coordinates, signed.
  POINT PointOf(QObject* target, QMouseEvent* mouse) const {
    // position() is relative to the object the event is addressed to, so for a target other than
    // the window the point goes through global coordinates.
    const QPoint p = target == window_ ? mouse->position().toPoint()
                                       : window_->mapFromGlobal(mouse->globalPosition().toPoint());
    return POINT{p.x(), p.y()};
  }

  CBaseObject& object_;
  QPointer<QWidget> window_;
  const POINT start_;
  POINT last_;
  bool done_ = false;
  bool commit_ = false;
};

}  // namespace

CBaseObject::CBaseObject(CObjectHost* owner, const StockEntry31* stock) : m_pOwner(owner) {
  if (stock) std::memcpy(&m_Stock, stock, sizeof(m_Stock));
  std::memset(&m_Quote, 0, sizeof(m_Quote));
}

void CBaseObject::CalcLayout(platform::Dc*) { m_bNeedLayout = 0; }

void CBaseObject::ReloadColors() { m_bNeedLayout = 1; }

void CBaseObject::SetVisible(int visible) {
  if (visible == m_bVisible) return;
  m_bVisible = visible;
  Invalidate(true);
}

void CBaseObject::SetOwner(CObjectHost* owner) {
  if (owner == m_pOwner) return;
  // The old owner is invalidated while m_pOwner still names it, so the place the object leaves is
  // repainted; after the switch it could no longer be reached.
  Invalidate(true);
  m_pOwner = owner;
}

CFontColor* CBaseObject::GetScheme() const { return m_pOwner ? &m_pOwner->GetScheme() : nullptr; }

COLORREF CBaseObject::SchemeColor(int index) const {
  return m_pOwner ? m_pOwner->GetScheme().GetColor(index) : GetBuiltinSchemeColor(index);
}

QFont CBaseObject::SchemeFont(int index) const {
  return m_pOwner ? GetSchemeQFont(m_pOwner->GetScheme(), index) : ToQFont(GetBuiltinSchemeFont(index));
}

void CBaseObject::Invalidate(bool erase) { InvalidateArea(&m_rect, erase); }

void CBaseObject::InvalidateArea(const RECT* rect, bool) {
  if (m_pOwner && rect) m_pOwner->InvalidateArea(*rect);
}

void CBaseObject::SetRect(const RECT* rect) {
  if (!rect || *rect == m_rect) return;
  // The old area is invalidated before the assignment and the new one after it, so both are
  // repainted; an equal rectangle costs neither repaint nor layout.
  Invalidate(true);
  m_rect = *rect;
  m_bNeedLayout = 1;
  Invalidate(true);
}

int CBaseObject::OnLButtonDown(unsigned, int x, int y) {
  const int hitCode = HitTest(x, y);
  if (hitCode == 0) return 0;
  QWidget* window = m_pOwner ? m_pOwner->GetHostWindow() : nullptr;
  if (QWidget::mouseGrabber() || !window) return 0;
  window->grabMouse();
  OnBeginDrag(x, y, hitCode);
  // Events dispatched by the loop may destroy the window or move the capture elsewhere, so the
  // mouse is released only if this window still exists and holds it.
  QPointer<QWidget> held(window);
  DragLoop loop(*this, window, POINT{x, y});
  POINT last;
  const bool commit = loop.Run(last);
  OnEndDrag(last.x, last.y, commit);
  if (held && QWidget::mouseGrabber() == held) held->releaseMouse();
  return 1;
}

int CBaseObject::OnRButtonDown(unsigned, int, int) { return 0; }
int CBaseObject::OnLButtonUp(unsigned, int, int) { return 0; }
int CBaseObject::OnLButtonDblClk(unsigned, int, int) { return 0; }

void CBaseObject::MoveTo(const RECT* rect) {
  if (!rect) return;
  m_rect = *rect;
  Invalidate(true);
}

void CBaseObject::Draw(platform::Dc* dc, const RECT*) {
  // Layout is done lazily here, with a device context at hand for measuring; an override that
  // skips this call has to lay out by itself.
  if (m_bNeedLayout) CalcLayout(dc);
}

int CBaseObject::HitTest(int x, int y) { return m_rect.Contains(x, y) ? 1 : 0; }

void CBaseObject::OnBeginDrag(int x, int y, int) { m_ptDrag = POINT{x, y}; }

void CBaseObject::OnDrag(int x, int y) {
  m_ptDrag = POINT{x, y};
  Invalidate(true);
}

void CBaseObject::OnEndDrag(int, int, bool) {}
bool CBaseObject::OnSetCursor(int, int) { return false; }
void CBaseObject::OnReply(const std::uint8_t*, std::size_t) {}
int CBaseObject::OnMouseMove(unsigned, int, int) { return 0; }
int CBaseObject::OnKeyDown(unsigned, unsigned) { return 0; }
void CBaseObject::OnTimer(unsigned) { ++m_nTicks; }
void CBaseObject::ScrollByRatio(int, double, int) {}
void CBaseObject::OnSelectTab(int) {}
void CBaseObject::RequestData(bool) {}

void CBaseObject::SetStock(StockEntry31 stock) { std::memcpy(&m_Stock, &stock, sizeof(m_Stock)); }

int CBaseObject::MinuteOfIndex(int index) const {
  if (!m_pOwner) return -1;
  const MarketTable* market = m_pOwner->GetDirectory().GetMarket(m_Stock.key.market);
  if (!market) return -1;
  const MarketInitHead& head = market->GetHead();
  const int sessions = std::min<int>(head.sessionCount, kMaxTradingSessions);
  for (int i = 0; i < sessions; ++i) {
    const int open = head.openTimes[i];
    const int length = head.closeTimes[i] - open;
    // With sessions 570 to 690 and 780 to 900, index 120 gives 690, because a closing minute
    // belongs to its session, and 121 leaves 1 after subtracting 120 and gives 781.
    if (length >= index) return open + index;
    index -= length;
  }
  return -1;
}

unsigned CBaseObject::TrackStockMenu(CObjectHost& host, QMenu& menu, const QPoint& globalPos) const {
  const StockKey shown = m_Stock.key;
  const unsigned chosen = host.TrackPopupMenu(menu, globalPos);
  return StockKey::IsEqual(shown, m_Stock.key) ? chosen : 0;
}
