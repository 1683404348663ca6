#pragma once
// The field checks of the row editors, run on every keystroke: one check per kind of command
// parameter, which kind applies to the left and the right part of each command's parameters, and
// the check of a condition. Each check answers a message for the field's tooltip, or nothing when
// the text is fine; none touches a model and none raises.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velto::gui {

using CheckResult = std::optional<std::string>;
using Validator = CheckResult (*)(std::string_view);

CheckResult validate_selection(std::string_view text);
CheckResult validate_short_key_single(std::string_view text);
CheckResult validate_short_keys(std::string_view text);
CheckResult validate_field_assignments(std::string_view text);
CheckResult validate_text_params(std::string_view text);
CheckResult validate_scheme_params(std::string_view text);
CheckResult validate_table_name(std::string_view text);
CheckResult validate_breaker_params(std::string_view text);
CheckResult validate_print_params(std::string_view text);
CheckResult validate_import_params(std::string_view text);
CheckResult validate_import_type(std::string_view text);
CheckResult validate_import_description(std::string_view text);
CheckResult validate_dtn(std::string_view text);
CheckResult validate_analysis(std::string_view text);
CheckResult validate_branch_order(std::string_view text);
CheckResult validate_voltage_fields(std::string_view text);
CheckResult validate_tag_params(std::string_view text);

struct ValidatorKind {
  std::string_view kind;
  Validator check;
};
extern const std::array<ValidatorKind, 15> VALIDATOR_FUNCS;

struct CommandCheck {
  std::string_view command;  // lower case
  std::string_view kind;
};
extern const std::array<CommandCheck, 27> PARAMS_A_VALIDATORS;
extern const std::array<CommandCheck, 6> PARAMS_B_VALIDATORS;

inline constexpr std::array<std::string_view, 4> ALLOWED_VOLTAGE_FIELDS{"umax", "umin", "umax_av", "umin_av"};
inline constexpr std::array<std::string_view, 4> IMPORT_KEYS{"таблица", "тип", "поле", "выборка"};

// The check of the left (right) parameter part of a command, by its kind; nothing for a blank text
// or a command without an entry.
CheckResult validate_params_a(std::string_view command, std::string_view text);
CheckResult validate_params_b(std::string_view command, std::string_view text);

// Brackets and operators of the condition text (inside the braces).
CheckResult validate_condition_syntax(std::string_view text);
// The links of the condition: file-name tests and model values "selection: field".
CheckResult validate_condition_references(std::string_view text);
CheckResult validate_condition(std::string_view text);

}  // namespace velto::gui
