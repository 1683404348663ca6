#pragma once
// Reading of a DXF file (through dxflib) into a DxfDocument: the model-space entities (entities of
// block definitions and of paper space are not read), the layer table and the line-type elements;
// texts decoded from the file's code page. The drawing's extents are computed from the entities, the
// header's extents are not trusted.

#include <filesystem>
#include <memory>
#include <string_view>

#include "infrastructure/dxf/bounds.h"
#include "infrastructure/dxf/dxf_document.h"

namespace velto::dxf {

class DXFReader {
 public:
  static constexpr std::string_view kDefaultEncoding = "cp1251";

  // FileNotFoundError "DXF файл не найден: {path}"; DataSourceError naming the file for a file that is
  // not sound DXF (truncated, bad group codes, text not in `encoding`).
  static std::shared_ptr<const DxfDocument> read(const std::filesystem::path& path,
                                                 std::string_view encoding = kDefaultEncoding);
  // The same for DXF text already in memory; `name` stands for the file in messages.
  static std::shared_ptr<const DxfDocument> read_bytes(std::string_view bytes, std::string_view encoding,
                                                       std::string_view name);

  // The extents of the entities: line ends, the bounding squares of circles and arcs, polyline
  // vertices, and a text's insertion point widened by its height upward and 0.6 × height per character
  // to the right. ValueError "Не удалось определить границы чертежа: {cause}" when nothing has extents.
  static Bounds calculate_bounds(const DxfDocument& document);

  // All model-space entities in file order.
  static EntityList get_all_entities(const std::shared_ptr<const DxfDocument>& document);
};

}  // namespace velto::dxf
