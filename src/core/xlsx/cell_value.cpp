/*
 * Turns a cell value into plain text by visiting the variant with one overload for each
 * alternative; the stored type alone decides the form, so no number format plays a part here.
 */
#include "core/xlsx/cell_value.h"

#include "core/text/number_text.h"

namespace velto::xlsx {

std::string to_display_text(const CellValue& value) {
  struct Visitor {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return text::float_repr(d); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(const DateTime& d) const { return d.to_string(); }
  };
  return std::visit(Visitor{}, value);
}

}  // namespace velto::xlsx
