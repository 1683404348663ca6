#pragma once
// The sentences of the maximum-only narrative: the maximum of one element, and for a group the
// header and one value line per member.

#include <string>

#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/max_only/types.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/overload_enumeration_data.h"
#include "domain/explanatory_notes/notes/ur_fill/fill_paragraph_breaches/text_utils.h"

namespace velto::manager_info_calculate {
class ManagerAllInfo;
}

namespace velto::notes {

class BreachTextFormatter {
 public:
  BreachTextFormatter(const manager_info_calculate::ManagerAllInfo& mg_info, DrawingCache drawing_cache);

  std::string format_max_breach_text(const MaxBreachInfo& maximum, const std::string& type_srs,
                                     FormatMode format_mode) const;
  // Ends in ":".
  std::string format_grouped_max_breach_header(const MaxBreachInfo& maximum, const std::string& type_srs,
                                               FormatMode format_mode, bool omit_srs_in_description) const;
  // "{element_dname} {value}".
  std::string format_grouped_max_breach_item(const std::string& element_dname, const MaxBreachInfo& maximum,
                                             const std::string& type_srs) const;

 private:
  struct Parts;
  Parts parts_of(const MaxBreachInfo& maximum, const std::string& type_srs) const;
  // The sentence of the mode; a header has no value and ends in ":".
  std::string compose(const Parts& parts, FormatMode format_mode, const std::string& value, bool header) const;

  const manager_info_calculate::ManagerAllInfo& mg_info_;
  DrawingCache drawing_cache_;
};

}  // namespace velto::notes
