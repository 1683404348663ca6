#pragma once
// The parts a new workbook starts from.

#include <string_view>

namespace velto::xlsx::blank {

// "xl/workbook.xml" without sheets.
extern const std::string_view workbook_xml;
// A theme with the usual office colours and fonts ("xl/theme/theme1.xml"); table styles take their
// colours from it.
extern const std::string_view theme_xml;
inline constexpr std::string_view theme_content_type = "application/vnd.openxmlformats-officedocument.theme+xml";

}  // namespace velto::xlsx::blank
