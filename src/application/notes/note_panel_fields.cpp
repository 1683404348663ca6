#include "application/notes/note_panel_fields.h"

#include "core/text/case.h"

namespace velto {

bool panel_truth(const yaml::Node& value) {
  switch (value.kind()) {
    case yaml::Node::Kind::null: return false;
    case yaml::Node::Kind::boolean: return value.as_bool();
    case yaml::Node::Kind::integer: return value.as_int() != 0;
    case yaml::Node::Kind::real: return value.as_double() != 0.0;
    case yaml::Node::Kind::text: return !value.as_text().empty();
    default: return !value.empty();
  }
}

std::string panel_text(const yaml::Node& value) {
  if (value.is_null() || !value.is_scalar()) return {};
  return as_text(value.to_value());
}

bool panel_flag(const yaml::Node& values, std::string_view key, bool fallback, bool lower_case_too) {
  if (const yaml::Node* value = values.find(key)) return panel_truth(*value);
  if (lower_case_too)
    if (const yaml::Node* value = values.find(text::to_lower(key))) return panel_truth(*value);
  return fallback;
}

}  // namespace velto
