#pragma once
// An 8-bit RGB picture in memory, rows from the top, and the pasting and cutting a mosaic needs.

#include <cstdint>
#include <vector>

namespace velto::image {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

class RgbImage {
 public:
  RgbImage() = default;
  RgbImage(int width, int height, Rgb fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }
  Rgb pixel(int x, int y) const;
  void set_pixel(int x, int y, Rgb colour);
  // Rows of 3 × width bytes.
  const std::uint8_t* data() const { return pixels_.data(); }
  std::uint8_t* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 3; }
  const std::uint8_t* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_ * 3; }

  // Copies `tile` with its top left corner at (x, y); what falls outside is dropped.
  void paste(const RgbImage& tile, int x, int y);
  // The part [left, right) × [top, bottom); the bounds are clamped to the picture.
  RgbImage crop(int left, int top, int right, int bottom) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace velto::image
