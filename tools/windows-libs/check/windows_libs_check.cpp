// Links against the built libraries and runs under Wine: a row written and read back through SQLite, formatted
// by fmt, with a Cyrillic text to show UTF-8 passes through both; a tiny PNG and WebP decoded to known pixels; a
// chart-like picture drawn by cairo with a Cyrillic caption through the Windows fonts and written as PNG
// (windows_libs_check.png in the working folder, to be looked at); a curl handle made, without any connection,
// whose version names Schannel.
#include <cairo.h>
#include <curl/curl.h>
#include <fmt/format.h>
#include <png.h>
#include <sqlite3.h>
#include <webp/decode.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Hands the verdict back, so that a check can print its line and return in one statement.
bool windows_libs_check_report(bool passed, const std::string& what) {
  std::printf("%s: %s\n", passed ? "ok" : "FAILED", what.c_str());
  return passed;
}

// The steps are chained with &&, so the first failure stops the rest and leaves the statement null
// if it was never prepared. The query doubles 110.5, which must come out as 221.0 after
// formatting.
bool sqlite_and_fmt_check() {
  sqlite3* db = nullptr;
  std::string text;
  sqlite3_stmt* statement = nullptr;
  const bool read = sqlite3_open(":memory:", &db) == SQLITE_OK &&
                    sqlite3_exec(db, "CREATE TABLE node(name TEXT, u REAL); INSERT INTO node VALUES('Узел 1', 110.5);",
                                 nullptr, nullptr, nullptr) == SQLITE_OK &&
                    sqlite3_prepare_v2(db, "SELECT name, u * 2 FROM node", -1, &statement, nullptr) == SQLITE_OK &&
                    sqlite3_step(statement) == SQLITE_ROW;
  // The column text belongs to the statement and the error message to the connection, so either is
  // copied into the string before both are released.
  if (read)
    text = fmt::format("{}: {:.1f} kV", reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                       sqlite3_column_double(statement, 1));
  else
    text = db ? sqlite3_errmsg(db) : "no database";
  // The statement goes first, because sqlite3_close refuses to close a connection that still has
  // one. Finalizing a null statement does nothing.
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return windows_libs_check_report(read && text == "Узел 1: 221.0 kV",
                                   fmt::format("sqlite {}, fmt {}: {}", sqlite3_libversion(), FMT_VERSION, text));
}

// 2×2 pixels, top row (200,30,40) (20,180,60), bottom row (10,40,220) and (250,250,250) at half alpha (the PNG
// has no alpha: there it is opaque).
constexpr std::array<std::uint8_t, 16> tiny_image_rgba = {200, 30, 40,  255, 20,  180, 60,  255,
                                                          10,  40, 220, 255, 250, 250, 250, 128};

// The same picture as tiny_image_rgba, compared byte for byte after decoding, so the two must
// change together. The stated size is what the decoder is given: a shorter list would be padded
// with zeros without an error.
constexpr std::array<std::uint8_t, 79> tiny_png = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00,
    0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0x38, 0x21, 0xa7, 0x21, 0xb2, 0xc5, 0x86, 0x81, 0x4b, 0xe3,
    0xce, 0xaf, 0x5f, 0xbf, 0x00, 0x20, 0xa2, 0x06, 0x0f, 0x18, 0x82, 0x57, 0xa7, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Compared with tiny_image_rgba without any tolerance, including the alpha of 128 in the last
// pixel.
constexpr std::array<std::uint8_t, 70> tiny_webp = {
    0x52, 0x49, 0x46, 0x46, 0x3e, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x4c, 0x31, 0x00,
    0x00, 0x00, 0x2f, 0x01, 0x40, 0x00, 0x10, 0x1f, 0xa0, 0x90, 0x6d, 0x04, 0xc8, 0x68, 0xb8, 0x87, 0xfa, 0x92,
    0x08, 0x09, 0x88, 0x0b, 0x86, 0xd9, 0x6c, 0x98, 0x24, 0x14, 0x40, 0x24, 0xc2, 0xca, 0x1f, 0x20, 0x8c, 0x96,
    0x80, 0xa0, 0xe8, 0x39, 0xd3, 0xe3, 0x3f, 0x94, 0x93, 0x04, 0xd6, 0x21, 0xa2, 0xff, 0x11, 0x00};

bool png_decode_check() {
  png_image image{};
  // libpng's simplified API requires the version to be set, and the rest zeroed, before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  std::vector<std::uint8_t> pixels;
  if (png_image_begin_read_from_memory(&image, tiny_png.data(), tiny_png.size())) {
    // Set after the header is read, because that call fills in the file's own format. Asking for
    // RGBA adds an alpha of 255 to the opaque picture and makes the buffer 2 × 2 × 4 = 16 bytes.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. A failed read empties the buffer, so the
    // comparison below cannot pass on partial pixels.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) pixels.clear();
  }
  std::array<std::uint8_t, 16> expected = tiny_image_rgba;
  // Byte 15 is the alpha of the last pixel, the only one that is not opaque in the shared picture.
  expected[15] = 255;
  const bool passed = image.width == 2 && image.height == 2 && std::ranges::equal(pixels, expected);
  const std::string what = fmt::format("libpng {}: {}×{} PNG decoded{}", png_get_libpng_ver(nullptr), image.width,
                                       image.height, image.warning_or_error ? fmt::format(" ({})", image.message) : "");
  png_image_free(&image);
  return windows_libs_check_report(passed, what);
}

