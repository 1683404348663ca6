/*
 * Finds the format, pixel size and resolution of a picture from its header bytes, without decoding
 * the image. read_image_info picks a reader by the leading signature, and bytes that are neither
 * PNG nor JPEG go to the EMF reader, which checks its own signature. A reader gives nullopt when
 * the header does not fit or the size is not positive. The native sizes divide pixels by dpi, so
 * every reader has to leave a nonzero dpi behind.
 */
#include "core/docx/image_info.h"

#include <cmath>
#include <cstdint>

namespace velto::docx {
namespace {

// The caller must have checked that four bytes exist at `at`. Going through unsigned char keeps
// bytes of 0x80 and above from being sign-extended into the higher bits.
std::uint32_t be32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
}

std::uint16_t be16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(bytes[at]) << 8) |
                                    static_cast<unsigned char>(bytes[at + 1]));
}

// A density below 1, zero included, falls back to 72, which keeps the native size finite.
double usable_dpi(double dpi) { return dpi >= 1.0 ? dpi : 72.0; }

std::optional<ImageInfo> read_png(std::string_view bytes) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return std::nullopt;
  ImageInfo info{"png", "image/png"};
  // A stored value of 2^31 or more turns negative in this cast and is refused by the size check at
  // the end.
  info.width_px = static_cast<int>(be32(bytes, 16));
  info.height_px = static_cast<int>(be32(bytes, 20));
  // The pHYs chunk, when present before the image data, gives pixels per metre.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = be32(bytes, at);
    const std::string_view type = bytes.substr(at + 4, 4);
    if (type == "IDAT" || type == "IEND") break;
    // The unit byte must be 1 (metre). For example, 11811 pixels per metre * 0.0254 = 299.9994,
    // rounded to 300 dpi.
    if (type == "pHYs" && length >= 9 && at + 8 + 9 <= bytes.size() && bytes[at + 16] == 1) {
      info.dpi_x = usable_dpi(std::round(be32(bytes, at + 8) * 0.0254));
      info.dpi_y = usable_dpi(std::round(be32(bytes, at + 12) * 0.0254));
      break;
    }
    // Length counts the data alone; the 12 other bytes are the length field, the type and the
    // checksum.
    at += 12 + static_cast<std::size_t>(length);
  }
  if (info.width_px <= 0 || info.height_px <= 0) return std::nullopt;
  return info;
}

// C4, C8 and CC lie inside the range but do not start a frame, so no size can be read from them.
bool is_start_of_frame(unsigned char marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<ImageInfo> read_jpeg(std::string_view bytes) {
  ImageInfo info{"jpeg", "image/jpeg"};
  std::size_t at = 2;
  while (at + 4 <= bytes.size()) {
    if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
    const unsigned char marker = static_cast<unsigned char>(bytes[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {  // markers without a length
      at += 2;
      continue;
    }
    const std::size_t length = be16(bytes, at + 2);
    const std::size_t data = at + 4;
    // The length includes its own two bytes. A segment at 2 with length 16 has its data at 6 and
    // the next marker at 6 + 16 - 2 = 20.
    if (length < 2 || data + length - 2 > bytes.size()) return std::nullopt;
    if (marker == 0xE0 && length >= 16 && bytes.substr(data, 5) == std::string_view("JFIF\0", 5)) {
      const unsigned char units = static_cast<unsigned char>(bytes[data + 7]);
      const double x = be16(bytes, data + 8);
      const double y = be16(bytes, data + 10);
      if (units == 1) {
        info.dpi_x = usable_dpi(x);
        info.dpi_y = usable_dpi(y);
      } else if (units == 2) {
        // Unit 2 is dots per centimetre: 118 * 2.54 = 299.72, rounded to 300. Other units leave
        // the default of 72.
        info.dpi_x = usable_dpi(std::round(x * 2.54));
        info.dpi_y = usable_dpi(std::round(y * 2.54));
      }
    }
    if (is_start_of_frame(marker) && length >= 7) {
      // The data begins with a precision byte, and the height is stored before the width.
      info.height_px = be16(bytes, data + 1);
      info.width_px = be16(bytes, data + 3);
      if (info.width_px <= 0 || info.height_px <= 0) return std::nullopt;
      return info;
    }
    if (marker == 0xDA) break;  // image data begins without a frame header
    at = data + length - 2;
  }
  return std::nullopt;
}

std::uint32_t le32(std::string_view bytes, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
  return byte(0) | (byte(1) << 8) | (byte(2) << 16) | (byte(3) << 24);
}

// The EMF header record: type 1, then the bounds in device units and the frame in 0.01 mm, and the
// signature " EMF" at offset 40. The frame is the picture's own size, so it is kept at 2540 "dots"
// per inch.
std::optional<ImageInfo> read_emf(std::string_view bytes) {
  if (bytes.size() < 44 || le32(bytes, 0) != 1 || bytes.substr(40, 4) != " EMF") return std::nullopt;
  const auto frame = [&](std::size_t at) { return static_cast<std::int32_t>(le32(bytes, at)); };
  ImageInfo info{"emf", "image/x-emf"};
  // The frame is stored as left, top, right, bottom from offset 24. A frame from 0 to 2540 is 25.4
  // mm, which at 2540 dpi comes out as one inch.
  info.width_px = frame(32) - frame(24);
  info.height_px = frame(36) - frame(28);
  info.dpi_x = info.dpi_y = 2540.0;
  if (info.width_px <= 0 || info.height_px <= 0) return std::nullopt;
  return info;
}

}  // namespace

Length ImageInfo::native_width() const { return Length::inches(width_px / dpi_x); }
Length ImageInfo::native_height() const { return Length::inches(height_px / dpi_y); }

std::optional<ImageInfo> read_image_info(std::string_view bytes) {
  if (bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return read_png(bytes);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    return read_jpeg(bytes);
  return read_emf(bytes);
}

}  // namespace velto::docx
