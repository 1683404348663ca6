#pragma once
// Whether the drawing panels that export through Inkscape can run: the setting
// general.inkscape_path must name an existing file or folder (Inkscape on the search path does not
// count).

#include <string>

namespace velto {

struct InkscapeCheck {
  bool ok = false;
  std::string text;  // why not, when not ok
};

InkscapeCheck is_inkscape_path_valid(const std::string& inkscape_path);
// The same for the user setting of this process.
InkscapeCheck is_inkscape_path_valid();

}  // namespace velto
