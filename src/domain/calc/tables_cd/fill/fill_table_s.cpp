/*
 * Derives permissible powers from currents and nominal power, then compares each situation's flow
 * with them. The constructor computes both limits per branch, sorts the branches, starts the
 * shared table and keeps the limits by key text in limits_. Each add_data call turns the active
 * and reactive flows into a magnitude, looks up the limits by the same key text and appends the
 * loadings in percent. The constructor must therefore have filled limits_ before a loading can be
 * computed.
 */
#include "domain/calc/tables_cd/fill/fill_table_s.h"

#include <cmath>

#include "core/text/number_parse.h"
#include "core/text/strings.h"
#include "domain/with_disable/violations/violation_texts.h"
#include "infrastructure/rastr/rastr_model_mixin/data_rm/manager_data_rm.h"
#include "infrastructure/table_DB/meta/breach_meta.h"

namespace velto {
namespace {

// Used for the inputs of the limits, where a number that is not finite counts as missing. Flows
// are treated differently, see fill_table_s_flow.
std::optional<double> fill_table_s_number(const Value& value) {
  if (!is_number(value)) return std::nullopt;
  const double number = as_double(value);
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

// A power as a cell: missing stays missing, else one decimal.
Value fill_table_s_cell(const std::optional<double>& power) {
  return power ? cd_rounded(Value{*power}, 1) : Value{};
}

// S over a limit in percent; missing when the limit is missing or 0.
Value fill_table_s_percent(double s, const Value& limit) {
  // The zero test prevents a division by zero. With s = 50 and a limit of 40 the result is 50 / 40
  // * 100 = 125.0.
  if (!is_number(limit) || as_double(limit) == 0.0) return Value{};
  return cd_rounded(Value{s / as_double(limit) * 100.0}, 1);
}

}  // namespace

std::optional<double> fill_table_s_flow(const Value& value) {
  // A flow that is no finite number passes on, so that the power made of it is refused, not taken as 0.
  if (!is_text(value)) return is_number(value) ? std::optional<double>(as_double(value)) : std::nullopt;
  // For example "1 234,5" loses its blank, becomes "1234.5" and is read as 1234.5. The comma must
  // be replaced first because the parser is given a decimal point.
  return text::try_parse_double(text::replace(text::remove_whitespace(as_text(value)), ",", "."));
}

FillTableS::FillTableS(rastr::RastrModel& rm, std::optional<std::string> setsel)
    : FillTableCommonFromRM(SPEC, std::move(setsel)) {
  std::optional<DataTable> frame = read_const(rm);
  if (!frame || frame->row_count() == 0) return;
  Column name_column = element_names(rm, *frame, "s_key");
  std::vector<Value> s_ddn_column, s_adn_column;
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    const auto i_dop_r = fill_table_s_number(frame->at(r, "i_dop_r"));
    const auto i_dop = fill_table_s_number(frame->at(r, "i_dop"));
    const auto i_dop_r_av = fill_table_s_number(frame->at(r, "i_dop_r_av"));
    const auto i_dop_av = fill_table_s_number(frame->at(r, "i_dop_av"));
    const auto s_nom = fill_table_s_number(frame->at(r, "s_nom"));
    // A missing input leaves its power missing; a zero divisor does so in calc_s_ddn_s_adn.
    auto [s_ddn, s_adn] = contingency::calc_s_ddn_s_adn(i_dop_r.value_or(0.0), i_dop.value_or(0.0),
                                                        i_dop_r_av.value_or(0.0), i_dop_av.value_or(0.0),
                                                        s_nom.value_or(0.0));
    // The zeros passed in place of missing inputs only let the call be made; without these resets
    // a power computed from such a zero could appear as a real limit.
    if (!s_nom || !i_dop_r) s_ddn.reset();
    if (!s_nom || !i_dop_r_av) s_adn.reset();
    s_ddn_column.push_back(fill_table_s_cell(s_ddn));
    s_adn_column.push_back(fill_table_s_cell(s_adn));
  }
  frame->add_column(ColumnKey(std::string(CALC_NAME_CONTROL)), std::move(name_column));
  frame->add_column(ColumnKey(std::string(HighSMeta::s_ddn_desc)), Column::from_values(s_ddn_column));
  frame->add_column(ColumnKey(std::string(HighSMeta::s_adn_desc)), Column::from_values(s_adn_column));
  // The names and both powers are added before sorting so that they move with their branches, and
  // the name is itself the last sort key.
  stores(rm).df_sorting_vetv(*frame, {"ip_unom", "iq_unom", std::string(CALC_NAME_CONTROL)});

