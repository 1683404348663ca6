/*
 * Converts yearly power maxima given at one temperature to other temperatures, using exponential
 * coefficients per temperature range, and lays the results out as table rows. REQUIRED maps
 * letters to positions in the entry's vectors; design_values reads through it, rounds some of the
 * values and throws on a gap before any power is computed. calculate_balance_power passes the
 * result to CoeffDataBlock::calc_power year by year, some steps starting from the result of an
 * earlier one. get_chain_descriptions puts the same chain into words, while coeff_summary lists
 * the inputs and tolerates gaps.
 */
#include "domain/calc/bm/balance_power_calculator.h"

#include <cmath>
#include <fmt/format.h>

#include "core/error/error.h"
#include "core/text/number_text.h"

namespace velto::bm {
namespace {

enum class Series { singles, winter_control, summer_control, coefficients };

// One input: the element `index` of the vector chosen by `series`. REQUIRED is also used by
// position: design_values takes found[0] to found[9], and coeff_summary reads P and V at 5 and 6
// and the coefficients from 7 on. Reordering the table means changing those places too.
struct Required {
  const char* letter;
  const char* name;
  Series series;
  std::size_t index;
};

// In the order they are tested.
constexpr Required REQUIRED[] = {
    {"AL", "AL (среднесуточная зим. макс)", Series::singles, 3},
    {"AJ", "AJ (холодная пятидневка)", Series::singles, 1},
    {"AN", "AN (расчётная зимняя)", Series::singles, 5},
    {"AM", "AM (среднемесячная лето)", Series::singles, 4},
    {"AO", "AO (экстремально высокие)", Series::singles, 6},
    {"P", "P (зимний контрольный замер)", Series::winter_control, 5},
    {"V", "V (средняя лет. контроль)", Series::summer_control, 5},
    {"C", "C (зим. мин/макс)", Series::coefficients, 0},
    {"D", "D (лет. мин/макс)", Series::coefficients, 1},
    {"J", "J (КЗ лето/зима)", Series::coefficients, 7},
};
// Temperatures must stay in front of the coefficients in REQUIRED, because design_values stops at
// this count when no coefficients are wanted.
constexpr std::size_t TEMPERATURE_COUNT = 7;

const std::vector<MaybeNumber>& series_of(const CoeffAndTempEntry& entry, Series series) {
  switch (series) {
    case Series::singles: return entry.temp_singles;
    case Series::winter_control: return entry.temp_winter_control;
    case Series::summer_control: return entry.temp_summer_control;
    // Leaves the switch so that the final return serves this case and the function has a return on
    // every path.
    case Series::coefficients: break;
  }
  return entry.coefficients;
}

// A vector too short for the index counts as a missing value, just like an empty element.
MaybeNumber value_of(const CoeffAndTempEntry& entry, const Required& required) {
  const std::vector<MaybeNumber>& values = series_of(entry, required.series);
  return required.index < values.size() ? values[required.index] : std::nullopt;
}

// The design values by letter, rounded as the table uses them.
struct DesignValues {
  double AL, AJ, AN, AM, AO, P, V, C, D, J;
};

// AJ, AN and AM are rounded to whole degrees and AO goes up to a multiple of 5, while AL, P, V and
// the coefficients stay as read. For example, AJ -32.5 becomes -32 and AO 36.2 becomes 40. Without
// coefficients C, D and J stay 0 and must not be used.
DesignValues design_values(const CoeffAndTempEntry& entry, bool with_coefficients, bool short_names) {
  double found[std::size(REQUIRED)] = {};
  const std::size_t count = with_coefficients ? std::size(REQUIRED) : TEMPERATURE_COUNT;
  for (std::size_t i = 0; i < count; ++i) {
    const Required& required = REQUIRED[i];
    const MaybeNumber value = value_of(entry, required);
    if (!value) {
      const char* kind = required.series == Series::coefficients ? "коэффициент" : "температура";
      throw ValueError(fmt::format("Отсутствует {} {} (индекс {})", kind, short_names ? required.letter : required.name,
                                   required.index));
    }
    found[i] = *value;
  }
  // Filled by position, so the fields of DesignValues must keep the order of REQUIRED.
  return {found[0], round_to_whole(found[1]), round_to_whole(found[2]), round_to_whole(found[3]),
          ceil_to_five(found[4]), found[5], found[6], found[7], found[8], found[9]};
}

// Both bounds are inclusive, so a temperature shared by two ranges belongs to the first one
// listed. The block must not be empty, as the error text reads its first and last range;
// calc_power tests that beforehand.
std::size_t range_of(const CoeffDataBlock& block, double t) {
  for (std::size_t i = 0; i < block.ranges.size(); ++i)
    if (block.ranges[i].lower_bound <= t && t <= block.ranges[i].upper_bound) return i;
  // Second pass for a temperature that misses a bound by less than 1e-9 through floating-point
  // error.
  for (std::size_t i = 0; i < block.ranges.size(); ++i)
    if (std::abs(block.ranges[i].lower_bound - t) < 1e-9 || std::abs(block.ranges[i].upper_bound - t) < 1e-9) return i;
  throw ValueError(fmt::format("Температура {}°C вне диапазонов для «{}»: [{}; {}]", text::float_repr(t), block.name,
                               text::float_repr(block.ranges.front().lower_bound),
                               text::float_repr(block.ranges.back().upper_bound)));
}

std::string deg(double value) { return short_number(value) + "°C"; }

}  // namespace

std::string short_number(double value) {
  // Negative zero formats as "-0", which would look odd in a label.
  std::string out = fmt::format("{:.6g}", value);
  return out == "-0" ? "0" : out;
}

double round_to_whole(double value) { return text::round_half_even(value, 0); }

double ceil_to_five(double value) {
  // 36 gives 40 and 35 stays 35. For -3 the quotient -0.6 rounds up to negative zero, which the
  // return replaces by plain 0.
  const double result = std::ceil(value / 5.0) * 5.0;
  return result == 0 ? 0.0 : result;
}

// Multiplies the power by exp(k / 100 * dt) for each range walked through. From -20 to 0 over
// [-30; -10] with k = -0.5 and [-10; 10] with k = -1, the exponents are -0.05 and -0.1, so 100
// becomes about 86.1. Cooling walks downwards with negative dt.
double CoeffDataBlock::calc_power(double p_src, double t_src, double t_target) const {
  if (ranges.empty()) throw ValueError("Нет температурных диапазонов для «" + name + "»");
  // Equal temperatures return before the range lookup, so they do not throw even when they lie
  // outside the ranges.
  if (t_src == t_target) return p_src;
  const std::size_t from = range_of(*this, t_src);
  const std::size_t to = range_of(*this, t_target);
  const bool warming = t_target > t_src;
  double power = p_src;
  // The loop has no condition and ends through the breaks in its body; the edge test also keeps
  // the unsigned index from wrapping below zero.
  for (std::size_t i = from;; warming ? ++i : --i) {
    const TempRangeCoeff& range = ranges[i];
    // The first range counts from the source temperature and the last one up to the target; those
    // between count at full width.
    const double t_from = i == from ? t_src : (warming ? range.lower_bound : range.upper_bound);
    const double t_to = i == to ? t_target : (warming ? range.upper_bound : range.lower_bound);
    power *= std::exp(range.coefficient / 100.0 * (t_to - t_from));
    if (i == to) break;
    // A target range on the other side of the source (bad order of the ranges) ends the walk at the edge.
    if ((warming && i + 1 >= ranges.size()) || (!warming && i == 0)) break;
  }
  return power;
}

std::vector<BalancePowerRow> calculate_balance_power(const CoeffDataBlock& coeff_block, const CoeffAndTempEntry& ct_entry,
                                                     const BalancePowerEntry& bp_entry) {
  const DesignValues v = design_values(ct_entry, true, false);
  const std::size_t years = bp_entry.max_power_consumption.size();
  std::vector<BalancePowerRow> rows{
      {"Потребление по СИПР (" + deg(v.AL) + ")", bp_entry.max_power_consumption},
      {"Зимний максимум нагрузки (" + deg(v.AJ) + ")", {}},
      {"Зимний минимум нагрузки (" + deg(v.AJ) + ")", {}},
      {"Зимний максимум нагрузки (" + deg(v.AN) + ")", {}},
      {"Зимний минимум нагрузки (" + deg(v.AN) + ")", {}},
      {"Летний максимум нагрузки (" + deg(v.AM) + ")", {}},
      {"Летний минимум нагрузки (" + deg(v.AM) + ")", {}},
      {"Летний максимум нагрузки (" + deg(v.AO) + ")", {}},
      {"Установленная мощность электростанций", bp_entry.installed_capacity},
  };
  // Rows 1 to 7 get one empty cell per year, so a year skipped below leaves a gap and the columns
  // stay aligned.
  for (std::size_t row = 1; row <= 7; ++row) rows[row].values.assign(years, std::nullopt);
  for (std::size_t y = 0; y < years; ++y) {
    const MaybeNumber p = bp_entry.max_power_consumption[y];
    if (!p) continue;
    const double winter_aj = coeff_block.calc_power(*p, v.AL, v.AJ);
    rows[1].values[y] = winter_aj;
    rows[2].values[y] = winter_aj * v.C;
    const double winter_an = coeff_block.calc_power(*p, v.AL, v.AN);
    rows[3].values[y] = winter_an;
    rows[4].values[y] = winter_an * v.C;
    // The summer rows go through the control measurements: winter power is brought from AL to P,
    // multiplied by J, and the product is then taken as the power at V. With 95 at P and J = 0.6,
    // the walk from V to AM starts at 57.
    const double at_control = coeff_block.calc_power(*p, v.AL, v.P);
    const double summer_am = coeff_block.calc_power(at_control * v.J, v.V, v.AM);
    rows[5].values[y] = summer_am;
    rows[6].values[y] = summer_am * v.D;
    // Continues from the AM result, not from the source power at AL.
    rows[7].values[y] = coeff_block.calc_power(summer_am, v.AM, v.AO);
  }
  return rows;
}

// The lines follow the row order of calculate_balance_power and must change together with it.
// Coefficients appear by letter alone, so their absence does not throw here; a missing temperature
// does, and its message uses the short letter.
std::vector<std::string> get_chain_descriptions(const CoeffAndTempEntry& ct_entry) {
  const DesignValues v = design_values(ct_entry, false, true);
  return {
      "Потребление по СИПР — исходные данные (AL " + deg(v.AL) + ").",
      "Зимний макс (AJ): пересчёт AL (" + deg(v.AL) + ") → AJ (" + deg(v.AJ) + ").",
      "Зимний мин (AJ): макс(AJ) × C.",
      "Зимний макс (AN): пересчёт AL (" + deg(v.AL) + ") → AN (" + deg(v.AN) + ").",
      "Зимний мин (AN): макс(AN) × C.",
      "Летний макс (AM): AL (" + deg(v.AL) + ") → P (" + deg(v.P) + "), ×J, затем V (" + deg(v.V) + ") → AM (" +
          deg(v.AM) + ").",
      "Летний мин (AM): макс(AM) × D.",
      "Летний макс (AO): пересчёт AM (" + deg(v.AM) + ") → AO (" + deg(v.AO) + ").",
      "Установленная мощность — из СИПР.",
  };
}

CoeffSummary coeff_summary(const CoeffDataBlock& coeff_block, const CoeffAndTempEntry& ct_entry) {
  CoeffSummary summary;
  // Absent C, D and J are left out of the list, whereas P and V below are added even when empty.
  for (std::size_t i = 7; i < std::size(REQUIRED); ++i)
    if (const MaybeNumber value = value_of(ct_entry, REQUIRED[i])) summary.emplace_back(REQUIRED[i].name, value);
  for (const TempRangeCoeff& range : coeff_block.ranges)
    summary.emplace_back("kt [" + short_number(range.lower_bound) + "; " + short_number(range.upper_bound) + "]°C",
                         range.coefficient);
  summary.emplace_back("P (зимний контрольный замер), °C", value_of(ct_entry, REQUIRED[5]));
  summary.emplace_back("V (летний контрольный замер), °C", value_of(ct_entry, REQUIRED[6]));
  return summary;
}

}  // namespace velto::bm
