#pragma once
// The Word document of a drawing feature's figures: the appendix title, then one figure per page,
// each an EMF picture made from the drawing's SVG with its caption below.
//
//   ImageToWordConverter converter(rows);
//   const auto written = converter.convert(path, appendix, style);

#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "domain/drawings/word/image_record.h"
#include "domain/explanatory_notes/formatting/style_settings.h"

namespace velto::notes {
class AppendixBase;
}

namespace velto::drawings {

class ImageToWordConverter {
 public:
  // ValueError for no rows.
  explicit ImageToWordConverter(std::vector<ImageRecord> rows);

  // Writes the document (at the first free "{stem} (vN)" name when the path exists, through a
  // temporary file) and returns the path written. A figure whose SVG is missing is left out with a
  // logged warning and a final message naming it; a failed conversion fails the document. A stop of
  // the calling thread ends it between its figures with StopRequestedError, nothing written.
  std::filesystem::path convert(const std::filesystem::path& path, const notes::AppendixBase& appendix,
                                const notes::StyleSettings& style) const;

  // The first free "{stem} (v1){ext}", "{stem} (v2){ext}", … beside an existing path.
  static std::filesystem::path free_versioned_path(const std::filesystem::path& path);

 private:
  std::vector<ImageRecord> rows_;
};

// The pixel size an SVG of ours names in its root element; nothing when it names none.
std::optional<std::pair<double, double>> svg_pixel_size(const std::filesystem::path& svg_path);

}  // namespace velto::drawings
