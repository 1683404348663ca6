/*
 * Defines the five searched violation kinds and the list that creates them. Each constructor
 * describes its search to the base class: the table, its columns, one selection per level and the
 * limit columns. After a search, add_current_class reworks the found table in place: it rounds the
 * numbers so that a breach still reads as one, adds derived columns and completes the key and the
 * name. format_row later turns one finished row into text through the format functions. Because
 * these steps share one table, their order matters: derived columns need the source columns, and
 * the section names need the renamed key.
 */
#include "domain/with_disable/violations/violation_kinds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "domain/with_disable/contingency_model.h"
#include "domain/with_disable/violations/limit_rounding.h"
#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/rastr/rastr_model.h"

namespace velto::contingency {
namespace {

const auto& violation_kinds_logger() {
  static const auto log = velto::log::get("velto.domain.with_disable.violations");
  return log;
}

// The loading fields are percentages: "0.100" takes every controlled element carrying more than a
// tenth of a percent, so the current tables list every loaded element, not only the overloaded.
constexpr const char* kBorder = "0.100";

// Joins the terms in a fixed order: " & tip=1", "i_zag" and " & s_nom > 0" give "all_control &
// tip=1 & i_zag > 0.100 & s_nom > 0". The extra and the tail must bring their own " & ".
std::string loading_selection(const char* extra, const char* field, const char* tail = "") {
  return std::string("all_control") + extra + " & " + field + " > " + kBorder + tail;
}

// An absent number becomes an empty cell, not 0, which would read as a real value.
Value optional_value(const OptionalNumber& value) { return value ? Value{*value} : Value{}; }

// The part in percent of the whole: 50 of 40 is 125. A zero whole gives no share, so no infinite
// loading gets into the table.
OptionalNumber share(const OptionalNumber& part, const OptionalNumber& whole) {
  if (!part || !whole || *whole == 0.0) return std::nullopt;
  return *part / *whole * 100.0;
}

OptionalNumber number_of(const Value& value) {
  if (is_empty(value)) return std::nullopt;
  return as_double(value);
}

// The rounding runs only on a present value; an empty cell stays empty.
Value rounded_value(const OptionalNumber& value, const std::function<double(double)>& round) {
  return value ? Value{round(*value)} : Value{};
}

// Loadings in percent of their limit: whole numbers (`decimals`), or the decimals that show one over 100 % as
// over it (100.44 is 100.4, not the 100 that reads as kept).
void round_percents(DataTable& t, const std::vector<std::string>& columns, bool above, int decimals = 0) {
  for (const auto& name : columns)
    round_real_column(t, name, [&](double v) {
      // Within the limit a whole number never crosses it: what value_beside_limits gives, without its search.
      if (decimals == 0 && !breaks_limit(v, 100.0, above)) return text::round_half_even_whole(v);
      // Reached by values past 100 and by calls that ask for decimals. With lower limits past
      // means below: 99.7 as a whole number would be 100 and the breach would vanish.
      return value_beside_limits(v, {100.0}, above, decimals);
    });
}

// A value and its one or two limits, each row rounded so that the stored numbers break exactly the limits that
// the read ones break: the value with `decimals_of(value)` decimals or more, each limit with its own or more.
void round_beside_limits(DataTable& t, const std::string& value_column, const std::vector<std::string>& limit_columns,
                         bool above, const std::function<int(double)>& decimals_of) {
  // The new columns are collected first and swapped in after the loop, so every row is read with
  // its original numbers.
  std::vector<Value> values;
  std::vector<std::vector<Value>> limits(limit_columns.size());
  for (const auto& row : t) {
    // Value and limits are each rounded against the unrounded other. Rounding one first and the
    // second against the result could change which limit is broken.
    const OptionalNumber value = number_of(row[value_column]);
    OptionalNumber first = number_of(row[limit_columns.at(0)]);
    // With a single limit column the second limit stays absent.
    OptionalNumber second = limit_columns.size() > 1 ? number_of(row[limit_columns[1]]) : std::nullopt;
    values.push_back(rounded_value(value, [&](double v) { return value_beside_limits(v, {first, second}, above, decimals_of(v)); }));
    for (std::size_t i = 0; i < limit_columns.size(); ++i)
      limits[i].push_back(rounded_value(i == 0 ? first : second,
                                        [&](double limit) { return limit_beside_value(limit, value, above); }));
  }
  t.replace_column(value_column, Column(ColumnType::Float, values));
  for (std::size_t i = 0; i < limit_columns.size(); ++i) t.replace_column(limit_columns[i], Column(ColumnType::Float, limits[i]));
}

}  // namespace

// The last two names are the limits of the long-term and the short-term level, in the same order
// as the two selections before them.
OverloadsI::OverloadsI()
    : FormattedViolation({"HIGH_I", "vetv",
                          {"s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"},
                          {"i_max", "i_dop_r", "i_dop_r_av"},
                          loading_selection("", "i_zag"), loading_selection("", "i_zag_av"), "i_dop_r", "i_dop_r_av"}) {}

void OverloadsI::add_current_class(const ContingencyModel& model) {
  // Done before the base step, so that it already works on the loadings as they are stored.
  round_percents(table(), {"i_zag", "i_zag_av"}, true);
  FormattedViolation::add_current_class(model);
}

// Only the current falls back to 0; the limits and loadings stay optional, so the text can leave
// out a level that has none.
std::string OverloadsI::format_row(const RowView& row) const {
  return format_current_overload(number_cell(row, "i_max").value_or(0.0), number_cell(row, "i_dop_r"),
                                 number_cell(row, "i_zag"), number_cell(row, "i_dop_r_av"),
                                 number_cell(row, "i_zag_av"), type_srs);
}

// Rows are selected by their current loading, though the table ends up with powers. The s_nom > 0
// term keeps out rows whose power limits would come out as 0, since both limits are multiples of
// s_nom.
OverloadsS::OverloadsS()
    : FormattedViolation({"HIGH_S", "vetv",
                          {"s_key", "i_dop", "i_dop_av", "i_dop_r", "i_dop_r_av", "s_nom", "pl_ip", "ql_ip"},
                          {},
                          loading_selection(" & tip=1", "i_zag", " & s_nom > 0"),
                          loading_selection(" & tip=1", "i_zag_av", " & s_nom > 0"), "i_dop_r", "i_dop_r_av"}) {}

void OverloadsS::add_current_class(const ContingencyModel& model) {
  auto& t = table();
  std::vector<Value> s_ddn, s_adn, s, s_zag, s_zag_av;
  for (const auto& row : t) {
    // Each limit scales the rated power by the permissible current over its base current: 600 A
    // over 500 A at 63 MVA gives 75.6 MVA.
    const auto [ddn, adn] =
        calc_s_ddn_s_adn(as_double(row["i_dop_r"]), as_double(row["i_dop"]), as_double(row["i_dop_r_av"]),
                         as_double(row["i_dop_av"]), as_double(row["s_nom"]));
    // Apparent power from the active and reactive flow: 60 and 25 give 65.
    const double power = std::hypot(as_double(row["pl_ip"]), as_double(row["ql_ip"]));
    const auto round1 = [](const OptionalNumber& v) { return optional_value(v ? OptionalNumber(text::round_half_even(*v, 1)) : v); };
    s_ddn.push_back(round1(ddn));
    s_adn.push_back(round1(adn));
    s.push_back(text::round_half_even(power, 1));
    // One decimal, or more where one would hide the breach: 100.04 would read 100.0, so it keeps
    // its second decimal.
    const auto percent = [](const OptionalNumber& v) {
      return optional_value(v ? OptionalNumber(value_beside_limits(*v, {100.0}, true, 1)) : v);
    };
    // Taken from the unrounded power and limits. The one-decimal numbers in the table could put a
    // loading close to 100 % on the other side of it.
    s_zag.push_back(percent(share(power, ddn)));
    s_zag_av.push_back(percent(share(power, adn)));
  }
  // The currents and flows are only inputs of the loop above, so they go once it has finished;
  // s_nom stays as an output column.
  t.remove_columns({"i_dop_r", "i_dop", "i_dop_r_av", "i_dop_av", "pl_ip", "ql_ip"});
  t.add_column("s_ddn", Column(ColumnType::Float, s_ddn));
  t.add_column("s_adn", Column(ColumnType::Float, s_adn));
  t.add_column("s", Column(ColumnType::Float, s));
  t.add_column("s_zag", Column(ColumnType::Float, s_zag));
  t.add_column("s_zag_av", Column(ColumnType::Float, s_zag_av));
  // Comes before the reordering, which already lists the name column.
  add_dname(model);
  t.reorder_columns({kNameControl, "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av"});
  // Counting the violations serves the log line alone, so it is skipped when that line would not
  // be written.
  if (!violation_kinds_logger()->should_log(spdlog::level::info)) return;
  // violation_count rather than the row count: the selection also takes elements loaded far below
  // their limit.
  if (const std::size_t count = violation_count()) VLOG_INFO(violation_kinds_logger(), "Выявлено {} превышений Sдн.", count);
}

std::string OverloadsS::format_row(const RowView& row) const {
  return format_power_overload(number_cell(row, "s").value_or(0.0), number_cell(row, "s_ddn"),
                               number_cell(row, "s_zag"), number_cell(row, "s_adn"), number_cell(row, "s_zag_av"),
                               type_srs);
}

// Shared by both voltage kinds; upper_limits() sets the direction of every comparison and the
// voltage below which a decimal is kept.
void VoltageViolation::add_current_class(const ContingencyModel& model) {
  const bool above = upper_limits();
  // As the texts give them: one decimal below 50 kV (lower limits) or 100 kV (upper ones).
  const double one_decimal_below = above ? 100.0 : 50.0;
  // For lower limits 48.37 starts from one decimal and 60.3 from none; more are added only where
  // the number would otherwise change sides of a limit.
  round_beside_limits(table(), "vras", {def_.long_time_permissible_name, def_.short_time_permissible_name}, above,
                      [one_decimal_below](double vras) { return vras < one_decimal_below ? 1 : 0; });
  round_percents(table(), percent_columns(), above);
  rename_key_column("ny");
  add_dname(model);
  // Here the row count is the violation count, because the selections take only nodes beyond a
  // limit.
  VLOG_INFO(violation_kinds_logger(), "Выявлено {}{}", table().row_count(), count_text());
}

// The comparisons are strict, so a voltage equal to its limit is not selected.
LowVoltages::LowVoltages()
    : VoltageViolation({"LOW_U", "node",
                        {"ny", "vras", "umin", "umin_av", "otv_min", "otv_min_av"},
                        {"vras", "umin", "umin_av", "otv_min", "otv_min_av"},
                        "all_control & vras<umin & !sta", "all_control & vras<umin_av & !sta", "umin", "umin_av"}) {}

std::string LowVoltages::format_row(const RowView& row) const {
  return format_low_voltage(number_cell(row, "vras").value_or(0.0), number_cell(row, "umin"),
                            number_cell(row, "umin_av"), type_srs);
}

// Unlike the lower search, this one needs the limit > 0 terms: a limit of 0 would be exceeded by
// any node with voltage.
HighVoltages::HighVoltages()
    : VoltageViolation({"HIGH_U", "node",
                        {"ny", "vras", "umax", "otv_max", "umax_av", "otv_max_av"},
                        {"vras", "umax", "otv_max", "umax_av", "otv_max_av"},
                        "all_control & umax<vras & umax>0 & !sta", "all_control & umax_av<vras & umax_av>0 & !sta",
                        "umax", "umax_av"}) {}

std::string HighVoltages::format_row(const RowView& row) const {
  return format_high_voltage(number_cell(row, "vras").value_or(0.0), number_cell(row, "umax"),
                             number_cell(row, "umax_av"), type_srs);
}

// A section has the single limit pmax, so both levels use the same selection and the short-term
// limit name is empty.
OverloadsSection::OverloadsSection()
    : FormattedViolation({"HIGH_SECTION", "sechen", {"ns", "psech", "pmax"}, {"psech", "pmax"},
                          "control & psech > pmax", "control & psech > pmax", "pmax", ""}) {}

void OverloadsSection::add_current_class(const ContingencyModel& model) {
  auto& t = table();
  // dP from the stored flows, so that it agrees with them; they keep the decimals that show the breach
  // (120.4 against 119.6 is 120 against 119.6, not 120 against 120).
  round_beside_limits(t, "psech", {"pmax"}, true, [](double) { return 0; });
  std::vector<Value> dp;
  for (const auto& row : t) {
    const double psech = as_double(row["psech"]), pmax = as_double(row["pmax"]);
    // dP takes the finer precision of the two stored numbers. For 120 and 119.6 that is one
    // decimal, so dP is 0.4; with the flow's own precision of none it would be 0. The rounding
    // also removes the binary residue of the subtraction.
    const int decimals = std::max(value_decimals(psech, {pmax}, true), limit_decimals(pmax, psech, true));
    dp.emplace_back(text::round_half_even(psech - pmax, decimals));
  }
  t.add_column("dP", Column(ColumnType::Float, dp));
  // Must precede add_dname, which looks the sections up by s_key. dP must be there by then too, as
  // add_dname lists it in the column order.
  rename_key_column("ns");
  add_dname(model);
  VLOG_INFO(violation_kinds_logger(), "Выявлено {} превышений МГП.", t.row_count());
}

// Takes the names from the model's section table, matched by number, in place of the base class's
// way of naming.
void OverloadsSection::add_dname(const ContingencyModel& model) {
  auto& t = table();
  std::map<std::int64_t, std::string> names;
  // If the table gives no rows, the map stays empty and the violations are kept with empty names.
  if (auto sections = (*model.rm().tb)("sechen").get_df("ns,name", "control"))
    for (const auto& row : *sections) names[as_int(row["ns"])] = is_empty(row["name"]) ? "" : as_text(row["name"]);
  std::vector<Value> column;
  for (const auto& row : t) {
    const auto it = names.find(as_int(row["s_key"]));
    // A section that is not found gets an empty cell, one found without a name an empty text.
    column.emplace_back(it == names.end() ? Value{} : Value{it->second});
  }
  t.insert_column(0, kNameControl, Column(ColumnType::Text, column));
  t.reorder_columns({kNameControl, "s_key", "psech", "pmax", "dP"});
}

std::string OverloadsSection::format_row(const RowView& row) const {
  return format_section_overload(number_cell(row, "psech").value_or(0.0), number_cell(row, "pmax").value_or(0.0));
}

// Built once, on the first call. Each key must equal the name its class passes in its constructor,
// and the order of the entries is the order of the search.
const std::vector<std::pair<std::string, ViolationFactory>>& set_class_violation() {
  static const std::vector<std::pair<std::string, ViolationFactory>> kinds{
      {"HIGH_I", [] { return std::make_unique<OverloadsI>(); }},
      {"HIGH_S", [] { return std::make_unique<OverloadsS>(); }},
      {"LOW_U", [] { return std::make_unique<LowVoltages>(); }},
      {"HIGH_U", [] { return std::make_unique<HighVoltages>(); }},
      {"HIGH_SECTION", [] { return std::make_unique<OverloadsSection>(); }},
  };
  return kinds;
}

// Makes a new object on each call, owned by the caller. The name must match exactly, including
// case.
std::unique_ptr<TypeViolation> make_violation(const std::string& name) {
  for (const auto& [kind, make] : set_class_violation())
    if (kind == name) return make();
  return nullptr;
}

}  // namespace velto::contingency
