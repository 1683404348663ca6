/*
 * Builds the path of a record's SVG from its directory and file name, replacing any extension.
 */
#include "domain/drawings/word/image_record.h"

#include "core/text/path_text.h"

namespace velto::drawings {

std::filesystem::path ImageRecord::svg_path() const {
  std::filesystem::path path = text::to_path(directory) / text::to_path(filename);
  path.replace_extension(".svg");
  return path;
}

}  // namespace velto::drawings
