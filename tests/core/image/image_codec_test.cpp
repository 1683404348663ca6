/*
 * Checks decoding of PNG, WebP and JPEG into RGB pixels, JPEG encoding, and the clipping of paste
 * and crop. One generated checkerboard passes through the formats, and chosen pixels are compared
 * afterwards; damaged or oversized input must end in ImageDecodeError.
 */
#include "core/image/image_codec.h"

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <cstdlib>

#include "support/png_fixture.h"

namespace velto::image {
namespace {

// Squares of 8 pixels: (0, 0) gives 0 + 0, even, so red; (8, 0) gives 1 + 0, odd, so blue.
test::Rgb checker(int x, int y) {
  return (x / 8 + y / 8) % 2 == 0 ? test::Rgb{200, 30, 30} : test::Rgb{20, 20, 220};
}

TEST(ImageCodec, DecodesPngWebpAndItsOwnJpeg) {
  const RgbImage png = decode_image(test::make_png(32, 16, checker));
  ASSERT_EQ(png.width(), 32);
  ASSERT_EQ(png.height(), 16);
  EXPECT_EQ(png.pixel(0, 0).r, 200);
  EXPECT_EQ(png.pixel(8, 0).b, 220);

  std::uint8_t* webp = nullptr;
  // The stride is three bytes per pixel without padding. The library allocates the output, so
  // WebPFree must release it, after the bytes were copied into a string.
  const std::size_t webp_size = WebPEncodeLosslessRGB(png.data(), png.width(), png.height(), png.width() * 3, &webp);
  ASSERT_GT(webp_size, 0u);
  const RgbImage from_webp = decode_image(std::string(reinterpret_cast<const char*>(webp), webp_size));
  WebPFree(webp);
  EXPECT_EQ(from_webp.pixel(8, 0).b, 220);
  EXPECT_EQ(from_webp.pixel(0, 8).b, 220);

  const std::string jpeg = encode_jpeg(png);
  EXPECT_EQ(jpeg.substr(0, 3), "\xFF\xD8\xFF");
  const RgbImage back = decode_image(jpeg);
  ASSERT_EQ(back.width(), 32);
  // JPEG is lossy, so values may differ by 12, and the samples lie inside a square, away from its
  // edges.
  EXPECT_NEAR(back.pixel(2, 2).r, 200, 12);
  EXPECT_NEAR(back.pixel(10, 2).b, 220, 12);
}

TEST(ImageCodec, RefusesWhatIsNoPictureOrTooLarge) {
  EXPECT_THROW(decode_image("<html>blocked</html>"), ImageDecodeError);
  EXPECT_THROW(decode_image(""), ImageDecodeError);
  const std::string png = test::make_png(4, 4, checker);
  EXPECT_THROW(decode_image(png.substr(0, png.size() / 2)), ImageDecodeError);
  // The header alone decides: a declared 1025-pixel side is refused.
  EXPECT_THROW(decode_image(test::make_png(1025, 1, checker)), ImageDecodeError);
  EXPECT_NO_THROW(decode_image(test::make_png(1024, 1, checker)));
  // Encoding accepts a width of 1100; the limit of 1024 applies on decoding.
  const std::string jpeg = encode_jpeg(RgbImage(1100, 2, {1, 2, 3}));
  EXPECT_THROW(decode_image(jpeg), ImageDecodeError);
  EXPECT_THROW(decode_image(jpeg.substr(0, 40)), ImageDecodeError);
}

TEST(RgbImage, PastesAndCropsWithinItsBounds) {
  RgbImage mosaic(6, 4, {240, 240, 240});
  mosaic.paste(RgbImage(3, 3, {1, 1, 1}), 4, 2);  // partly outside
  EXPECT_EQ(mosaic.pixel(5, 3).r, 1);
  EXPECT_EQ(mosaic.pixel(3, 3).r, 240);
  // The arguments are two corners, and the right edge 10 is cut to 6: width 6 - 3 = 3, height 4 -
  // 1 = 3.
  const RgbImage part = mosaic.crop(3, 1, 10, 4);
  EXPECT_EQ(part.width(), 3);
  EXPECT_EQ(part.height(), 3);
  EXPECT_EQ(part.pixel(2, 2).r, 1);
  // The right edge 2 lies left of the left edge 5, which gives an empty image.
  EXPECT_TRUE(mosaic.crop(5, 0, 2, 4).empty());
}

}  // namespace
}  // namespace velto::image
