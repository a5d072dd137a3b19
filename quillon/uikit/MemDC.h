// Flicker-free painting: drawing made through a CMemDC goes to a memory
// bitmap the size of the target's clip box, in the target's coordinates,
// and lands on the target when the CMemDC ends. A printer is drawn on
// directly.
#pragma once

#include "platform/qt/Gdi.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <memory>

class CMemDC {
 public:
  explicit CMemDC(QPainter& target);
  ~CMemDC();
  CMemDC(const CMemDC&) = delete;
  CMemDC& operator=(const CMemDC&) = delete;

  platform::Dc& GetDc() { return *m_pDc; }
  QPainter& Painter() { return m_pBitmap ? m_pBitmap->Painter() : m_Target; }
  // The part of the target that the memory bitmap covers.
  const QRect& GetClipBox() const { return m_ClipBox; }
  bool IsOffScreen() const { return m_pBitmap != nullptr; }

 private:
  QPainter& m_Target;
  QRect m_ClipBox;
  std::unique_ptr<platform::MemoryBitmap> m_pBitmap;
  std::unique_ptr<platform::Dc> m_pDc;
};
