#pragma once
// Names of parts inside a package: part names are archive paths without a leading "/",
// relationship targets are relative to the folder of the part that holds them.

#include <string>
#include <string_view>

#include "core/text/case.h"

namespace velto::xlsx {

// Absolute part name of `target` seen from `source_part` ("" for the package root):
// ("xl/workbook.xml", "worksheets/sheet1.xml") gives "xl/worksheets/sheet1.xml".
std::string resolve_target(std::string_view source_part, std::string_view target);
// Target text that leads from `source_part` to `part`: ("xl/worksheets/sheet1.xml",
// "xl/drawings/drawing1.xml") gives "../drawings/drawing1.xml".
std::string relative_target(std::string_view source_part, std::string_view part);
// Name of the relationships part of a part: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels";
// "" (the package) gives "_rels/.rels".
std::string relationships_part_of(std::string_view part);
// Extension of a part name without the dot, lower-case ("xml", "rels", "png").
std::string extension_of(std::string_view part);
// Part names compare without regard to ASCII case.
using text::ascii_lower;

}  // namespace velto::xlsx