bool webp_decode_check() {
  int width = 0;
  int height = 0;
  std::uint8_t* pixels = WebPDecodeRGBA(tiny_webp.data(), tiny_webp.size(), &width, &height);
  // The order matters: std::equal reads 16 bytes from the raw pointer, which is valid only once
  // the pointer and the 2×2 size are confirmed.
  const bool passed = pixels && width == 2 && height == 2 &&
                      std::equal(tiny_image_rgba.begin(), tiny_image_rgba.end(), pixels);
  WebPFree(pixels);
  // The version is packed one byte per part: 0x010203 would print as 1.2.3.
  const int version = WebPGetDecoderVersion();
  return windows_libs_check_report(passed, fmt::format("libwebp {}.{}.{}: {}×{} WebP decoded", version >> 16,
                                                       (version >> 8) & 0xff, version & 0xff, width, height));
}

// A framed bar with a caption: the caption's letters must come out as distinct glyphs of a Windows font (a missing
// font gives one box glyph for all of them) and leave dark pixels where the text stands.
bool cairo_check() {
  const char* const caption = "Проверка";
  const char* const file = "windows_libs_check.png";
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 240, 80);
  cairo_t* cr = cairo_create(surface);
  // A new image surface starts out black. Without this white ground every pixel of the scan below
  // would count as dark.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.8);
  cairo_rectangle(cr, 10, 55, 150, 15);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  // The half-pixel offset centres the 1-pixel line on the outermost pixels, so it is not smeared
  // over two.
  cairo_rectangle(cr, 0.5, 0.5, 239, 79);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 28);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, caption, &extents);
  // The bearings run from the text origin to the corner of the ink, so subtracting them puts that
  // corner at (10, 10). With a y bearing of -20 the baseline would lie at 30.
  cairo_move_to(cr, 10 - extents.x_bearing, 10 - extents.y_bearing);
  cairo_show_text(cr, caption);

  cairo_glyph_t* glyphs = nullptr;
  int glyph_count = 0;
  std::set<unsigned long> distinct;
  // The length of -1 means the caption ends at its null character. As glyphs is null, cairo
  // allocates the array, which is why it is freed below; the scaled font stays owned by the
  // context.
  if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, caption, -1, &glyphs, &glyph_count, nullptr,
                                       nullptr, nullptr) == CAIRO_STATUS_SUCCESS)
    for (int i = 0; i < glyph_count; ++i) distinct.insert(glyphs[i].index);
  cairo_glyph_free(glyphs);

  // Pending drawing must reach the memory before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int dark = 0;
  // The scan covers only the caption's area: it starts inside the frame and stops above the bar,
  // which begins at row 55.
  for (int y = 5; y < 50; ++y)
    for (int x = 5; x < 235; ++x) {
      // Each pixel is a 32-bit value in native byte order with blue in the lowest byte, so it is
      // read whole and then shifted. Rows are stepped by the stride, which may be wider than the
      // pixels.
      const auto pixel = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
      if ((pixel & 0xff) < 100 && ((pixel >> 8) & 0xff) < 100 && ((pixel >> 16) & 0xff) < 100) ++dark;
    }
  const cairo_status_t written = cairo_surface_write_to_png(surface, file);
  // A cairo context keeps its first error, so one look at the status covers all the drawing calls.
  // It has to be read before the context is destroyed.
  const cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  // "Проверка" has 7 different letters in 8.
  const bool passed = status == CAIRO_STATUS_SUCCESS && written == CAIRO_STATUS_SUCCESS && glyph_count == 8 &&
                      distinct.size() == 7 && extents.width > 60 && dark > 100;
  return windows_libs_check_report(
      passed, fmt::format("cairo {}: \"{}\" {:.0f}×{:.0f} px, {} glyphs ({} distinct), {} dark pixels, {} {}",
                          cairo_version_string(), caption, extents.width, extents.height, glyph_count,
                          distinct.size(), dark, file, cairo_status_to_string(written)));
}

bool curl_check() {
  const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  CURL* handle = initialised ? curl_easy_init() : nullptr;
  // Setting the address only stores it; no transfer is ever started.
  const bool configured = handle && curl_easy_setopt(handle, CURLOPT_URL, "https://localhost/") == CURLE_OK;
  const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
  const std::string version = curl_version();
  // Accepts a null handle, and has to run before the global cleanup.
  curl_easy_cleanup(handle);
  if (initialised) curl_global_cleanup();
  const bool passed = configured && version.find("Schannel") != std::string::npos && info &&
                      (info->features & CURL_VERSION_SSL) && (info->features & CURL_VERSION_LIBZ);
  return windows_libs_check_report(passed, fmt::format("curl: {}", version));
}

}  // namespace

int main() {
  bool passed = sqlite_and_fmt_check();
  // The check stands to the left of &&, so it runs and reports even when an earlier one has
  // failed.
  passed = png_decode_check() && passed;
  passed = webp_decode_check() && passed;
  passed = cairo_check() && passed;
  passed = curl_check() && passed;
  return passed ? 0 : 1;
}
