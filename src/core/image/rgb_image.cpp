/*
 * Holds the pixel work of an RGB picture kept as one tightly packed byte vector, three bytes a
 * pixel. Single-pixel access goes through row() unchecked, so the caller keeps x and y inside the
 * picture, while paste and crop clip their rectangles first and then copy whole row spans.
 */
#include "core/image/rgb_image.h"

#include <algorithm>
#include <cstring>

namespace velto::image {

// Negative sizes become 0, giving an empty picture.
RgbImage::RgbImage(int width, int height, Rgb fill)
    : width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<std::size_t>(width_) * height_ * 3) {
  for (std::size_t i = 0; i < pixels_.size(); i += 3) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
  }
}

Rgb RgbImage::pixel(int x, int y) const {
  const std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  return {p[0], p[1], p[2]};
}

void RgbImage::set_pixel(int x, int y, Rgb colour) {
  std::uint8_t* p = row(y) + static_cast<std::size_t>(x) * 3;
  p[0] = colour.r;
  p[1] = colour.g;
  p[2] = colour.b;
}

void RgbImage::paste(const RgbImage& tile, int x, int y) {
  const int left = std::max(0, x), right = std::min(width_, x + tile.width());
  if (right <= left) return;
  for (int ty = std::max(0, -y); ty < tile.height() && y + ty < height_; ++ty) {
    // With x = -2, a tile 5 wide and a picture 10 wide, left is 0 and right 3, so three pixels are
    // copied from tile column 2.
    std::memcpy(row(y + ty) + static_cast<std::size_t>(left) * 3, tile.row(ty) + static_cast<std::size_t>(left - x) * 3,
                static_cast<std::size_t>(right - left) * 3);
  }
}

RgbImage RgbImage::crop(int left, int top, int right, int bottom) const {
  left = std::clamp(left, 0, width_);
  // Clamping against the adjusted left turns reversed bounds into zero width: 8 to 3 becomes 8 to
  // 8.
  right = std::clamp(right, left, width_);
  top = std::clamp(top, 0, height_);
  bottom = std::clamp(bottom, top, height_);
  RgbImage part(right - left, bottom - top);
  for (int y = top; y < bottom; ++y) {
    std::memcpy(part.row(y - top), row(y) + static_cast<std::size_t>(left) * 3, static_cast<std::size_t>(right - left) * 3);
  }
  return part;
}

}  // namespace velto::image
