#include "domain/with_disable/violations/violation_kinds.h"

#include <cmath>

#include "core/log/log.h"
#include "core/text/number_text.h"
#include "domain/with_disable/contingency_model.h"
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

std::string loading_selection(const char* extra, const char* field, const char* tail = "") {
  return std::string("all_control") + extra + " & " + field + " > " + kBorder + tail;
}

Value optional_value(const OptionalNumber& value) { return value ? Value{*value} : Value{}; }

OptionalNumber share(const OptionalNumber& part, const OptionalNumber& whole) {
  if (!part || !whole || *whole == 0.0) return std::nullopt;
  return *part / *whole * 100.0;
}

}  // namespace

OverloadsI::OverloadsI()
    : FormattedViolation({"HIGH_I", "vetv",
                          {"s_key", "i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"},
                          {"i_max", "i_dop_r", "i_zag", "i_dop_r_av", "i_zag_av"},
                          loading_selection("", "i_zag"), loading_selection("", "i_zag_av"), "i_dop_r", "i_dop_r_av"}) {}

std::string OverloadsI::format_row(const RowView& row) const {
  return format_current_overload(number_cell(row, "i_max").value_or(0.0), number_cell(row, "i_dop_r"),
                                 number_cell(row, "i_zag"), number_cell(row, "i_dop_r_av"),
                                 number_cell(row, "i_zag_av"), type_srs);
}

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
    const auto [ddn, adn] =
        calc_s_ddn_s_adn(as_double(row["i_dop_r"]), as_double(row["i_dop"]), as_double(row["i_dop_r_av"]),
                         as_double(row["i_dop_av"]), as_double(row["s_nom"]));
    const double power = std::hypot(as_double(row["pl_ip"]), as_double(row["ql_ip"]));
    const auto round1 = [](const OptionalNumber& v) { return optional_value(v ? OptionalNumber(text::round_half_even(*v, 1)) : v); };
    s_ddn.push_back(round1(ddn));
    s_adn.push_back(round1(adn));
    s.push_back(text::round_half_even(power, 1));
    s_zag.push_back(round1(share(power, ddn)));
    s_zag_av.push_back(round1(share(power, adn)));
  }
  t.remove_columns({"i_dop_r", "i_dop", "i_dop_r_av", "i_dop_av", "pl_ip", "ql_ip"});
  t.add_column("s_ddn", Column(ColumnType::Float, s_ddn));
  t.add_column("s_adn", Column(ColumnType::Float, s_adn));
  t.add_column("s", Column(ColumnType::Float, s));
  t.add_column("s_zag", Column(ColumnType::Float, s_zag));
  t.add_column("s_zag_av", Column(ColumnType::Float, s_zag_av));
  add_dname(model);
  t.reorder_columns({kNameControl, "s_key", "s_nom", "s_ddn", "s_adn", "s", "s_zag", "s_zag_av"});
  if (const std::size_t count = violation_count()) VLOG_INFO(violation_kinds_logger(), "Выявлено {} превышений Sдн.", count);
}

std::string OverloadsS::format_row(const RowView& row) const {
  return format_power_overload(number_cell(row, "s").value_or(0.0), number_cell(row, "s_ddn"),
                               number_cell(row, "s_zag"), number_cell(row, "s_adn"), number_cell(row, "s_zag_av"),
                               type_srs);
}

void VoltageViolation::add_current_class(const ContingencyModel& model) {
  round_columns(def_.fields_values);
  rename_key_column("ny");
  add_dname(model);
  VLOG_INFO(violation_kinds_logger(), "Выявлено {}{}", table().row_count(), count_text());
}

LowVoltages::LowVoltages()
    : VoltageViolation({"LOW_U", "node",
                        {"ny", "vras", "umin", "umin_av", "otv_min", "otv_min_av"},
                        {"vras", "umin", "umin_av", "otv_min", "otv_min_av"},
                        "all_control & vras<umin & !sta", "all_control & vras<umin_av & !sta", "umin", "umin_av"}) {}

std::string LowVoltages::format_row(const RowView& row) const {
  return format_low_voltage(number_cell(row, "vras").value_or(0.0), number_cell(row, "umin"),
                            number_cell(row, "umin_av"), type_srs);
}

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

OverloadsSection::OverloadsSection()
    : FormattedViolation({"HIGH_SECTION", "sechen", {"ns", "psech", "pmax"}, {"psech", "pmax"},
                          "control & psech > pmax", "control & psech > pmax", "pmax", ""}) {}

void OverloadsSection::add_current_class(const ContingencyModel& model) {
  auto& t = table();
  // dP from the rounded flows, so that it agrees with the stored psech and pmax (120.4 and 119.6 give 0).
  round_columns({"psech", "pmax"});
  std::vector<Value> dp;
  for (const auto& row : t) dp.emplace_back(as_double(row["psech"]) - as_double(row["pmax"]));
  t.add_column("dP", Column(ColumnType::Float, dp));
  rename_key_column("ns");
  add_dname(model);
  VLOG_INFO(violation_kinds_logger(), "Выявлено {} превышений МГП.", t.row_count());
}

void OverloadsSection::add_dname(const ContingencyModel& model) {
  auto& t = table();
  std::map<std::int64_t, std::string> names;
  if (auto sections = (*model.rm().tb)("sechen").get_df("ns,name", "control"))
    for (const auto& row : *sections) names[as_int(row["ns"])] = is_empty(row["name"]) ? "" : as_text(row["name"]);
  std::vector<Value> column;
  for (const auto& row : t) {
    const auto it = names.find(as_int(row["s_key"]));
    column.emplace_back(it == names.end() ? Value{} : Value{it->second});
  }
  t.insert_column(0, kNameControl, Column(ColumnType::Text, column));
  t.reorder_columns({kNameControl, "s_key", "psech", "pmax", "dP"});
}

std::string OverloadsSection::format_row(const RowView& row) const {
  return format_section_overload(number_cell(row, "psech").value_or(0.0), number_cell(row, "pmax").value_or(0.0));
}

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

std::unique_ptr<TypeViolation> make_violation(const std::string& name) {
  for (const auto& [kind, make] : set_class_violation())
    if (kind == name) return make();
  return nullptr;
}

}  // namespace velto::contingency
