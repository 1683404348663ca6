#pragma once
// SVG pictures of drawings turned into EMF beside them by Inkscape, one by one or several Inkscape
// processes at once.

#include <filesystem>
#include <string>
#include <vector>

namespace velto::drawings {

class ImageConverter {
 public:
  // An empty path means Inkscape on the search path.
  explicit ImageConverter(std::string inkscape_path) : inkscape_path_(std::move(inkscape_path)) {}

  // The EMF of the same name beside the SVG; the errors of the SVG-to-EMF conversion.
  std::filesystem::path convert_to_emf(const std::filesystem::path& svg_path) const;
  // The same for every picture, in `parallel` Inkscape processes; the EMF paths in the given order, or
  // the first failure once every conversion has ended. A missing Inkscape fails before any starts.
  std::vector<std::filesystem::path> convert_all(const std::vector<std::filesystem::path>& svg_paths,
                                                 unsigned parallel) const;

 private:
  std::string inkscape_path_;
};

}  // namespace velto::drawings
