/*
 * Reads the fluctuation amplitude and the section number out of the texts of the parameters panel.
 * An amplitude given directly wins over the formula, whose three inputs are otherwise all
 * required. Bad input ends in a ValueError that quotes the text or names the parameters, so the
 * engineer can find it in the panel.
 */
#include "domain/with_disable/static_stability/irregular_fluctuations.h"

#include <cmath>
#include <string>

#include "core/error/error.h"
#include "core/text/number_parse.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model_formulas/commands/base.h"
#include "vocabulary/constants/static_constants.h"

namespace velto::static_stability {
namespace {

double number(const std::string& key, const std::string& text) {
  if (const auto value = text::try_parse_double(text::strip(text))) return *value;
  throw ValueError("Значение параметра " + key + " не является числом: " + text);
}

}  // namespace

double calculate_irregular_fluctuations_p(double p1, double p2, double k) {
  // With negative powers excluded first, a zero sum can only mean that both are zero, and the
  // division below is defined. For 100, 150 and 1.5 the root is √60 ≈ 7.746 and the result 11.619.
  if (p1 < 0 || p2 < 0) throw ValueError("P_n1 и P_n2 должны быть неотрицательными значениями.");
  if (p1 + p2 == 0) throw ValueError("Сумма P1 и P2 должна быть больше нуля.");
  return text::round_half_even(k * std::sqrt(p1 * p2 / (p1 + p2)), 3);
}

double calculate_irregular_fluctuations_p_from_text(std::string_view parameters) {
  const auto values = rastr::parameters_to_dict(parameters);
  const auto get = [&](IrregularFluctuationsKeys key) { return rastr::dict_get(values, enum_value(key)); };
  // A "Pнк" that is present but blank counts as not given and falls through to the formula.
  if (const auto given = get(IrregularFluctuationsKeys::Pif); given && !text::strip(*given).empty())
    return number(std::string(enum_value(IrregularFluctuationsKeys::Pif)), *given);
  const auto p1 = get(IrregularFluctuationsKeys::P1);
  const auto p2 = get(IrregularFluctuationsKeys::P2);
  const auto k = get(IrregularFluctuationsKeys::K);
  // All three are tested together so that one message shows which are there and which are "None".
  if (!p1 || !p2 || !k) {
    const auto shown = [](const std::optional<std::string>& value) { return value ? *value : std::string("None"); };
    throw ValueError("Отсутствуют необходимые параметры для расчета нерегулярных колебаний: (P1=" + shown(p1) +
                     ", P2=" + shown(p2) + ", K=" + shown(k) + ")");
  }
  return calculate_irregular_fluctuations_p(number("P1", *p1), number("P2", *p2), number("K", *k));
}

std::int64_t section_number_from_text(std::string_view text) {
  // The comment is cut off before stripping, so the blanks that stood in front of it go too.
  const std::string value(text::strip(rastr::delete_comments(text)));
  if (const auto number = text::try_parse_int(value)) return *number;
  throw ValueError("Номер сечения должен быть целым числом: " + value);
}

}  // namespace velto::static_stability
