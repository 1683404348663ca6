/*
 * Assembles a PNG in memory without a compression or image library. make_png collects the raw
 * scanlines, zlib_stored wraps them in an uncompressed zlib stream, and chunk frames each part
 * with its length and checksum. The chunk order matters: the header comes first, the resolution
 * before the image data, and the end marker last.
 */
#include "support/png_fixture.h"

#include <array>
#include <cmath>

namespace velto::test {
namespace {

std::uint32_t crc32(const std::string& bytes) {
  // The table is built once, on the first call, and holds the CRC of each possible byte value.
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG and the zlib checksum require.
void put32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void chunk(std::string& out, const std::string& type, const std::string& data) {
  // The length counts the data alone, whereas the checksum also covers the type.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  put32(out, crc32(body));
}

// zlib stream of stored (uncompressed) deflate blocks.
std::string zlib_stored(const std::string& raw) {
  std::string out = "\x78\x01";
  std::size_t at = 0;
  // A do-while, so that empty input still yields the final block a deflate stream needs. A stored
  // block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    out += static_cast<char>(last ? 1 : 0);
    out += static_cast<char>(n & 0xFF);
    out += static_cast<char>(n >> 8);
    // The length is repeated as its one's complement, which decoders compare with the first copy.
    out += static_cast<char>(~n & 0xFF);
    out += static_cast<char>((~n >> 8) & 0xFF);
    out += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, with b in the upper half.
  std::uint32_t a = 1, b = 0;
  for (unsigned char byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  put32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::string make_png(int width, int height, const std::function<Rgb(int, int)>& pixel, int dpi) {
  // The explicit length fixes the signature at 8 bytes.
  std::string png("\x89PNG\r\n\x1a\n", 8);
  std::string header;
  put32(header, static_cast<std::uint32_t>(width));
  put32(header, static_cast<std::uint32_t>(height));
  // The length is given because the zero bytes would otherwise end the string early.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, truecolour, deflate, no filter, no interlace
  chunk(png, "IHDR", header);
  if (dpi > 0) {
    std::string phys;
    // pHYs counts pixels per metre: 300 dpi is 300 / 0.0254, rounded to 11811.
    const auto per_metre = static_cast<std::uint32_t>(std::lround(dpi / 0.0254));
    put32(phys, per_metre);
    put32(phys, per_metre);
    phys += '\x01';
    chunk(png, "pHYs", phys);
  }
  std::string raw;
  for (int y = 0; y < height; ++y) {
    // Each row takes 1 + 3 · width bytes, so 7 for a width of 2.
    raw += '\0';  // filter: none
    for (int x = 0; x < width; ++x) {
      const Rgb c = pixel(x, y);
      raw += static_cast<char>(c.r);
      raw += static_cast<char>(c.g);
      raw += static_cast<char>(c.b);
    }
  }
  chunk(png, "IDAT", zlib_stored(raw));
  chunk(png, "IEND", "");
  return png;
}

}  // namespace velto::test
