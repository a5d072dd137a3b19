#include "quillon/uikit/Picture.h"

#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"

#include <QWidget>

#include <cstdint>
#include <string>

int CPicture::SaveWindowImage(QWidget* view, const std::string& path) {
  if (!view) return 0;
  return SaveBitmapFile(view->grab(view->rect()).toImage(), path);
}

int CPicture::SaveBitmapFile(const QImage& bitmap, const std::string& path) {
  using platform::AppendLE;
  // Screens here are 32 bits deep, so pictures are always written with 24
  // bits a pixel: no colour table is needed and the pixels start at 54.
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
  const std::uint32_t width = static_cast<std::uint32_t>(rgb.width());
  const std::uint32_t height = static_cast<std::uint32_t>(rgb.height());
  const std::uint32_t rowBytes = (24 * width + 31) / 32 * 4;
  const std::uint32_t pixelBytes = rowBytes * height;

  std::string file;
  file.reserve(54 + pixelBytes);
  // File header (14 bytes): "BM", file size, two reserved words, pixel offset.
  file += "BM";
  AppendLE<std::uint32_t>(file, pixelBytes + 54);
  AppendLE<std::uint16_t>(file, 0);
  AppendLE<std::uint16_t>(file, 0);
  AppendLE<std::uint32_t>(file, 54);
  // Information header (40 bytes).
  AppendLE<std::uint32_t>(file, 40);
  AppendLE<std::uint32_t>(file, width);
  AppendLE<std::uint32_t>(file, height);  // positive: rows bottom-up
  AppendLE<std::uint16_t>(file, 1);       // planes
  AppendLE<std::uint16_t>(file, 24);      // bits a pixel
  for (int i = 0; i < 6; ++i) AppendLE<std::uint32_t>(file, 0);  // compression, size, resolutions, colours
  for (int y = static_cast<int>(height) - 1; y >= 0; --y) {
    const uchar* row = rgb.constScanLine(y);
    for (std::uint32_t x = 0; x < width; ++x) {
      file.push_back(static_cast<char>(row[3 * x + 2]));  // blue, green, red
      file.push_back(static_cast<char>(row[3 * x + 1]));
      file.push_back(static_cast<char>(row[3 * x]));
    }
    file.append(rowBytes - 3 * width, '\0');
  }

  // Written beside the target and renamed: a full disk leaves the picture
  // that was there whole.
  return platform::WriteFileAtomically(path, file) ? 1 : 0;
}
