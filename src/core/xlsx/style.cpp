/*
 * Builds colours, solid fills and four-sided borders from hexadecimal colour text, with one helper
 * bringing that text to a common form.
 */
#include "core/xlsx/style.h"

namespace velto::xlsx {
namespace {

std::string argb(std::string_view hex) {
  std::string out;
  // Six digits get an opaque alpha in front: "1f4e79" becomes "FF1F4E79". Other lengths are only
  // upper-cased.
  if (hex.size() == 6) out = "FF";
  out += hex;
  for (char& c : out)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

}  // namespace

Color Color::from_rgb(std::string_view hex) {
  Color c;
  c.kind = Kind::rgb;
  c.rgb = argb(hex);
  return c;
}

Fill Fill::solid(std::string_view rgb) {
  Fill f;
  f.pattern = "solid";
  f.foreground = Color::from_rgb(rgb);
  return f;
}

Border Border::all(std::string_view style, std::string_view rgb) {
  Border b;
  for (BorderSide* side : {&b.left, &b.right, &b.top, &b.bottom}) {
    side->style = style;
    side->color = Color::from_rgb(rgb);
  }
  return b;
}

}  // namespace velto::xlsx
