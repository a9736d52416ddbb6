// PNG pictures as libpng writes them, read back by another decoder (Qt's):
// every pixel as it was given, whatever the row stride and whatever the
// unused top byte holds; a picture that cannot be encoded says so.

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <vector>

#include "platform/png_writer.h"
#include "support/temp_dir.h"

namespace {

TEST(PngWriter, EveryPixelDecodesAsItWasGiven) {
  struct Row {
    int width, height, stride;
  };
  const Row rows[] = {{1, 1, 1}, {5, 3, 7}, {575, 577, 575}, {512, 2, 600}};
  for (const Row& row : rows) {
    std::vector<uint32_t> pixels(static_cast<size_t>(row.stride) * row.height);
    uint32_t seed = 12345;
    for (uint32_t& p : pixels) p = seed = seed * 1664525u + 1013904223u;  // the top byte too
    const std::vector<uint8_t> png = EncodePng(pixels.data(), row.width, row.height, row.stride);
    QImage image;
    ASSERT_TRUE(image.loadFromData(png.data(), static_cast<int>(png.size()), "PNG")) << row.width << "x" << row.height;
    ASSERT_EQ(image.width(), row.width);
    ASSERT_EQ(image.height(), row.height);
    EXPECT_FALSE(image.hasAlphaChannel());
    int wrong = 0;
    for (int y = 0; y < row.height; ++y)
      for (int x = 0; x < row.width; ++x)
        wrong += (image.pixel(x, y) & 0xFFFFFF) != (pixels[static_cast<size_t>(y) * row.stride + x] & 0xFFFFFF);
    EXPECT_EQ(wrong, 0) << row.width << "x" << row.height << " stride " << row.stride;
  }
}

TEST(PngWriter, APictureWithNoPixelsIsNotWritten) {
  TempDir dir("kv_png");
  const uint32_t pixel = 0x123456;
  struct Row {
    const uint32_t* pixels;
    int width, height, stride;
  };
  for (const Row& row : {Row{&pixel, 0, 1, 1}, Row{&pixel, 1, 0, 1}, Row{nullptr, 1, 1, 1}, Row{&pixel, 2, 1, 1}}) {
    EXPECT_TRUE(EncodePng(row.pixels, row.width, row.height, row.stride).empty()) << row.width << "x" << row.height;
    EXPECT_EQ(WritePng((dir / "p.png").string(), row.pixels, row.width, row.height, row.stride),
              "the picture cannot be encoded as PNG");
    EXPECT_FALSE(std::filesystem::exists(dir / "p.png"));
  }
  EXPECT_EQ(WritePng((dir / "p.png").string(), &pixel, 1, 1, 1), "");
  QImage image((dir / "p.png").c_str());
  EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, 0x123456u);
}

}  // namespace