  // Each constant row with the frame column it comes from.
  const std::vector<std::pair<std::string_view, std::string_view>> sources{
      {CALC_NAME_CONTROL, CALC_NAME_CONTROL},
      {HighSMeta::s_nom_desc, "s_nom"},
      {HighSMeta::s_ddn_desc, HighSMeta::s_ddn_desc},
      {HighSMeta::s_adn_desc, HighSMeta::s_adn_desc}};
  std::vector<Value> keys;
  std::vector<ParameterRow> rows;
  for (const auto& [parameter, column] : sources) rows.push_back({std::string(parameter), {}});
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    const std::string key = cd_element_key_text(frame->at(r, "s_key"));
    keys.emplace_back(key);
    for (std::size_t i = 0; i < sources.size(); ++i)
      rows[i].values.push_back(frame->at(r, ColumnKey(std::string(sources[i].second))));
    // The indexes 2 and 3 follow the order of `sources`, so a change there must be repeated here.
    // The limits kept are the rounded cells, which makes the percentages agree with the table: a
    // limit of 40.04 is held as 40.0, and a power of 50 gives 125.0, not 124.9.
    limits_[key] = {rows[2].values.back(), rows[3].values.back()};
  }
  init_table(std::move(keys), rows);
}

void FillTableS::add_data(rastr::RastrModel& rm, const std::string& srs_id, const std::string& name_srs,
                          const std::string& type_srs) {
  if (!data()) return;
  const std::optional<DataTable> frame = read_var(rm);
  if (!frame || frame->row_count() == 0) return;
  // The rows start with a null for each element, so a branch absent from this situation's frame
  // keeps empty cells.
  ParameterRow slb{std::string(HighSectionMeta::name_s_pq_desc), Row(element_count())};
  ParameterRow s{std::string(HighSMeta::s_desc), Row(element_count())};
  ParameterRow s_zag{std::string(HighSMeta::s_zag_desc), Row(element_count())};
  ParameterRow s_zag_av{std::string(HighSMeta::s_zag_av_desc), Row(element_count())};
  for (std::size_t r = 0; r < frame->row_count(); ++r) {
    const std::string key = cd_element_key_text(frame->at(r, "s_key"));
    const auto column = element_position(Value{key});
    // A branch that was not in the selection when the table was started has no column and is
    // skipped.
    if (!column) continue;
    // A missing flow counts as 0, so the power then comes from the other component alone.
    const double p = fill_table_s_flow(frame->at(r, "pl_ip")).value_or(0.0);
    const double q = fill_table_s_flow(frame->at(r, "ql_ip")).value_or(0.0);
    // Flows of 30 and 40 give sqrt(900 + 1600) = 50. The loadings below use this unrounded value;
    // only the displayed power is rounded.
    const double power = std::sqrt(p * p + q * q);
    slb.values[*column] = frame->at(r, "slb");
    s.values[*column] = cd_rounded(Value{power}, 1);
    if (const auto limit = limits_.find(key); limit != limits_.end()) {
      s_zag.values[*column] = fill_table_s_percent(power, limit->second.first);
      s_zag_av.values[*column] = fill_table_s_percent(power, limit->second.second);
    }
  }
  std::vector<ParameterRow> rows{std::move(slb), std::move(s)};
  // The loading against the first limit is dropped for the types this test hides; the one against
  // the second limit is still added, after it in order.
  if (!contingency::should_hide_ddtn_for_disable_type(type_srs)) rows.push_back(std::move(s_zag));
  rows.push_back(std::move(s_zag_av));
  append_situation(type_srs, name_srs, srs_id, rows);
}

}  // namespace velto
