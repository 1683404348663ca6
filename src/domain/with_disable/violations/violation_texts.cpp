/*
 * Builds the one-line texts of a violation from its value, limits and loadings, and computes a
 * transformer's permissible powers. The format functions first decide which limits to show, from
 * the situation type, the user setting and which numbers are present. They then choose the
 * decimals of value and limits together, so that a broken limit also reads as broken.
 */
#include "domain/with_disable/violations/violation_texts.h"

#include <cmath>

#include "core/error/error.h"
#include "core/text/number_text.h"
#include "domain/with_disable/violations/limit_rounding.h"
#include "infrastructure/config/user/user_settings.h"

namespace velto::contingency {
namespace {

// A limit or loading of 0 counts as not given, as do NaN and infinity, so no text quotes a limit
// of 0.
bool present(const OptionalNumber& value) { return value && std::isfinite(*value) && *value != 0.0; }

std::string whole(double value) { return text::format_fixed(value, 0); }

// A limit as it is set (a 10.5 kV limit must not read as 10 kV), with more decimals where the value beside it
// breaks it and would not read so.
std::string limit_text(double limit, std::optional<double> value = std::nullopt, bool above = true) {
  return text::format_fixed(limit, limit_decimals(limit, value, above));
}

// Whole percents unless that would hide an overload: 96.3 reads 96, 100.44 reads 100.4.
std::string percent_text(double percent) {
  return text::format_fixed(percent, value_decimals(percent, {100.0}, true));
}

// The current and the power texts differ only in the unit and the names of the limits.
struct LoadingWords {
  const char* unit;
  const char* long_limit;
  const char* short_limit;
};

// For 640 A with limits of 600 and 700 A the text is "107 % (640 А) от ДДТН = 600 А, 91 % от АДТН
// = 700 А". With the long-term level hidden it is "91 % (640 А) от АДТН = 700 А".
std::string format_loading(const LoadingWords& words, double value, OptionalNumber dop, OptionalNumber zag,
                           OptionalNumber dop_av, OptionalNumber zag_av, const std::optional<std::string>& type_srs) {
  const std::string bare = whole(value) + words.unit;
  // A level is shown only when both its loading and its limit are present.
  const bool has_av = present(zag_av) && present(dop_av);
  if (should_hide_ddtn_for_disable_type(type_srs)) {
    if (!has_av) return bare;
    return percent_text(*zag_av) + " % (" + bare + ") от " + words.short_limit + " = " + whole(*dop_av) + words.unit;
  }
  // Without the long-term pair the line starts with the bare value, and the short-term part can
  // still follow it.
  std::string text = present(zag) && present(dop) ? percent_text(*zag) + " % (" + bare + ") от " + words.long_limit +
                                                        " = " + whole(*dop) + words.unit
                                                  : bare;
  if (has_av) text += ", " + percent_text(*zag_av) + " % от " + words.short_limit + " = " + whole(*dop_av) + words.unit;
  return text;
}

// Below `one_decimal_below` kV the voltage has one decimal; near the limits it is given with, as many as it
// needs to read on their right side ("97.6 кВ при МДН 98 кВ").
std::string voltage_value(double vras, double one_decimal_below, std::initializer_list<OptionalNumber> limits,
                          bool above) {
  // This is the minimum; value_decimals may raise it when a limit is close.
  const int decimals = vras < one_decimal_below ? 1 : 0;
  return text::format_fixed(vras, value_decimals(vras, limits, above, decimals)) + " кВ";
}

OptionalNumber ratio_power(double i_dop_r, double i_dop, double s_nom) {
  if (i_dop == 0.0) return std::nullopt;
  return i_dop_r / i_dop * s_nom;
}

}  // namespace

bool should_hide_ddtn_for_disable_type(const std::optional<std::string>& type_srs) {
  // The setting matters only for these three types; any other type, or none, always shows the
  // long-term limit.
  if (!type_srs || (*type_srs != "О" && *type_srs != "РО" && *type_srs != "РРО")) return false;
  return !USER.calc.show_ddtn_for_disable_types;
}

std::string format_current_overload(double i_max, OptionalNumber i_dop_r, OptionalNumber i_zag,
                                    OptionalNumber i_dop_r_av, OptionalNumber i_zag_av,
                                    const std::optional<std::string>& type_srs) {
  return format_loading({" А", "ДДТН", "АДТН"}, i_max, i_dop_r, i_zag, i_dop_r_av, i_zag_av, type_srs);
}

std::string format_power_overload(double s, OptionalNumber s_dop, OptionalNumber s_zag, OptionalNumber s_dop_av,
                                  OptionalNumber s_zag_av, const std::optional<std::string>& type_srs) {
  return format_loading({" МВА", "Sддн", "Sадн"}, s, s_dop, s_zag, s_dop_av, s_zag_av, type_srs);
}

std::string format_low_voltage(double vras, OptionalNumber umin, OptionalNumber umin_av,
                               const std::optional<std::string>& type_srs) {
  std::vector<std::string> limits;
  OptionalNumber long_limit, short_limit;
  // Besides adding the text, it records the limit as listed. The voltage is then rounded against
  // the limits the reader sees, and a hidden one does not add decimals.
  const auto list = [&](const char* name, double limit, OptionalNumber& listed) {
    limits.push_back(std::string(name) + " " + limit_text(limit, vras, false) + " кВ");
    listed = limit;
  };
  if (!should_hide_ddtn_for_disable_type(type_srs) && present(umin)) list("МДН", *umin, long_limit);
  if (present(umin_av)) list("АДН", *umin_av, short_limit);
  // For 97.6 with limits 98 and 95 this gives "97.6 кВ при МДН 98 кВ, АДН 95 кВ": as a whole
  // number the voltage would read 98 and no longer lie below its limit.
  std::string text = voltage_value(vras, 50.0, {long_limit, short_limit}, false);
  // The first limit is joined by " при ", the second by a comma; with no limits the voltage stands
  // alone.
  for (std::size_t i = 0; i < limits.size(); ++i) text += (i == 0 ? " при " : ", ") + limits[i];
  return text;
}

std::string format_high_voltage(double vras, OptionalNumber umax, OptionalNumber umax_av,
                                const std::optional<std::string>& type_srs) {
  // With the long-term level hidden only the 20-minute limit may be named, even if the voltage
  // lies below it.
  if (should_hide_ddtn_for_disable_type(type_srs)) {
    if (!present(umax_av)) return voltage_value(vras, 100.0, {}, true);
    return voltage_value(vras, 100.0, {umax_av}, true) + " при допустимом в течениие 20 минут " +
           limit_text(*umax_av, vras, true) + " кВ";
  }
  if (!present(umax_av)) return voltage_value(vras, 100.0, {}, true);
  // Between the highest working and the 20-minute voltage the working one is the broken limit.
  if (vras < *umax_av) {
    const double working = umax.value_or(0.0);
    return voltage_value(vras, 100.0, {working}, true) + " при наибольшем рабочем " + limit_text(working, vras, true) +
           " кВ";
  }
  return voltage_value(vras, 100.0, {umax_av}, true) + " при допустимое в течениие 20 минут " +
         limit_text(*umax_av, vras, true) + " кВ";
}

std::string format_section_overload(double psech, double pmax) {
  // For 120 against 119.6 the limit keeps its decimal: "120 МВт при МДП 119.6 МВт".
  return text::format_fixed(psech, value_decimals(psech, {pmax}, true)) + " МВт при МДП " + limit_text(pmax, psech, true) +
         " МВт";
}

std::pair<OptionalNumber, OptionalNumber> calc_s_ddn_s_adn(double i_dop_r, double i_dop, double i_dop_r_av,
                                                           double i_dop_av, double s_nom) {
  // Each level has its own base current, so one power can be absent while the other is given.
  return {ratio_power(i_dop_r, i_dop, s_nom), ratio_power(i_dop_r_av, i_dop_av, s_nom)};
}

// The same calculation for whole columns; element i of both results belongs to row i of the input.
std::pair<std::vector<OptionalNumber>, std::vector<OptionalNumber>> calc_s_ddn_s_adn(
    const std::vector<double>& i_dop_r, const std::vector<double>& i_dop, const std::vector<double>& i_dop_r_av,
    const std::vector<double>& i_dop_av, const std::vector<double>& s_nom) {
  const std::size_t n = s_nom.size();
  // Checked before the loop, which indexes all five columns by the length of s_nom.
  if (i_dop_r.size() != n || i_dop.size() != n || i_dop_r_av.size() != n || i_dop_av.size() != n)
    throw ValueError("Столбцы допустимых токов и номинальной мощности разной длины");
  std::pair<std::vector<OptionalNumber>, std::vector<OptionalNumber>> powers;
  powers.first.reserve(n);
  powers.second.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto [s_ddn, s_adn] = calc_s_ddn_s_adn(i_dop_r[i], i_dop[i], i_dop_r_av[i], i_dop_av[i], s_nom[i]);
    powers.first.push_back(s_ddn);
    powers.second.push_back(s_adn);
  }
  return powers;
}

}  // namespace velto::contingency
