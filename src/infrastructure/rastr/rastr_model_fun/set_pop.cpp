/*
 * Brings a zone's consumption to a target by repeatedly scaling the active and reactive loads of
 * its nodes and recalculating the regime. The zone key selects a table and a consumption column,
 * and the load is checked before the first write. Each pass then measures the consumption,
 * compares it with the target and scales by the remaining ratio.
 */
#include "infrastructure/rastr/rastr_model_fun/set_pop.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/error/error.h"
#include "core/log/log.h"
#include "core/text/number_text.h"
#include "core/text/strings.h"
#include "infrastructure/rastr/rastr_model.h"
#include "infrastructure/rastr/rastr_model_fun/zone_configs.h"
#include "infrastructure/rastr/rastr_vocabulary.h"

namespace velto::rastr {
namespace {

constexpr int kMaxPasses = 10;

const std::shared_ptr<spdlog::logger>& set_pop_logger() {
  static const auto instance = log::get("velto.infrastructure.rastr.set_pop");
  return instance;
}

// The tolerance is relative and tighter for large targets: 40 MW is accepted within about 0.12 MW,
// 1000 MW within about 0.3 MW.
double tolerance(double target) { return target < 50 ? 0.003 : 0.0003; }

std::string pop_one_decimal(double value) { return text::format_fixed(value, 1); }

}  // namespace

RastrTable zone_table(const RastrTables& tables, const ZoneConfig& zone) {
  if (zone.table_attr == "na") return tables.na();
  if (zone.table_attr == "npa") return tables.npa();
  return tables.no();
}

bool cor_pop(RastrModel& rm, const std::string& sel, double new_pop) {
  const std::string target_text = text::float_repr(new_pop);
  const std::size_t equals = sel.find('=');
  if (equals == std::string::npos) throw ValueError(fmt::format("Ошибка в задании, cor_pop: {}, {}", sel, target_text));
  const auto found = ZONE_CONFIGS().find(std::string(text::strip(sel.substr(0, equals))));
  if (found == ZONE_CONFIGS().end())
    throw ValueError(fmt::format("Неизвестная зона в cor_pop: {}, {}", sel, target_text));
  const ZoneConfig& zone = found->second;

  RastrTable table = zone_table(*rm.tb, zone);
  const long row = table.index_by_sel(sel);
  // The node selections whose loads are scaled: the zone itself, or each area of a united area.
  std::vector<std::string> node_selections;
  if (zone.use_area_selection) {
    // The united-area selection is applied to the area table too, so "no=1" yields one "na=..."
    // selection for each area found.
    for (const Row& area : rm.tb->na().get_array("na", sel)) node_selections.push_back(fmt::format("na={}", as_int(area[0])));
  } else {
    node_selections.push_back(sel);
  }
  RastrTable nodes = rm.tb->node();
  double load = 0;
  // The absolute value is taken per selection, so a negative total in one area cannot cancel a
  // positive one in another.
  for (const std::string& nodes_sel : node_selections)
    load += std::abs(as_double(nodes.get_calc_by_fun("pn", nodes_sel, "sum")));
  if (load == 0)
    throw ValueError(fmt::format("Нет нагрузки в узлах зоны cor_pop: {}, {}: потребление не изменить", sel, target_text));

  const std::string set_pop_field(KEY_SET_POP);
  // The target is recorded only where the table has this column.
  if (table.cols().find(set_pop_field) >= 0) table.cols()(set_pop_field).set_z(row, new_pop);
  const std::string name = as_text(table.cols()("name").z(row));
  const double before = as_double(table.cols()(zone.pop_column).z(row));

  for (int pass = 1; pass <= kMaxPasses; ++pass) {
    // Calculating before measuring means that a zone already at its target returns on pass 1 with
    // its loads untouched.
    rm.rgm("cor_pop");
    const double now = as_double(table.get_calc_by_fun(zone.pop_column, sel, "val"));
    if (now == 0)
      throw ValueError(fmt::format("Потребление зоны cor_pop: {}, {} равно 0: коэффициент не определен", sel,
                                   target_text));
    // With a target of 110 and a present 100 the ratio is 1.1, and the loads are rewritten by the
    // formula "pn*1.1". The next ratio is taken from the new consumption, so the corrections
    // compound.
    const double ratio = new_pop / now;
    if (std::abs(ratio - 1) <= tolerance(new_pop)) {
      VLOG_INFO(set_pop_logger(), "\t\tПотребление '{}'({}) = {} МВт изменено на {} МВт (задано {}, отклонение {} МВт, {} ит.)",
                name, sel, pop_one_decimal(before), pop_one_decimal(now), pop_one_decimal(new_pop),
                pop_one_decimal(std::abs(new_pop - now)), pass);
      return true;
    }
    const std::string ratio_text = text::float_repr(ratio);
    for (const std::string& nodes_sel : node_selections) {
      nodes.calc_sel(nodes_sel, "pn", Value{"pn*" + ratio_text});
      nodes.calc_sel(nodes_sel, "qn", Value{"qn*" + ratio_text});
    }
    // On divergence the scaled loads stay in the model; nothing is rolled back.
    if (!rm.rgm("cor_pop")) {
      VLOG_ERROR(set_pop_logger(), "Аварийное завершение расчета, cor_pop: sel='{}', new_pop={}", sel, target_text);
      return false;
    }
  }
  return false;
}

}  // namespace velto::rastr
