#pragma once
// Pixel size and resolution of a PNG, JPEG or EMF picture, read from its header (an EMF's frame in
// 0.01 mm, at 2540 per inch).

#include <optional>
#include <string>
#include <string_view>

#include "core/docx/length.h"

namespace velto::docx {

struct ImageInfo {
  std::string extension;     // "png", "jpeg" or "emf"
  std::string content_type;  // "image/png", "image/jpeg", "image/x-emf"
  int width_px = 0;
  int height_px = 0;
  double dpi_x = 72.0;  // 72 when the file names no resolution
  double dpi_y = 72.0;

  // The picture's own size at its resolution.
  Length native_width() const;
  Length native_height() const;
};

// nullopt when the bytes are not a PNG, JPEG or EMF picture with a readable size.
std::optional<ImageInfo> read_image_info(std::string_view bytes);

}  // namespace velto::docx
