#pragma once
// Pictures of the icons folder as bitmaps of a fixed size.

#include <wx/bitmap.h>

#include <filesystem>

namespace velto::gui {

enum class IconStatus { ok, missing, unreadable };

struct LoadedIcon {
  IconStatus status = IconStatus::missing;
  wxBitmap bitmap;  // valid only when status is ok
};

// The PNG file scaled to size × size pixels with bicubic quality.
LoadedIcon load_png_icon(const std::filesystem::path& file, int size);

// An icon of size × size pixels that draws nothing.
wxBitmap empty_bitmap(int size);

}  // namespace velto::gui
