#pragma once
// Decoding downloaded pictures (PNG, JPEG, WebP, told apart by their signature) and saving a picture
// as JPEG. Downloaded pictures are outside input: a header that declares more pixels than the caller
// allows is refused before anything is allocated.

#include <string>
#include <string_view>

#include "core/error/error.h"
#include "core/image/rgb_image.h"

namespace velto::image {

// Bytes that are no picture of a known kind, a broken picture or one that is too large.
VELTO_DECLARE_ERROR(ImageDecodeError, ValueError);

// Alpha is dropped (composed on white), grey and palette pictures become RGB.
RgbImage decode_image(std::string_view bytes, int max_width = 1024, int max_height = 1024);

struct JpegOptions {
  int quality = 95;
  bool optimise = true;
  bool progressive = true;
};
std::string encode_jpeg(const RgbImage& picture, const JpegOptions& options = {});

}  // namespace velto::image
