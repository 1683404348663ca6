/*
 * Links regime codes to their balance condition and temperature kind and writes the note lines for
 * them. Raw input is first narrowed to a number, then to a CodeRBU member, then to its binding in
 * ALL_RBU_TEMPERATURE, and each step that fails has its own error. The lookups return references
 * or pointers into that table, so callers own nothing.
 */
#include "domain/services/mu_ur/rbu_temperature.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "core/value/value_repr.h"

namespace velto {
namespace {

// Compares with the listed members rather than casting, so a number outside the enum never becomes
// a CodeRBU.
std::optional<CodeRBU> code_of_number(long long number) {
  for (CodeRBU code : enum_members<CodeRBU>())
    if (static_cast<long long>(code) == number) return code;
  return std::nullopt;
}

// A code as a whole number: an integer, a real (its whole part) or a text of digits.
std::optional<long long> whole_number(const Value& raw) {
  // The integer 3, the real 3.0 and the text "3" all give 3, true gives 1, and a missing value
  // gives nothing.
  if (is_int(raw)) return std::get<std::int64_t>(raw);
  if (is_bool(raw)) return std::get<bool>(raw) ? 1 : 0;
  if (is_double(raw)) {
    // 3.7 is no code: only a real that is a whole number reads as one.
    const double number = std::get<double>(raw);
    // The bound keeps the cast below within the range of long long; a larger real would make it
    // undefined.
    if (!std::isfinite(number) || number != std::trunc(number) || std::fabs(number) > 1e15) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (is_text(raw)) return text::try_parse_int(std::get<std::string>(raw));
  return std::nullopt;
}

// Gives Python type names for the error text; "int" is what remains after the other kinds.
std::string kind_name(const Value& value) {
  if (is_empty(value)) return "NoneType";
  if (is_bool(value)) return "bool";
  if (is_double(value)) return "float";
  if (is_text(value)) return "str";
  return "int";
}

}  // namespace

std::string code_rbu_repr(CodeRBU code) {
  return "<CodeRBU." + std::string(enum_name(code)) + ": " + std::to_string(static_cast<int>(code)) + ">";
}

// Null means that the code has no binding, which lets each caller throw its own message.
const RbuTemperature* find_rbu_temperature(CodeRBU code) {
  for (const RbuTemperature& binding : ALL_RBU_TEMPERATURE)
    if (binding.code_rbu == code) return &binding;
  return nullptr;
}

std::optional<std::string_view> code_rbu_description_template(CodeRBU code) {
  if (code == CodeRBU::NOT_DEFINED) return std::nullopt;
  return CODE_RBU_DESCRIPTION_TEMPLATE_TEXT;
}

const RbuTemperature& get_rbu_temperature_by_code(CodeRBU code) {
  if (const RbuTemperature* binding = find_rbu_temperature(code)) return *binding;
  throw ValueError("Для CodeRBU=" + code_rbu_repr(code) + " не определена связка РБУ и температуры");
}

// An unknown number fails here, while a known code without a binding fails in the overload called
// below.
const RbuTemperature& get_rbu_temperature_by_code(long long code) {
  const auto member = code_of_number(code);
  if (!member) throw ValueError("Некорректный числовой код CodeRBU=" + std::to_string(code));
  return get_rbu_temperature_by_code(*member);
}

// Stricter than whole_number: a bool, 3.0 or "3" is a TypeError here.
const RbuTemperature& get_rbu_temperature_by_code(const Value& code) {
  if (!is_int(code)) throw TypeError("Ожидалось значение CodeRBU или int, получено " + kind_name(code));
  return get_rbu_temperature_by_code(static_cast<long long>(std::get<std::int64_t>(code)));
}

// Gives one line per pair in the input order. The first bad pair throws, so no partial list is
// returned.
std::vector<std::string> build_rbu_temperature_descriptions(const std::vector<std::pair<Value, double>>& pairs) {
  std::vector<std::string> lines;
  lines.reserve(pairs.size());
  for (const auto& [raw_code, temperature] : pairs) {
    const auto number = whole_number(raw_code);
    const auto code = number ? code_of_number(*number) : std::nullopt;
    if (!code) throw ValueError("Неизвестный код РБУ: " + text::repr(raw_code));
    const auto templ = code_rbu_description_template(*code);
    if (!templ) throw ValueError("Не задан шаблон описания для CodeRBU=" + code_rbu_repr(*code));
    const RbuTemperature* binding = find_rbu_temperature(*code);
    if (!binding) throw ValueError("Не найдена связка РБУ/температуры для CodeRBU=" + code_rbu_repr(*code));
    // A copy, because the shared template must stay unfilled for the next pair.
    std::string line(*templ);
    line = text::replace(line, "{rbu_desc}", enum_value(binding->rbu).description);
    line = text::replace(line, "{temp_desc}", enum_value(binding->temperature_type).description);
    line = text::replace(line, "{label}", binding->note_label);
    // The placeholder is replaced as literal text, its format mark included; the rounding is done
    // by format_fixed, so 25.4 prints as "25".
    line = text::replace(line, "{temp:.0f}", text::format_fixed(temperature, 0));
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace velto
