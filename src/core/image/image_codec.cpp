/*
 * Turns PNG, JPEG and WebP bytes into an 8-bit RGB picture and writes such a picture as JPEG.
 * decode_image picks the decoder by the leading bytes, and each decoder compares the size in the
 * header with the caller's limits before it allocates the pixels. libjpeg reports fatal errors
 * through a callback that must not return, so both JPEG directions jump back with longjmp into a
 * helper that returns false and a message. The outer functions own the results and turn that into
 * an exception.
 */
#include "core/image/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace velto::image {
namespace {

// Input shorter than the signature gives a shorter substr and compares unequal.
bool starts_with(std::string_view bytes, std::string_view signature) { return bytes.substr(0, signature.size()) == signature; }

// The limits are inclusive and apply to each side separately, not to the pixel count.
void check_size(long width, long height, int max_width, int max_height) {
  if (width <= 0 || height <= 0) throw ImageDecodeError("пустое изображение");
  if (width > max_width || height > max_height) {
    throw ImageDecodeError("изображение " + std::to_string(width) + "×" + std::to_string(height) +
                           " больше допустимого " + std::to_string(max_width) + "×" + std::to_string(max_height));
  }
}

RgbImage decode_png(std::string_view bytes, int max_width, int max_height) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()) == 0) {
    const std::string message = png.message;
    png_image_free(&png);
    throw ImageDecodeError("PNG: " + message);
  }
  try {
    check_size(png.width, png.height, max_width, max_height);
  } catch (...) {
    // Once reading has begun, libpng holds memory of its own, which an exception would not
    // release.
    png_image_free(&png);
    throw;
  }
  // Set after the header is read, because that call fills in the file's own format; the new value
  // asks libpng to convert to 8-bit RGB.
  png.format = PNG_FORMAT_RGB;
  RgbImage picture(static_cast<int>(png.width), static_cast<int>(png.height));
  // The output has no alpha, so libpng blends transparent pixels onto this colour; a fully
  // transparent one comes out white.
  png_color white{255, 255, 255};
  // The row stride is counted in components, three to a pixel: a picture 10 pixels wide has a
  // stride of 30.
  if (png_image_finish_read(&png, &white, picture.row(0), static_cast<png_int_32>(png.width * 3), nullptr) == 0) {
    const std::string message = png.message;
    png_image_free(&png);
    throw ImageDecodeError("PNG: " + message);
  }
  // A finished read releases libpng's state itself, so no png_image_free is needed here.
  return picture;
}

