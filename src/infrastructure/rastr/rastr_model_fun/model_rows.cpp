/*
 * Chooses the text shown for a branch, trimming both names so that a blank dispatcher name counts
 * as absent.
 */
#include "infrastructure/rastr/rastr_model_fun/model_rows.h"

#include "core/text/strings.h"

namespace velto::rastr {

std::string branch_display_name(const Value& dname, const Value& name) {
  const std::string d(text::strip(as_text(dname)));
  return d.empty() ? std::string(text::strip(as_text(name))) : d;
}

}  // namespace velto::rastr
