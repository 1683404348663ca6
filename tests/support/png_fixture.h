#pragma once
// Small valid PNG pictures made in memory for tests of documents and drawings.

#include <cstdint>
#include <functional>
#include <string>

namespace velto::test {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// A truecolour PNG of the given size; `pixel(x, y)` gives each pixel's colour. With `dpi` > 0 the
// file carries that resolution (pHYs chunk).
std::string make_png(int width, int height, const std::function<Rgb(int, int)>& pixel, int dpi = 0);

}  // namespace velto::test
