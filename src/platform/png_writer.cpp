#include "platform/png_writer.h"

#include <QImage>
#include <QString>

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
  QImage image(reinterpret_cast<const uchar*>(pixels), width, height, stride * 4, QImage::Format_RGB32);
  return image.save(QString::fromStdString(path), "PNG");
}
