/*
 * Checks a field's text in a fixed order: blank first, then the pattern, then the extra check, and
 * the first failure supplies the message. SELECTION_RULE plugs the selection checker into that
 * chain as its validator.
 */
#include "presentation/wx/wx_mixin/panel_task/field_rule.h"

#include "core/rastr_expr/selection_validator.h"
#include "core/text/regex.h"
#include "core/text/strings.h"

namespace velto::gui {

FieldRule::FieldRule(bool required, std::optional<std::string> pattern, std::string pattern_hint,
                     Validator validator)
    : required_(required),
      pattern_(std::move(pattern)),
      pattern_hint_(std::move(pattern_hint)),
      validator_(std::move(validator)) {
  if (pattern_) compiled_ = std::make_shared<const text::Regex>(*pattern_, text::kDotAll);
}

std::optional<std::string> FieldRule::validate(std::string_view text) const {
  const std::string_view trimmed = text::strip(text);
  if (trimmed.empty()) {
    if (required_) return std::string(REQUIRED_MESSAGE);
    return std::nullopt;
  }
  // A text that fails the pattern returns here, so the validator sees only texts that already
  // match. An empty hint falls back to the general format message.
  if (compiled_ && !compiled_->full_match(trimmed))
    return pattern_hint_.empty() ? std::string(FORMAT_MESSAGE) : pattern_hint_;
  if (validator_) return validator_(trimmed);
  return std::nullopt;
}

const FieldRule& SELECTION_RULE() {
  static const FieldRule rule(false, std::nullopt, {}, [](std::string_view text) -> std::optional<std::string> {
    const rastr_expr::SelectionCheck check = rastr_expr::validate_rastr_selection(text);
    if (check.valid) return std::nullopt;
    return check.error;
  });
  return rule;
}

}  // namespace velto::gui
