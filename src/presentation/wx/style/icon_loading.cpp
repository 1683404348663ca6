/*
 * Turns picture files into square bitmaps, reporting a failure through the status, and makes
 * transparent placeholders.
 */
#include "presentation/wx/style/icon_loading.h"

#include <wx/image.h>
#include <wx/log.h>

#include <cstring>
#include <system_error>

#include "presentation/wx/wx_text.h"

namespace velto::gui {

LoadedIcon load_png_icon(const std::filesystem::path& file, int size) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return {IconStatus::missing, {}};
  wxImage image;
  {
    wxLogNull quiet;  // a broken picture is reported by the caller, not by a message box
    if (!image.LoadFile(to_wx(file), wxBITMAP_TYPE_PNG) || !image.IsOk()) return {IconStatus::unreadable, {}};
  }
  // Both sides are forced to `size`, so a 64 × 32 picture at size 16 becomes 16 × 16, its
  // proportions lost.
  image.Rescale(size, size, wxIMAGE_QUALITY_BICUBIC);
  wxBitmap bitmap(image);
  if (!bitmap.IsOk()) return {IconStatus::unreadable, {}};
  return {IconStatus::ok, bitmap};
}

wxBitmap empty_bitmap(int size) {
  wxImage image(size, size);
  image.InitAlpha();
  // One alpha byte per pixel, 0 being transparent. InitAlpha must come first, as GetAlpha is null
  // without it.
  std::memset(image.GetAlpha(), 0, static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  return wxBitmap(image);
}

}  // namespace velto::gui
