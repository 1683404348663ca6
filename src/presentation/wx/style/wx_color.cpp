/*
 * Hands the text to AppColor::parse_color and narrows each channel, alpha included, to the byte
 * that wxColour takes.
 */
#include "presentation/wx/style/wx_color.h"

#include "infrastructure/config/colors/app_color.h"

namespace velto::gui {

wxColour wx_color(std::string_view text) {
  const Rgba rgba = AppColor::parse_color(text);
  return wxColour(static_cast<unsigned char>(rgba.r), static_cast<unsigned char>(rgba.g),
                  static_cast<unsigned char>(rgba.b), static_cast<unsigned char>(rgba.a));
}

}  // namespace velto::gui
