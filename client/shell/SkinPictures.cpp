#include "client/shell/SkinPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "platform/ByteOrder.h"
#include "platform/qt/FontFaces.h"

namespace shell {
namespace {

// Icon file: header (reserved 0, type 1, count 1), one 16-byte directory
// entry (width, height, colours, reserved, planes, bits per pixel, image
// size, image offset), then the image, which may be a PNG.
constexpr size_t kIconHeaderSize = 6;
constexpr size_t kIconEntrySize = 16;

std::string EncodePng(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

std::string WrapInIcon(const std::string& png, int width, int height) {
  if (png.empty()) return {};
  uint8_t head[kIconHeaderSize + kIconEntrySize] = {};
  platform::StoreLE<uint16_t>(head + 2, 1);
  platform::StoreLE<uint16_t>(head + 4, 1);
  uint8_t* entry = head + kIconHeaderSize;
  entry[0] = static_cast<uint8_t>(width);
  entry[1] = static_cast<uint8_t>(height);
  platform::StoreLE<uint16_t>(entry + 4, 1);
  platform::StoreLE<uint16_t>(entry + 6, 32);
  platform::StoreLE<uint32_t>(entry + 8, static_cast<uint32_t>(png.size()));
  platform::StoreLE<uint32_t>(entry + 12, sizeof head);
  return std::string(reinterpret_cast<const char*>(head), sizeof head) + png;
}

// A rounded panel in the picture's colour with a lighter band across it.
QImage Draw(const SkinPicture& picture) {
  QImage image(picture.width, picture.height, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor color(QRgb(picture.color));
  const QRectF area(0.5, 0.5, picture.width - 1.0, picture.height - 1.0);
  painter.setPen(color.darker(130));
  painter.setBrush(color);
  painter.drawRoundedRect(area, 3, 3);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color.lighter(150));
  painter.drawRect(QRectF(2, picture.height / 3.0, picture.width - 4.0, picture.height / 6.0));
  if (picture.text) {
    QFont font = platform::MakeFont("宋体", -(picture.height * 2 / 3));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(area), Qt::AlignCenter, QString::fromUtf8(picture.text));
  }
  return image;
}

}  // namespace

std::string MakeSkinPicture(const SkinPicture& picture) {
  const std::string png = EncodePng(Draw(picture));
  if (picture.kind == SkinPictureKind::kIcon) return WrapInIcon(png, picture.width, picture.height);
  return png;
}

}  // namespace shell
