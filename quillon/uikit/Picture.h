// Saving a window or a picture as a Windows bitmap file (.bmp): 24 bits a
// pixel, rows bottom-up and padded to multiples of 4 bytes.
#pragma once

#include <QImage>

#include <string>

class QWidget;

class CPicture {
 public:
  virtual ~CPicture() = default;

  // The client area of the view as it shows now. 1 on success, 0 when the
  // file cannot be written; a file that was there is then left as it was.
  [[nodiscard]] static int SaveWindowImage(QWidget* view, const std::string& path);
  [[nodiscard]] static int SaveBitmapFile(const QImage& bitmap, const std::string& path);
};
