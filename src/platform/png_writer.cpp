#include "platform/png_writer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "platform/files.h"

// The picture is encoded in memory and written by the atomic writer: a full
// disk then never leaves a cut PNG, and Qt's PNG writer never meets a
// failing device (on which it leaks its encoder state).
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int stride) {
  const QImage image(reinterpret_cast<const uchar*>(pixels), width, height, stride * 4, QImage::Format_RGB32);
  QByteArray encoded;
  QBuffer buffer(&encoded);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return {};
  return std::vector<uint8_t>(encoded.begin(), encoded.end());
}

std::string WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
  const std::vector<uint8_t> png = EncodePng(pixels, width, height, stride);
  if (png.empty()) return "the picture cannot be encoded as PNG";
  return WriteFileAtomic(path, png);
}
