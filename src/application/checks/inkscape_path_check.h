#pragma once
// Whether the drawing panels that export through Inkscape can run: the setting
// general.inkscape_path names an existing file or folder, or is empty while "inkscape" is on the
// search path.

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
