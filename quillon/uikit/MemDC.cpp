/*
 * Puts a memory bitmap between the callers' drawing and the target. The destructor does the
 * copying, so the target painter must still be active when the object ends.
 */
#include "quillon/uikit/MemDC.h"

#include <QPaintDevice>

CMemDC::CMemDC(QPainter& target) : m_Target(target) {
  QPaintDevice* device = target.device();
  if (device && device->devType() == QInternal::Printer) {
    m_pDc = std::make_unique<platform::Dc>(target);
    return;
  }
  const QRect whole = device ? QRect(0, 0, device->width(), device->height()) : QRect();
  m_ClipBox = target.hasClipping()
                  ? target.transform().inverted().mapRect(target.clipBoundingRect()).toAlignedRect() & whole
                  : whole;
  // An empty clip falls back to the whole device.
  if (m_ClipBox.isEmpty()) m_ClipBox = whole;
  m_pBitmap = std::make_unique<platform::MemoryBitmap>(m_ClipBox.width(), m_ClipBox.height());
  // Callers draw in target coordinates.
  m_pBitmap->Painter().translate(-m_ClipBox.topLeft());
  m_pBitmap->Painter().setFont(target.font());
  m_pDc = std::make_unique<platform::Dc>(m_pBitmap->Painter());
}

CMemDC::~CMemDC() {
  if (!m_pBitmap) return;
  // The Dc draws through the bitmap's painter, so it goes before Finish takes the image.
  m_pDc.reset();
  m_Target.drawImage(m_ClipBox.topLeft(), m_pBitmap->Finish());
}