struct JpegError {
  // Must stay the first member: jpeg_fail gets a pointer to the manager and casts it to the whole
  // JpegError.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. The message is formatted before the
// jump, while the libjpeg object is still intact.
void jpeg_fail(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

// Drops warnings and trace messages. Damage that libjpeg treats as a warning, such as data ending
// too early, therefore does not fail the decoding.
void jpeg_quiet(j_common_ptr, int) {}

// No object with a destructor may be made between setjmp and the end of the decoding: the picture
// is made by the caller and sized here.
bool decode_jpeg_into(std::string_view bytes, int max_width, int max_height, RgbImage& picture, std::string& failure) {
  jpeg_decompress_struct info{};
  JpegError error{};
  // The handlers are installed before the decompressor is created, as creation can already report
  // an error.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_fail;
  error.manager.emit_message = jpeg_quiet;
  // setjmp gives 0 on the direct call; a fatal error in any libjpeg call below comes back here
  // with 1.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    failure = std::string("JPEG: ") + error.message;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (info.image_width == 0 || info.image_height == 0 || info.image_width > static_cast<unsigned>(max_width) ||
      info.image_height > static_cast<unsigned>(max_height)) {
    // A marker rather than a message: decode_jpeg recognises it and builds the text with the
    // limits.
    failure = "size";
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Has to stand between reading the header, which sets the default colour space, and starting the
  // decompression, which uses it.
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  picture = RgbImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  // jpeg_read_scanlines advances output_scanline itself, so the row pointer is taken afresh each
  // time. All rows must be read before jpeg_finish_decompress, which otherwise reports an error.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.row(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

RgbImage decode_jpeg(std::string_view bytes, int max_width, int max_height) {
  RgbImage picture;
  std::string failure;
  if (!decode_jpeg_into(bytes, max_width, max_height, picture, failure)) {
    if (failure == "size") {
      throw ImageDecodeError("JPEG: изображение больше допустимого " + std::to_string(max_width) + "×" +
                             std::to_string(max_height));
    }
    throw ImageDecodeError(failure);
  }
  return picture;
}

RgbImage decode_webp(std::string_view bytes, int max_width, int max_height) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  int width = 0, height = 0;
  // Reads only the header, so the size is checked before any pixels are decoded.
  if (WebPGetInfo(data, bytes.size(), &width, &height) == 0) throw ImageDecodeError("WebP: неверный заголовок");
  check_size(width, height, max_width, max_height);
  RgbImage picture(width, height);
  // The cast comes first so that the whole product is computed in size_t. A 4×2 picture needs 24
  // bytes with a stride of 12.
  const std::size_t size = static_cast<std::size_t>(width) * height * 3;
  if (WebPDecodeRGBInto(data, bytes.size(), picture.row(0), size, width * 3) == nullptr) {
    throw ImageDecodeError("WebP: не удалось декодировать");
  }
  return picture;
}

}  // namespace

RgbImage decode_image(std::string_view bytes, int max_width, int max_height) {
  if (starts_with(bytes, "\x89PNG\r\n\x1a\n")) return decode_png(bytes, max_width, max_height);
  if (starts_with(bytes, "\xFF\xD8\xFF")) return decode_jpeg(bytes, max_width, max_height);
  // RIFF is a container that sound and video files use too; bytes 8 to 11 name the content. The
  // length test comes first because substr throws when its start lies past the end.
  if (starts_with(bytes, "RIFF") && bytes.size() >= 12 && bytes.substr(8, 4) == "WEBP") {
    return decode_webp(bytes, max_width, max_height);
  }
  throw ImageDecodeError("неизвестный формат изображения");
}

namespace {

// `buffer` and `size` belong to the caller, so the memory can still be freed after a jump out of
// the compression.
bool encode_jpeg_into(const RgbImage& picture, const JpegOptions& options, unsigned char*& buffer,
                      unsigned long& size, std::string& failure) {
  jpeg_compress_struct info{};
  JpegError error{};
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpeg_fail;
  error.manager.emit_message = jpeg_quiet;
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_compress(&info);
    failure = std::string("JPEG: ") + error.message;
    return false;
  }
  jpeg_create_compress(&info);
  // With a null buffer libjpeg allocates the memory and enlarges it as needed; releasing it is
  // left to encode_jpeg.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(picture.width());
  info.image_height = static_cast<JDIMENSION>(picture.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Needs the input colour space set above and resets the other parameters, so quality,
  // optimisation and progression must come after it.
  jpeg_set_defaults(&info);
  // TRUE keeps the quantisation values within the 8-bit range of baseline JPEG.
  jpeg_set_quality(&info, options.quality, TRUE);
  info.optimize_coding = options.optimise ? TRUE : FALSE;
  if (options.progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type is not const, though compression only reads the pixels.
    auto row = const_cast<JSAMPROW>(picture.row(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  // Writes out the remaining data and stores the final buffer and size, which is why encode_jpeg
  // uses them only on success.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

std::string encode_jpeg(const RgbImage& picture, const JpegOptions& options) {
  if (picture.empty()) throw ValueError("Нельзя сохранить пустое изображение");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::string failure;
  const bool done = encode_jpeg_into(picture, options, buffer, size, failure);
  std::string bytes = done ? std::string(reinterpret_cast<const char*>(buffer), size) : std::string();
  // Freed before the throw, so both outcomes release it. It is still null if the failure came
  // before jpeg_mem_dest, which free accepts.
  std::free(buffer);
  if (!done) throw RuntimeError(failure);
  return bytes;
}

}  // namespace velto::image
