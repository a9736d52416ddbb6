#include "platform/png_writer.h"

#include <png.h>

#include <csetjmp>

#include "platform/files.h"

namespace {

// libpng reports a failure by longjmp out of its call; nothing with a
// destructor may live between setjmp and the libpng calls below.
void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// 8-bit RGB rows of the picture, filled before libpng is entered.
std::vector<uint8_t> RgbRows(const uint32_t* pixels, int width, int height, int stride) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  uint8_t* to = rgb.data();
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      *to++ = static_cast<uint8_t>(row[x] >> 16);
      *to++ = static_cast<uint8_t>(row[x] >> 8);
      *to++ = static_cast<uint8_t>(row[x]);
    }
  }
  return rgb;
}

bool Encode(const std::vector<uint8_t>& rgb, int width, int height, std::vector<png_bytep>& rows,
            std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, &out, &Append, &NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  for (int y = 0; y < height; ++y)
    rows[static_cast<size_t>(y)] = const_cast<png_bytep>(rgb.data()) + static_cast<size_t>(y) * width * 3;
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

// The picture is encoded in memory and written by the atomic writer: a full
// disk then never leaves a cut PNG.
std::vector<uint8_t> EncodePng(const uint32_t* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0 || stride < width) return {};
  const std::vector<uint8_t> rgb = RgbRows(pixels, width, height, stride);
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  std::vector<uint8_t> out;
  if (!Encode(rgb, width, height, rows, out)) return {};
  return out;
}

std::string WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
  const std::vector<uint8_t> png = EncodePng(pixels, width, height, stride);
  if (png.empty()) return "the picture cannot be encoded as PNG";
  return WriteFileAtomic(path, png);
}
