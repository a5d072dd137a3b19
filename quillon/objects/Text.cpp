/*
 * Keeps a child rich text window in step with a drawable object, whose rectangle, visibility,
 * colours and stock changes are passed on to it. The window is made only when asked for and when
 * the owner has a host window, so the methods here test m_pWindow before using it.
 */
#include "quillon/objects/Text.h"

#include "platform/qt/Gdi.h"
#include "quillon/uikit/FontColor.h"
#include "quillon/uikit/RichEditCtrlEx.h"
#include "quillon/uikit/SchemeFonts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>

#include <cstring>

CText::CText(CObjectHost* owner, const StockEntry31* stock, bool withWindow) : CBaseObject(owner, stock) {
  std::strcpy(m_szClassName, "CText");
  QWidget* host = owner ? owner->GetHostWindow() : nullptr;
  if (!withWindow || !host) return;
  m_pWindow = new CRichEditCtrlEx(host);
  m_pWindow->setFrameStyle(0);
  m_pWindow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_pWindow->setFocusPolicy(Qt::StrongFocus);
  m_pWindow->show();
  ReloadColors();
  m_pWindow->setFocus();
  // The size is unchanged; the event only makes the host run its resize handling. sendEvent
  // delivers it at once, so that handler runs before this constructor returns.
  QResizeEvent resize(host->size(), host->size());
  QCoreApplication::sendEvent(host, &resize);
}

CText::~CText() { delete m_pWindow; }

int CText::SetText(const std::string& text) {
  if (!m_pWindow) return 0;
  m_pWindow->SetText(text);
  m_pWindow->viewport()->update();
  return 1;
}

void CText::ForwardArrowKeys() {
  if (m_pWindow) m_pWindow->SetFlags(m_pWindow->GetFlags() & ~CRichEditCtrlEx::kOwnArrows);
}

void CText::ReloadColors() {
  CBaseObject::ReloadColors();
  m_crBk = SchemeColor(0);
  m_crText = SchemeColor(49);
  if (!m_pWindow) return;
  m_pWindow->setFont(SchemeFont(9));
  QPalette palette = m_pWindow->palette();
  palette.setColor(QPalette::Base, platform::ToQColor(m_crBk));
  palette.setColor(QPalette::Text, platform::ToQColor(m_crText));
  m_pWindow->setPalette(palette);
}

void CText::SetVisible(int visible) {
  if (m_pWindow) {
    m_pWindow->setVisible(visible != 0);
    if (visible) m_pWindow->repaint();
  }
  CBaseObject::SetVisible(visible);
}

void CText::SetRect(const RECT* rect) {
  CBaseObject::SetRect(rect);
  if (m_pWindow) m_pWindow->setGeometry(platform::ToQRect(m_rect));
}

int CText::OnKeyDown(unsigned key, unsigned flags) {
  const bool commandKey = key == 'A' || key == 'C' || key == 'F' || key == 'S';
  if (!(flags & 0x11) || !commandKey) return 0;
  if (m_pWindow) {
    // The letters run in step in both codes: 'C' - 'A' is 2, which gives Qt::Key_C. The modifiers
    // come from the application's current keyboard state, not from flags.
    const int qtKey = Qt::Key_A + static_cast<int>(key - 'A');
    QKeyEvent press(QEvent::KeyPress, qtKey, QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(m_pWindow, &press);
  }
  return 1;
}

void CText::SetStock(StockEntry31 stock) {
  CBaseObject::SetStock(stock);
  // The old text belongs to the previous stock, so the window stays empty until SetText is called
  // again.
  if (m_pWindow) m_pWindow->clear();
}
